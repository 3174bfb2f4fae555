#include "platform/TextFile.h"
#include "testing/fixtures/FormFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

// Caption files just under their bound (87,381 lines of "a" CR LF): start-up fills the
// boxes with every line, the window goes on answering events afterwards, and the exit
// writes the picture-text file back as it was read (a saved text is read without its
// last line end, as every saved text is).

namespace {

constexpr int kLines = int(kCaptionFileBytes / 3);

QByteArray manyLines()
{
    QByteArray text;
    text.reserve(qsizetype(kLines) * 3);
    for (int i = 0; i < kLines; ++i)
        text.append("a\r\n");
    return text;
}

using BigCaption = FormFixture;

TEST_F(BigCaption, LoadsAnswersAndKeepsTheFiles)
{
    const QByteArray text = manyLines();
    writeSavefile(QStringLiteral("Fszk_Gdd.TXT"), text);
    writeSavefile(QStringLiteral("pic_char.TXT"), text);
    load();
    form->show();

    // The box lays out only what it shows, so pending events run at once; a box that
    // lays out the whole text holds the loop for minutes. The bound only catches that.
    bool answered = false;
    QTimer::singleShot(0, form.get(), [&] { answered = true; });
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(answered);
    QCoreApplication::processEvents();

    const QByteArray read = text.chopped(2);
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox1(0)")->blockCount(), kLines);
    EXPECT_EQ(form->captions().captionState().GddText.toLatin1(), read);
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox4")->blockCount(), kLines);

    form->close();
    EXPECT_EQ(readSavefile("pic_char.TXT"), read);
    EXPECT_EQ(readSavefile("Fszk_Gdd.TXT"), text);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

} // namespace
