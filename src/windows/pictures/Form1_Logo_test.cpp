#include "platform/Colours.h"
#include "platform/ProgramFolder.h"
#include "testing/FileDialogRecorder.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The picture the device would show: W × H dots from a bitmap of W / 8 bytes a row,
// each dot a 3 × 3 black square on white (zbarimg wants modules of a few pixels).
QImage dotsPicture(const QByteArray &bitmap, int W, int H)
{
    QImage image(W * 3, H * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (std::uint8_t(bitmap.at(y * (W / 8) + x / 8)) & (0x80 >> (x % 8)))
                painter.fillRect(x * 3, y * 3, 3, 3, Qt::black);
    return image;
}

QByteArray xorOf(const QByteArray &bytes)
{
    std::uint8_t x = 0;
    for (const char b : bytes)
        x ^= std::uint8_t(b);
    return QByteArray(1, char(x));
}

class LogoPanel : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        comm.forgetWrites();
    }
    // A 200 × 96 picture: black on its left half, white on its right half.
    QString halfBlackPicture()
    {
        QImage image(200, 96, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(0, 0, 100, 96, Qt::black);
        const QString path = QDir(programFolder()).filePath(QStringLiteral("logo.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    FileDialogRecorder dialogs;
};

// A logo of 200 × 96 to a queue of three, with the start-up boxes: the request with its
// queue, the bitmap sampled 208 wide, the countdown, the check of each address, then the
// restart to the queue.
TEST_F(LogoPanel, LogoToAQueueOfThree)
{
    queueOf({"3", "7", "12"});
    comm.setResponder([](const QByteArray &written, const QString &) {
        const bool check = written.size() == 4 && std::uint8_t(written.at(3)) == 0xD2;
        return check ? QList<FakeSerialControl::Chunk>{{0, QByteArray(1, '\0')}}
                     : QList<FakeSerialControl::Chunk>{};
    });
    dialogs.answers = {halfBlackPicture()};
    ctl<QPushButton>("Command1(0)")->click();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].folder, programFolder());
    ASSERT_GE(comm.writes.size(), 3);
    const QByteArray fields = QByteArray::fromHex("1a006002d001d687020301009600000014");
    const QByteArray request = comm.writes[0].bytes;
    EXPECT_EQ(request.toHex(), (QByteArray::fromHex("5a5bff89") + fields + xorOf(fields) +
                                QByteArray::fromHex("03070c"))
                                   .toHex());
    const QByteArray bitmap = comm.writes[1].bytes;
    ASSERT_EQ(bitmap.size(), 26 * 96 + 1);
    EXPECT_EQ(bitmap.back(), xorOf(bitmap.left(26 * 96)).at(0));
    // The left half is dots, the right half none, in every row.
    EXPECT_EQ(std::uint8_t(bitmap.at(0)), 0xFF);
    EXPECT_EQ(std::uint8_t(bitmap.at(95 * 26 + 25)), 0x00);
    ASSERT_EQ(comm.writes.size(), 7);
    EXPECT_EQ(comm.writes[2].bytes.toHex(), QByteArray("5a5b03d2"));
    EXPECT_EQ(comm.writes[3].bytes.toHex(), QByteArray("5a5b07d2"));
    EXPECT_EQ(comm.writes[4].bytes.toHex(), QByteArray("5a5b0cd2"));
    EXPECT_EQ((comm.writes[5].bytes + comm.writes[6].bytes).toHex(),
              QByteArray("5a5bff15050303070c"));

    EXPECT_TRUE(timerControl("Timer4")->isActive());
    EXPECT_TRUE(form->captions().captionState().CountOnText15);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The QR button in the QR send mode: the bitmap on the wire decodes back to the text,
// its line break as CR LF, at several heights.
TEST_F(LogoPanel, QrCodeOnTheWireDecodesToItsText)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    setListIndex(ctl<QComboBox>("Combo8"), 6);
    messages.clear();
    ctl<QPlainTextEdit>("Text27")->setPlainText(
        QStringLiteral("扫描服务指南\nhttp://www.example.com/"));
    const QByteArray expected = QStringLiteral("扫描服务指南\r\nhttp://www.example.com/").toUtf8();
    for (const int height : {96, 150, 310}) {
        SCOPED_TRACE(height);
        comm.forgetWrites();
        ctl<QLineEdit>("Text24(0)")->setText(QString::number(height));
        ctl<QPushButton>("Command1(1)")->click();
        ASSERT_GE(comm.writes.size(), 2);
        const QByteArray request = comm.writes[0].bytes;
        const int W = std::uint8_t(request.at(4)) * 8;
        const int H = std::uint8_t(request.at(5)) * 256 + std::uint8_t(request.at(6));
        EXPECT_LE(H, height + 16);
        EXPECT_EQ(std::uint8_t(request.at(11)), 0x87);
        EXPECT_EQ(std::uint8_t(request.at(12)), 0x00);
        const QString path = QDir(programFolder()).filePath(QStringLiteral("wire.png"));
        ASSERT_TRUE(dotsPicture(comm.writes[1].bytes, W, H).save(path));
        QProcess zbar;
        zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"),
                             QStringLiteral("-Sbinary"), path});
        ASSERT_TRUE(zbar.waitForFinished(30000));
        QByteArray out = zbar.readAllStandardOutput();
        if (out.endsWith('\n'))
            out.chop(1);
        EXPECT_EQ(out, expected);
    }
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// A code that cannot be made stops after its message: the earlier EWM.bmp never goes
// out, nothing is written and no countdown starts.
TEST_F(LogoPanel, QrCodeThatCannotBeMadeSendsNothing)
{
    setListIndex(ctl<QComboBox>("Combo8"), 6);
    messages.clear();
    ctl<QPlainTextEdit>("Text27")->setPlainText(QStringLiteral("earlier"));
    ctl<QPushButton>("Command1(1)")->click();
    ASSERT_FALSE(comm.writes.isEmpty());
    timerControl("Timer4")->stop();
    comm.forgetWrites();
    messages.clear();
    for (const QString &text : {QString(), QString(3000, QLatin1Char('x'))}) {
        ctl<QPlainTextEdit>("Text27")->setPlainText(text);
        ctl<QPushButton>("Command1(1)")->click();
    }
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_FALSE(timerControl("Timer4")->isActive());
}

