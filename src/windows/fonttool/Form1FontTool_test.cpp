/*
 * Drives the font tool's two buttons on a loaded main window, using FormFixture's fake serial
 * control, a recorder that answers the open-file dialog, and font files written into the fixture's
 * home folder. Each test sets the file the dialog will return and how the fake device replies,
 * then clicks a button. It then checks what went down the line, the caption and messages shown,
 * and which tool windows are open. The hidden button must open a single Form3 however often it is
 * clicked, and a download must send only the first 51 blocks of a file, even one too large to read
 * whole.
 */
#include "testing/FileDialogRecorder.h"
#include "testing/LargeFiles.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/fonttool/Form1FontTool.h"
#include "windows/form3/Form3.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

class FontToolButtons : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
    }
    // The operator picks this file in the next open dialog ("" cancels it).
    void choose(const QString &path) { dialogs.answers = {path}; }
    // The font tool windows that are open.
    static QList<QWidget *> toolWindows()
    {
        QList<QWidget *> windows;
        // Only visible top-level widgets named Form3 count, so a closed tool window is not counted
        // even if it still exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("Form3") && w->isVisible())
                windows.append(w);
        return windows;
    }
    // A font library file of `blocks` blocks of 4096 bytes, block b filled with b.
    QString libraryFile(int blocks)
    {
        const QString path = home.filePath(QStringLiteral("font.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int b = 0; b < blocks; ++b)
            file.write(QByteArray(4096, char(b)));
        return path;
    }
    // Every request answered with `reply`.
    void answerEveryWrite(const QByteArray &reply)
    {
        // A write of any other size gets no answer, so only 4096-byte writes are acknowledged.
        comm.setResponder([reply](const QByteArray &written, const QString &) {
            if (written.size() != 4096)
                return QList<FakeSerialControl::Chunk>{};
            return QList<FakeSerialControl::Chunk>{{5, reply}};
        });
    }

    FileDialogRecorder dialogs;
};

} // namespace

TEST_F(FontToolButtons, TheHiddenButtonOpensTheToolWindowOnce)
{
    QPushButton *open = ctl<QPushButton>(QStringLiteral("Command3"));
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(toolWindows().isEmpty());
    open->click();
    ASSERT_EQ(toolWindows().size(), 1);
    QWidget *first = toolWindows()[0];
    EXPECT_NE(qobject_cast<Form3 *>(first), nullptr);
    EXPECT_TRUE(first->isVisible());
    // A second click must bring back the same window, not build another.
    open->click();
    EXPECT_EQ(toolWindows(), QList<QWidget *>{first});
}

TEST_F(FontToolButtons, DownloadSendsTheFileInFiftyOneAcknowledgedBlocks)
{
    const QString chosen = libraryFile(52); // bytes after block 50 are not sent
    choose(chosen);
    answerEveryWrite(QByteArray::fromHex("55"));
    ctl<QPushButton>(QStringLiteral("Command18"))->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].filter, QStringLiteral("All files (*.bin)"));
    EXPECT_EQ(QDir(dialogs.asked[0].folder), QDir(home.path()));
    // The chosen path shows in the caption box before the file is read.
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox1(0)")->toPlainText(), chosen);
    QByteArray expected;
    for (int b = 0; b < 51; ++b)
        expected += QByteArray::fromHex("5A5BFF91") + char(b) + QByteArray(4096, char(b));
    EXPECT_EQ(comm.written(), expected);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载完成")});
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(FontToolButtons, DownloadOfAFileLargerThanMemory)
{
    // 4 GiB, of which the download needs the 51 blocks at its start.
    QByteArray head;
    for (int b = 0; b < 52; ++b)
        head += QByteArray(4096, char(b));
    const QString chosen = home.filePath(QStringLiteral("huge.bin"));
    ASSERT_TRUE(makeSparseFile(chosen, head, kLargerThanMemory));
    choose(chosen);
    answerEveryWrite(QByteArray::fromHex("55"));
    QByteArray expected;
    for (int b = 0; b < 51; ++b)
        expected += QByteArray::fromHex("5A5BFF91") + char(b) + QByteArray(4096, char(b));

    // In a child that could not hold the file whole.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto sent = [&] {
        ctl<QPushButton>(QStringLiteral("Command18"))->click();
        return comm.written() == expected &&
               messages.texts() == QStringList{QStringLiteral("下载完成")} &&
               form->fontTool().zkFileBuf() == head.left(51 * 4096);
    };
    EXPECT_EXIT(exitWithinHeadroom(sent), ::testing::ExitedWithCode(0), "");
}

TEST_F(FontToolButtons, CancelledOrShortFileSendsNothing)
{
    // A cancelled dialog returns before anything is shown or sent.
    choose(QString());
    ctl<QPushButton>(QStringLiteral("Command18"))->click();
    // Fifty blocks is one short of what a download sends; across both clicks, one message titled
    // 错误 is shown and nothing is written.
    choose(libraryFile(50));
    ctl<QPushButton>(QStringLiteral("Command18"))->click();
    EXPECT_TRUE(comm.written().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
}
