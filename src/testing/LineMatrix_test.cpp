// Every operation that carries data or changes the rate, over every kind of line the
// program reaches a device by: the simulated device's pseudo-terminal directly, behind a
// real ser2net as raw TCP and as Telnet with the Com Port Control Option, and behind the
// project's own RFC 2217 server, which negotiates and answers as other makers' servers do. The
// device is paced at 115200 (it takes the bytes no faster than the line carries them), the
// program's list at the same rate; each case ends on what the operator sees: the operation's own
// message, tip or report. At the program's default rate, 9600, a transfer longer than the
// serial control's output count can hold goes over each network line, whose drain the
// program paces.

#include "core/link/Commands.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/ProgramFolder.h"
#include "testing/FileDialogRecorder.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "testing/fixtures/PictureFile.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Texts in a failure's report as the operator reads them.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Family = SimDevice::Family;

constexpr int kRate = 115200;
constexpr char kRateCode[] = "7"; // BTL.TXT's code of 115200
constexpr int kRateIndex = 7;     // its entry in the rate list

// A rate of the list, as BTL.TXT stores it.
struct LineRate
{
    int baud;
    const char *code;
};

enum class Line { PseudoTerminal, Ser2NetRaw, Ser2NetRfc2217, TestServer };

std::string lineName(const ::testing::TestParamInfo<Line> &info)
{
    switch (info.param) {
    case Line::PseudoTerminal:
        return "PseudoTerminal";
    case Line::Ser2NetRaw:
        return "Ser2NetRaw";
    case Line::Ser2NetRfc2217:
        return "Ser2NetRfc2217";
    case Line::TestServer:
        return "TestServer";
    }
    return "Unknown";
}

void PrintTo(Line line, std::ostream *out)
{
    *out << lineName(::testing::TestParamInfo<Line>(line, 0));
}

// A raw TCP server keeps the rate it was set to: the program's rate changes do not reach
// its serial side.
bool carriesTheRate(Line line)
{
    return line != Line::Ser2NetRaw;
}

QByteArray xorOf(const QByteArray &bytes)
{
    std::uint8_t x = 0;
    for (const char b : bytes)
        x ^= std::uint8_t(b);
    return QByteArray(1, char(x));
}