// Refusals before anything is sent: a box out of range, a cancelled dialog, a picture
// that cannot be read, and one wider than 896 once fitted.
TEST_F(LogoPanel, RefusalsSendNothing)
{
    ctl<QLineEdit>("Text14(0)")->setText(QStringLiteral("-5")); // its input check lets it pass
    messages.clear();
    ctl<QPushButton>("Command1(0)")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("输入的参数非法！"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs.asked.isEmpty());
    ctl<QLineEdit>("Text14(0)")->setText(QStringLiteral("720"));

    messages.clear();
    ctl<QPushButton>("Command1(0)")->click(); // cancelled
    EXPECT_TRUE(messages.shown.isEmpty());

    const QString brokenFile = QDir(programFolder()).filePath(QStringLiteral("broken.jpg"));
    dialogs.answers = {brokenFile};
    QFile broken(brokenFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ctl<QPushButton>("Command1(0)")->click();
    EXPECT_EQ(messages.shown.size(), 1);

    QImage wide(1000, 96, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const QString wideFile = QDir(programFolder()).filePath(QStringLiteral("wide.png"));
    dialogs.answers = {wideFile};
    ASSERT_TRUE(wide.save(wideFile));
    messages.clear();
    ctl<QPushButton>("Command1(0)")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("图片的宽度不能大于896像素"));
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_FALSE(timerControl("Timer4")->isActive());
}

// A download during a countdown: the request and the countdown take the same value, the
// operator's (the one the countdown starts again from), not the seconds the box shows.
TEST_F(LogoPanel, DownloadDuringACountdownSendsTheOperatorsValue)
{
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    QLineEdit *text15 = ctl<QLineEdit>(QStringLiteral("Text15"));
    QPushButton *logo = ctl<QPushButton>(QStringLiteral("Command1(0)"));
    text15->setText(QStringLiteral("20"));
    dialogs.answers = {halfBlackPicture(), halfBlackPicture()};
    logo->click();
    ASSERT_FALSE(comm.writes.isEmpty());
    EXPECT_EQ(comm.writes[0].bytes.mid(15, 2).toHex(), QByteArray("0014"));
    TimerControl *timer4 = timerControl("Timer4");
    ASSERT_TRUE(timer4->isActive());
    for (int i = 0; i < 5; ++i)
        timerTick(timer4);
    ASSERT_EQ(text15->text(), QStringLiteral("15"));

    comm.forgetWrites();
    logo->click();
    ASSERT_FALSE(comm.writes.isEmpty());
    const QByteArray request = comm.writes[0].bytes;
    EXPECT_EQ(request.mid(15, 2).toHex(), QByteArray("0014"));
    EXPECT_EQ(request.at(21), xorOf(request.mid(4, 17)).at(0));
    EXPECT_EQ(form->captions().captionState().CountSecs, 20);
    EXPECT_EQ(form->captions().captionState().CountTicks, 0);
    for (int i = 0; i < 20 && timer4->isActive(); ++i)
        timerTick(timer4);
    EXPECT_FALSE(timer4->isActive());
    EXPECT_EQ(text15->text(), QStringLiteral("20"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The countdown after a download, in virtual time: the handler holds the event loop for
// the tip's 2000 ms, so the tick of the first second cannot come in time. It comes once,
// as soon as the handler lets events run, and every value after it stays a whole second
// (times from the start, which is when the tip shows).
TEST_F(LogoPanel, CountdownAfterTheTipsPause)
{
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    QLineEdit *text15 = ctl<QLineEdit>(QStringLiteral("Text15"));
    VirtualTicks ticks(timerControl("Timer4"), clock);
    quint32 started = 0;
    QStringList shown;
    QObject::connect(ctl<QTextEdit>("Text11"), &QTextEdit::textChanged, [&] {
        if (ctl<QTextEdit>("Text11")->toPlainText().contains(QStringLiteral("操作完成")))
            started = clock.now();
    });
    QObject::connect(text15, &QLineEdit::textChanged, [&](const QString &text) {
        shown.append(QStringLiteral("%1@%2").arg(text).arg(clock.now() - started));
    });
    const struct
    {
        const char *seconds;
        const char *shown;
    } cases[] = {
        {"3", "2@2000 1@3000 0@4000 3@4000"},
        {"5", "4@2000 3@3000 2@4000 1@5000 0@6000 5@6000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        text15->setText(QString::fromLatin1(c.seconds));
        shown.clear();
        dialogs.answers = {halfBlackPicture()};
        ctl<QPushButton>("Command1(0)")->click();
        ticks.runUntilStopped();
        EXPECT_EQ(shown.join(u' ').toStdString(), c.shown);
        EXPECT_FALSE(timerControl("Timer4")->isActive());
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The look request with the start-up boxes, broadcast, then to a queue of two.
TEST_F(LogoPanel, LookRequest)
{
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    ctl<QPushButton>("Command2(0)")->click();
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray("5a5bff8b02d001d687020100"));
    comm.forgetWrites();
    queueOf({"3", "7"});
    setListIndex(ctl<QComboBox>("Combo8"), 4);
    messages.clear();
    ctl<QPushButton>("Command2(0)")->click();
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray("5a5bff8b02d001d687010102"));
    EXPECT_EQ(comm.writes[1].bytes.toHex(), QByteArray("0307"));
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