class LineMatrix : public DeviceFixture, public ::testing::WithParamInterface<Line>
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        writeSavefile(QStringLiteral("BTL.TXT"), rate().code);
        connectDevice(rate().baud);
        if (HasFatalFailure())
            return;
        sim->setPaced(true);
        serve();
        if (HasFatalFailure())
            return;
        startUp(); // COM1 at the stored rate
        timerTick(timer("Timer6"));
        ASSERT_EQ(comm->Settings(), QStringLiteral("%1,N,8,1").arg(rate().baud));
    }
    // The rate of the device, the servers' serial side and the program's list.
    virtual LineRate rate() const { return {kRate, kRateCode}; }
    void TearDown() override
    {
        form.reset();
        comm.reset();
        if (testServer) {
            EXPECT_EQ(testServer->clientFaults().join(u'|').toStdString(), "")
                << "what the program did against the RFCs";
        }
        testServer.reset();
        ser2net.reset();
        DeviceFixture::TearDown();
    }

    // The server in front of the device for the line of this case; COM1 its address.
    void serve()
    {
        switch (GetParam()) {
        case Line::PseudoTerminal:
            return;
        case Line::Ser2NetRaw:
        case Line::Ser2NetRfc2217:
            ser2net = std::make_unique<Ser2Net>(
                sim->slavePath(),
                GetParam() == Line::Ser2NetRaw ? Ser2Net::Mode::RawTcp : Ser2Net::Mode::Rfc2217,
                Ser2NetOptions{.rate = rate().baud});
            ASSERT_TRUE(ser2net->start()) << ser2net->error().toStdString();
            qputenv("TEMVANE_COM1", ser2net->address().toUtf8());
            return;
        case Line::TestServer:
            // It takes its time over each command, as servers of other makers do.
            testServer = std::make_unique<Rfc2217Server>(
                sim->slavePath(), Rfc2217Server::Options{.answerDelayMs = kAnswerDelayMs});
            ASSERT_TRUE(testServer->start()) << testServer->error().toStdString();
            qputenv("TEMVANE_COM1", testServer->address().toUtf8());
            return;
        }
    }
    static constexpr int kAnswerDelayMs = 40;

    // A picture file of the program folder (stripedPicture).
    QString picture(const QString &name, int w, int h) const
    {
        return stripedPicture(home.path(), name, w, h);
    }
    // The picture download of an 864-wide picture `height` rows high: its header, its
    // bitmap and the restart, in that order; "下载成功！"; the device read the bitmap
    // whole, and nothing else.
    void pictureDownloadOf(int height)
    {
        ctl<QLineEdit>("Text5")->setText(QString::number(height));
        dialogs.answers = {picture(QStringLiteral("picture.bmp"), 864, height)};
        ctl<QPushButton>("Command30")->click();

        const QStringList expected = {kind(Family::Address, SimCode::PicHead),
                                      kind(Family::Data, SimCode::PicHead),
                                      kind(Family::Test, SimCode::Restart)};
        EXPECT_EQ(kinds(3), expected.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(shown(), "下载成功！");
        ASSERT_GE(sim->requests().size(), 2);
        EXPECT_EQ(sim->requests()[1].bytes.size(), 864 / 8 * height + 1);
        EXPECT_EQ(sim->requests()[1].bytes, form->pictures().picBuf());
        EXPECT_EQ(sim->droppedBytes(), 0);
        expectClosed();
    }
    // Family and command of each request the device read, once it has read `count`:
    // "address 88, data 88, test 6A".
    std::string kinds(int count) const
    {
        sim->waitForRequests(count, 5000);
        QStringList list;
        for (const auto &r : sim->requests())
            list.append(kind(r.family, r.cmd));
        return list.join(QStringLiteral(", ")).toStdString();
    }
    static QString kind(Family family, int cmd)
    {
        const char *name = family == Family::Test      ? "test"
                           : family == Family::Address ? "address"
                                                       : "data";
        return QLatin1String(name) + QLatin1Char(' ') +
               QString::number(cmd, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    // The one device on the line at `address`, named by the address box, the send
    // target that one address.
    void oneAddress(std::uint8_t address) const
    {
        sim->setAddress(address);
        ctl<QLineEdit>("Text1")->setText(QString::number(address));
        ctl<QRadioButton>("Option2(1)")->setChecked(true);
    }
    // The message boxes shown, as one text to compare and print.
    std::string shown() const { return messages.texts().join(u'|').toStdString(); }
    QString report() const
    {
        return control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
    }
    // Every note the tip box showed while the operation ran.
    void recordTips()
    {
        QObject::connect(ctl<QTextEdit>("Text11"), &QTextEdit::textChanged, [this] {
            tips.append(ctl<QTextEdit>("Text11")->toPlainText().trimmed());
        });
    }
    // The port closed at the end, on the device's side too.
    void expectClosed() const
    {
        EXPECT_FALSE(comm->PortOpen());
        EXPECT_TRUE(sim->waitForCloses(sim->opens(), 3000));
        EXPECT_FALSE(sim->portOpenByProgram());
    }
    // The logo or QR request the device read, and its bitmap whole behind its header.
    void expectLogoFrame(const QByteArray &frame, int rowBytes, int lines) const
    {
        constexpr int kHead = 22;
        ASSERT_EQ(frame.size(), kHead + rowBytes * lines + 1);
        EXPECT_EQ(std::uint8_t(frame.at(4)), rowBytes);
        EXPECT_EQ(frame.mid(5, 2).toHex().toInt(nullptr, 16), lines);
        EXPECT_EQ(frame.at(21), xorOf(frame.mid(4, 17)).at(0));
        const QByteArray bitmap = frame.mid(kHead, rowBytes * lines);
        EXPECT_EQ(frame.back(), xorOf(bitmap).at(0));
    }
    // The restart at the end of a logo or QR download: its queue count, then the queue;
    // the device says nothing to it.
    void restartIsSilent() const
    {
        sim->addCommand({Family::Address, AddrCmd::Cmd_DevCtl,
                         [](const QByteArray &frame, int head) {
                             if (frame.size() <= head + 1)
                                 return SimDevice::NeedMore;
                             return 2 + std::uint8_t(frame.at(head + 1));
                         },
                         SimDevice::silent()});
    }

    std::unique_ptr<Ser2Net> ser2net;
    std::unique_ptr<Rfc2217Server> testServer;
    FileDialogRecorder dialogs;
    QStringList tips;
};

// The 51 blocks of the font library, each acknowledged with 55.
TEST_P(LineMatrix, FontLibraryDownload)
{
    sim->addCommand({Family::Address, AddrCmd::Cmd_ZkBlock,
                     SimDevice::fixedParams(1 + kZkBlockBytes),
                     SimDevice::answers(Reply::Reply_Invalid)});
    QByteArray file(kZkDownloadBytes, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7 + i / 4096);
    const QString path = home.filePath(QStringLiteral("ZK16.bin"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    dialogs.answers = {path};

    ctl<QPushButton>("Command18")->click();
    EXPECT_EQ(shown(), "下载完成");
    const QList<QByteArray> frames = requestsSeen(kZkBlocks);
    ASSERT_EQ(frames.size(), kZkBlocks);
    for (int b = 0; b < kZkBlocks; ++b)
        ASSERT_EQ(frames[b], QByteArray::fromHex("5a5bff91") + char(b) +
                                 file.mid(b * kZkBlockBytes, kZkBlockBytes))
            << "block " << b;
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();
}

// The largest picture the download takes, 864 × 545: 58861 bytes, 5.1 s of line time,
// answered with its check byte once the device has it all; then the restart.
TEST_P(LineMatrix, PictureDownload)
{
    pictureDownloadOf(545);
}

// The largest bitmap a slot takes, 800 × 500 (50001 bytes), between the two rate
// changes to 115200 and back to the list's rate, here both 115200.
TEST_P(LineMatrix, GraphicSlotDownload)
{
    ctl<QRadioButton>("Option7(2)")->setChecked(true);
    dialogs.answers = {picture(QStringLiteral("slot.bmp"), 800, 500)};
    ctl<QPushButton>("Command44")->click();

    const QString rateChange = kind(Family::Test, SimCode::SetBTL);
    const QStringList expected = {rateChange, kind(Family::Test, SimCode::GraphPic),
                                  kind(Family::Data, SimCode::GraphPic), rateChange};
    ASSERT_EQ(kinds(4), expected.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(shown(), "下载成功！");
    const auto requests = sim->requests();
    EXPECT_EQ(std::uint8_t(requests[0].params.at(2)), kRateIndex);
    EXPECT_EQ(std::uint8_t(requests[3].params.at(2)), kRateIndex);
    EXPECT_EQ(std::uint8_t(requests[1].params.at(11)), 2);
    EXPECT_EQ(requests[2].bytes, form->pictures().picBuf());
    EXPECT_EQ(requests[2].bytes.size(), 800 / 8 * 500 + 1);
    EXPECT_EQ(sim->deviceRate(), kRate);
    EXPECT_EQ(comm->Settings(), QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();
}

// A logo of 888 × 298 dots, sampled 896 wide (33376 bitmap bytes, 2.9 s of line time),
// to one address with the verify after send: the note "操作完成", the device's 00 to
// the verify (no list of failed devices), the restart.
TEST_P(LineMatrix, LogoDownload)
{
    restartIsSilent();
    oneAddress(7);
    recordTips();
    ctl<QLineEdit>("Text15")->setText(QStringLiteral("0")); // no countdown
    ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("298"));
    dialogs.answers = {picture(QStringLiteral("logo.bmp"), 888, 298)};
    ctl<QPushButton>("Command1(0)")->click();

    EXPECT_TRUE(tips.contains(QStringLiteral("操作完成"))) << tips.join(u'|').toStdString();
    EXPECT_EQ(shown(), "");
    const QList<QByteArray> frames = requestsSeen(3);
    ASSERT_EQ(frames.size(), 3);
    expectLogoFrame(frames[0], 896 / 8, 298);
    EXPECT_EQ(frames[1].toHex(), QByteArray("5a5b07d2"));
    EXPECT_EQ(frames[2].toHex(), QByteArray("5a5b07150500"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();
}

// The QR code of a text, broadcast: the note "操作完成", and the dots the device read
// decode back to the text.
TEST_P(LineMatrix, QrCodeDownload)
{
    restartIsSilent();
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    recordTips();
    setListIndex(ctl<QComboBox>("Combo8"), 6); // "二维码或台标"
    messages.clear();                          // the mode's own note
    const QString text = QStringLiteral("扫描服务指南 http://www.example.com/");
    ctl<QPlainTextEdit>("Text27")->setPlainText(text);
    ctl<QLineEdit>("Text15")->setText(QStringLiteral("0"));
    ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("310"));
    ctl<QPushButton>("Command1(1)")->click();

    EXPECT_TRUE(tips.contains(QStringLiteral("操作完成"))) << tips.join(u'|').toStdString();
    EXPECT_EQ(shown(), "");
    const QList<QByteArray> frames = requestsSeen(2);
    ASSERT_EQ(frames.size(), 2);
    const QByteArray &frame = frames[0];
    ASSERT_GE(frame.size(), 22);
    const int rowBytes = std::uint8_t(frame.at(4));
    const int lines = frame.mid(5, 2).toHex().toInt(nullptr, 16);
    expectLogoFrame(frame, rowBytes, lines);
    EXPECT_EQ(frames[1].toHex(), QByteArray("5a5bff150500"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();

    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed to decode the dots";
    const int W = rowBytes * 8;
    QImage dots(W * 3, lines * 3, QImage::Format_RGB32);
    dots.fill(Qt::white);
    QPainter painter(&dots);
    for (int y = 0; y < lines; ++y)
        for (int x = 0; x < W; ++x)
            if (std::uint8_t(frame.at(22 + y * rowBytes + x / 8)) & (0x80 >> (x % 8)))
                painter.fillRect(x * 3, y * 3, 3, 3, Qt::black);
    painter.end();
    const QString path = home.filePath(QStringLiteral("received.png"));
    ASSERT_TRUE(dots.save(path));
    QProcess zbar;
    zbar.start(zbarimg,
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed(), text.toUtf8());
}

// "10.圆形 + 十字" sent (the device's 88 shown) and read back into changed boxes.
TEST_P(LineMatrix, Reticle)
{
    ctl<QPushButton>("Command31")->click();
    ctl<QComboBox>("Combo4")->hidePopup();
    setListIndex(ctl<QComboBox>("Combo4"), 11);
    ctl<QLineEdit>("Text33")->setText(QStringLiteral("300"));
    ctl<QLineEdit>("Text38")->setText(QStringLiteral("200"));
    ctl<QLineEdit>("Text39")->setText(QStringLiteral("320"));
    ctl<QLineEdit>("Text15")->setText(QStringLiteral("140"));
    ctl<QPushButton>("Command15")->click();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("88"));

    setListIndex(ctl<QComboBox>("Combo4"), 1);
    for (const char *name : {"Text33", "Text38", "Text39", "Text15"})
        ctl<QLineEdit>(QString::fromLatin1(name))->setText(QStringLiteral("50"));
    ctl<QPushButton>("Command25")->click();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(ctl<QLineEdit>("Text33")->text(), QStringLiteral("300"));
    EXPECT_EQ(ctl<QLineEdit>("Text38")->text(), QStringLiteral("200"));
    EXPECT_EQ(ctl<QLineEdit>("Text39")->text(), QStringLiteral("320"));
    EXPECT_EQ(ctl<QLineEdit>("Text15")->text(), QStringLiteral("140"));
    EXPECT_EQ(ctl<QComboBox>("Combo4")->currentIndex(), 11);
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形 + 十字"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();
}

// The device network's rate changed from the list: down to 57600, found there by the
// rate read-back, and up to 115200 again, each acknowledged at both rates. A raw TCP
// server's serial side stays at the rate it was set to, so over it the devices can only
// be given that rate.
TEST_P(LineMatrix, BaudChange)
{
    QComboBox *rates = ctl<QComboBox>("Combo2");
    if (carriesTheRate(GetParam())) {
        setListIndex(rates, 6);
        EXPECT_EQ(shown(), "修改成功！");
        EXPECT_EQ(sim->deviceRate(), 57600);
        EXPECT_EQ(comm->Settings(), QStringLiteral("57600,N,8,1"));
        EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), "6");

        messages.clear();
        ctl<QPushButton>("Command24")->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：57600\r\n")))
            << messages.texts()[0].toStdString();
        messages.clear();
    }
    setListIndex(rates, kRateIndex);
    EXPECT_EQ(shown(), "修改成功！");
    EXPECT_EQ(sim->deviceRate(), kRate);
    EXPECT_EQ(comm->Settings(), QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), kRateCode);
    expectClosed();
}

// The scan of a queue of three, of which the device at 2 answers.
TEST_P(LineMatrix, Scan)
{
    sim->setAddress(2);
    queueOf({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ctl<QPushButton>("Command28")->click();
    const QString text = report();
    EXPECT_TRUE(text.contains(QStringLiteral("已连接设备：1个\n未连接设备：2个\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("已连接设备地址码包括：[2]、\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("未连接设备地址码包括：[1]、[3]、\n")));
    EXPECT_EQ(requestsSeen(3).size(), 3);
    expectClosed();
}

// The verify after send, to one address that has the data (nothing to report) and to a
// queue in which only that device answers (the others listed).
TEST_P(LineMatrix, Verify)
{
    oneAddress(2);
    EXPECT_EQ(form->link().TestOK(), QString());
    EXPECT_EQ(shown(), "");

    queueOf({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(form->link().TestOK(), QStringLiteral("1, 3, "));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("1, 3, "));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("以下为没有发送成功的设备地址码"));
    EXPECT_EQ(framesSeen(4), (QList<QByteArray>{"5a5b02d2", "5a5b01d2", "5a5b02d2", "5a5b03d2"}));
    expectClosed();
}

// The read-outs of the operations menu: the device's parameters (found at 115200, the
// first rate tried), its static caption and its current caption record.
TEST_P(LineMatrix, ReadOuts)
{
    sim->setAddress(4);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));
    QTest::mouseClick(ctl<QLabel>("Label2(7)"), Qt::LeftButton); // "⒋ 读出设备参数", Yes
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown[1].text,
              QStringLiteral("成功读出! 版本号V21、波特率115200BPS、地址码4 (十进制)"));
    EXPECT_EQ(comm->Settings(), QStringLiteral("115200,N,8,1"));
    messages.clear();

    sim->setReadOut(SimCode::Verify, SimCode::StaticCaption,
                    QByteArray::fromHex("01200005D6D0FFCEC4"));
    QTest::mouseClick(ctl<QLabel>("Label2(6)"), Qt::LeftButton); // "⒊ 指定地址静止字幕"
    EXPECT_TRUE(
        report().startsWith(QStringLiteral("(地址码 4 的设备)  字幕为32x32点阵,信息内容是：")))
        << report().toStdString();
    EXPECT_TRUE(report().endsWith(QStringLiteral("中\n文"))) << report().toStdString();
    form->form2()->close();

    QByteArray record = QByteArray::fromHex("000200D6D0");
    record.append(QByteArray(SimCode::ZmCsBlockSize, char(1)));
    sim->setReadOut(SimCode::ReadZm, SimCode::CurrentScroll, record);
    QTest::mouseClick(ctl<QLabel>("Label2(8)"), Qt::LeftButton); // "⒎ 指定地址当前字幕信息"
    EXPECT_TRUE(report().contains(QStringLiteral("滚动信息：中\n滚动字符总数：1\n")))
        << report().toStdString();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(sim->droppedBytes(), 0);
    expectClosed();
}

// The overlay read-back: the reticle parameters, then both parts of the screen (65282
// bytes), made into the two pictures.
TEST_P(LineMatrix, OverlayReadBack)
{
    const QDir folder(programFolder());
    QImage background(1280, 800, QImage::Format_RGB32);
    background.fill(Qt::black);
    ASSERT_TRUE(background.save(folder.filePath(QStringLiteral("1280X800.jpg")), "JPG"));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("Mypic")));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("MypicX")));
    setListIndex(ctl<QComboBox>("Combo4"), 1);
    ctl<QLineEdit>("Text2")->setText(QStringLiteral("0"));
    messages.clear();
    ctl<QPushButton>("Command39")->click();
    EXPECT_EQ(shown(), "ok");
    EXPECT_EQ(framesSeen(), (QList<QByteArray>{"5a5b77ff89", "5a5b94ff006a", "5a5b94ff016b"}));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Mypic"))).entryList(QDir::Files),
              QStringList{QStringLiteral("LJ17N1.jpg")});
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("MypicX"))).entryList(QDir::Files),
              QStringList{QStringLiteral("SJ17N1.jpg")});
    expectClosed();
}

INSTANTIATE_TEST_SUITE_P(Lines, LineMatrix,
                         ::testing::Values(Line::PseudoTerminal, Line::Ser2NetRaw,
                                           Line::Ser2NetRfc2217, Line::TestServer),
                         lineName);

// The network lines at 9600, the program's default rate (BTL.TXT 3).
class LineMatrixAt9600 : public LineMatrix
{
protected:
    LineRate rate() const override { return {9600, "3"}; }
};

// A picture of 864 × 370 (39961 bytes, 41.6 s of line time, more than the serial control's
// output count of 32767 holds) is drained whole before the device's check byte is read:
// the device has every byte, the operator is told "下载成功！".
TEST_P(LineMatrixAt9600, PictureDownloadPastTheOutputCount)
{
    pictureDownloadOf(370);
}

INSTANTIATE_TEST_SUITE_P(NetworkLines, LineMatrixAt9600,
                         ::testing::Values(Line::Ser2NetRaw, Line::Ser2NetRfc2217,
                                           Line::TestServer),
                         lineName);

} // namespace
