// Every quick operation with a network server far away: ser2net in raw TCP and with the
// Com Port Control Option, and the tests' own server, each behind a link that delays each
// chunk 40 ms each way (an 80 ms round trip, as a VPN or a remote site has), in real time
// through the real serial control and main window. Each operation ends on what the
// operator sees and what the line log holds: the device's answers to each request, and no
// request more than over a wire. And the rate read-back and the graphic slot download
// over raw TCP, whose server keeps the rate it was set to.

#include "core/link/BaudRate.h"
#include "core/link/Commands.h"
#include "platform/LineLog.h"
#include "testing/DelayLink.h"
#include "testing/FileDialogRecorder.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "testing/fixtures/PictureFile.h"
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <memory>

// Texts in a failure's report as the operator reads them.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Family = SimDevice::Family;

constexpr int kDelayMs = 40; // each way

enum class Line { Ser2NetRaw, Ser2NetRfc2217, TestServer };

std::string lineName(const ::testing::TestParamInfo<Line> &info)
{
    switch (info.param) {
    case Line::Ser2NetRaw:
        return "Ser2NetRaw";
    case Line::Ser2NetRfc2217:
        return "Ser2NetRfc2217";
    case Line::TestServer:
        return "TestServer";
    }
    return "Unknown";
}

// "TX 5A 5B 92 FF 6C" for the bytes "5a5b92ff6c".
QString tx(const char *hex)
{
    return QStringLiteral("TX ") +
           QString::fromLatin1(QByteArray::fromHex(hex).toHex(' ').toUpper());
}
QString rx(const char *hex)
{
    return QStringLiteral("RX ") +
           QString::fromLatin1(QByteArray::fromHex(hex).toHex(' ').toUpper());
}

// The lines of a log without their time, port and device ("OPEN", "TX 5A 5B 07 D2"), the
// reads that came in parts joined as one.
QStringList logOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line :
         QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = line.section(QLatin1Char(' '), 4);
        if (entry.startsWith(QLatin1String("RX ")) && !lines.isEmpty() &&
            lines.last().startsWith(QLatin1String("RX ")))
            lines.last() += entry.mid(2);
        else
            lines.append(entry);
    }
    return lines;
}

const QString kOpen = QStringLiteral("OPEN");
const QString kAt9600 = QStringLiteral("SETTINGS 9600,N,8,1");
const QString kClose = QStringLiteral("CLOSE");

class DelayedLines : public DeviceFixture, public ::testing::WithParamInterface<Line>
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        writeSavefile(QStringLiteral("BTL.TXT"), "3");
        connectDevice(9600);
        if (HasFatalFailure())
            return;
        sim->setPaced(true);
        sim->setAddress(7);
        int port = 0;
        QString address;
        if (GetParam() == Line::TestServer) {
            testServer = std::make_unique<Rfc2217Server>(sim->slavePath());
            ASSERT_TRUE(testServer->start()) << testServer->error().toStdString();
            port = testServer->port();
            address = testServer->address();
        } else {
            ser2net = std::make_unique<Ser2Net>(sim->slavePath(), GetParam() == Line::Ser2NetRaw
                                                                      ? Ser2Net::Mode::RawTcp
                                                                      : Ser2Net::Mode::Rfc2217);
            ASSERT_TRUE(ser2net->start()) << ser2net->error().toStdString();
            port = ser2net->port();
            address = ser2net->address();
        }
        link = std::make_unique<DelayLink>(port, kDelayMs);
        ASSERT_TRUE(link->start()) << link->error().toStdString();
        qputenv("TEMVANE_COM1", link->addressFor(address).toUtf8());
        startUp();
        timerTick(timer("Timer6"));
    }
    void TearDown() override
    {
        form.reset();
        comm.reset();
        if (testServer) {
            EXPECT_EQ(testServer->clientFaults().join(u'|').toStdString(), "")
                << "what the program did against the RFCs";
        }
        link.reset();
        testServer.reset();
        ser2net.reset();
        DeviceFixture::TearDown();
    }
    bool carriesTheRate() const { return GetParam() != Line::Ser2NetRaw; }

    // Every device of the queue answers the presence check with its address, and the
    // verify after send with 00: a network of devices at 1, 2 and 3.
    void everyAddressAnswers() const
    {
        sim->addCommand(
            {Family::Address, AddrCmd::Cmd_Ping, SimDevice::fixedParams(2),
             [](SimDevice &, const SimDevice::Request &r) { return SimDevice::answer(r.target); }});
        sim->addCommand({Family::Address, AddrCmd::Cmd_FsCheck, SimDevice::fixedParams(0),
                         [](SimDevice &, const SimDevice::Request &) {
                             return SimDevice::answer(SimCode::Arrived);
                         }});
    }
    // The send target the one device at 7.
    void oneAddress() const
    {
        ctl<QLineEdit>("Text1")->setText(QStringLiteral("7"));
        ctl<QRadioButton>("Option2(1)")->setChecked(true);
    }
    std::string shown() const { return messages.texts().join(u'|').toStdString(); }
    QString report() const
    {
        return control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
    }

    std::unique_ptr<Ser2Net> ser2net;
    std::unique_ptr<Rfc2217Server> testServer;
    std::unique_ptr<DelayLink> link;
    FileDialogRecorder dialogs;
};

// One operation: what the operator does, what they see, what the log holds.
struct Operation
{
    const char *name;
    std::function<void()> run;
    std::function<void()> seen;
    QStringList log;
};

TEST_P(DelayedLines, QuickOperationsGoAsOverAWire)
{
    everyAddressAnswers();
    QTemporaryDir logs;
    QStringList tips;
    QObject::connect(ctl<QTextEdit>("Text11"), &QTextEdit::textChanged, [this, &tips] {
        tips.append(ctl<QTextEdit>("Text11")->toPlainText().trimmed());
    });
    sim->setReadOut(SimCode::Verify, SimCode::StaticCaption,
                    QByteArray::fromHex("01200005D6D0FFCEC4"));
    const QString logo = stripedPicture(home.path(), QStringLiteral("logo.bmp"), 96, 32);
    // The logo's restart: its queue count, then the queue; nothing is answered.
    sim->addCommand({Family::Address, AddrCmd::Cmd_DevCtl,
                     [](const QByteArray &frame, int head) {
                         if (frame.size() <= head + 1)
                             return SimDevice::NeedMore;
                         return 2 + std::uint8_t(frame.at(head + 1));
                     },
                     SimDevice::silent()});

    const QString readBack = QStringLiteral("波特率：9600\r\n\r\n地址码：7\r\n\r\n");
    const QList<Operation> operations = {
        {"scroll caption parameters, verified at the one address",
         [this] {
             oneAddress();
             ctl<QCheckBox>("Check1")->setChecked(true);
             ctl<QLineEdit>("Text16")->setText(QStringLiteral("85"));
             ctl<QComboBox>("Combo7(0)")->setCurrentIndex(2);
             const int indexes[] = {0, 0, 0, 0, 8, 0, -1, -1};
             for (int k = 1; k <= 8; ++k)
                 ctl<QComboBox>(QStringLiteral("Combo7(%1)").arg(k))
                     ->setCurrentIndex(indexes[k - 1]);
             ctl<QLineEdit>("Text17")->setText(QStringLiteral("30"));
             ctl<QPushButton>("Command45")->click();
         },
         [this] { EXPECT_EQ(shown(), ""); },
         {kOpen, kAt9600, tx("5a5b072000"), tx("0400550000000008000001001e46"), kClose, kOpen,
          kAt9600, tx("5a5b07d2"), rx("00"), kClose}},
        {"static caption read-out",
         [this] { QTest::mouseClick(ctl<QLabel>("Label2(6)"), Qt::LeftButton); },
         [this] {
             EXPECT_TRUE(report().startsWith(
                 QStringLiteral("(地址码 7 的设备)  字幕为32x32点阵,信息内容是：")))
                 << report().toStdString();
             EXPECT_EQ(shown(), "");
             form->form2()->close();
         },
         {kOpen, kAt9600, tx("5a5b07905509"), rx("01200005d6d0ffcec4"), kClose}},
        {"scan of three devices",
         [this] {
             queueOf({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
             ctl<QPushButton>("Command28")->click();
         },
         [this] {
             EXPECT_TRUE(report().contains(QStringLiteral("已连接设备：3个\n未连接设备：0个\n")))
                 << report().toStdString();
             EXPECT_TRUE(
                 report().contains(QStringLiteral("已连接设备地址码包括：[1]、[2]、[3]、\n")));
             form->form2()->close();
         },
         {kOpen, kAt9600, tx("5a5b01160102"), rx("01"), tx("5a5b02160102"), rx("02"),
          tx("5a5b03160102"), rx("03"), kClose}},
        {"verify after send of three devices",
         [this] { EXPECT_EQ(form->link().TestOK(), QString()); },
         [this] { EXPECT_EQ(shown(), ""); },
         {kOpen, kAt9600, tx("5a5b01d2"), rx("00"), tx("5a5b02d2"), rx("00"), tx("5a5b03d2"),
          rx("00"), kClose}},
        {"rate read-back",
         [this] { ctl<QPushButton>("Command24")->click(); },
         [&] {
             ASSERT_EQ(messages.texts().size(), 1) << shown();
             EXPECT_TRUE(messages.texts()[0].startsWith(readBack)) << shown();
             EXPECT_EQ(comm->Settings(), QStringLiteral("9600,N,8,1"));
             EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), "3");
         },
         {kOpen, kAt9600, tx("5a5b92ff6c"), rx("0007000088"), kClose}},
        {"logo to the one address, verified",
         [&] {
             oneAddress();
             ctl<QLineEdit>("Text15")->setText(QStringLiteral("0"));
             ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("32"));
             dialogs.answers = {logo};
             ctl<QPushButton>("Command1(0)")->click();
         },
         [&] {
             EXPECT_TRUE(tips.contains(QStringLiteral("操作完成")))
                 << tips.join(u'|').toStdString();
             EXPECT_EQ(shown(), "");
         },
         {}},
    };
    for (const Operation &op : operations) {
        SCOPED_TRACE(op.name);
        messages.clear();
        sim->clearRecords();
        const QString log = logs.filePath(QString::fromLatin1(op.name) + QStringLiteral(".log"));
        ASSERT_TRUE(openLineLog(log, nullptr));
        op.run();
        closeLineLog();
        op.seen();
        QStringList expected = op.log;
        if (expected.isEmpty()) {
            // The logo: its request as the device read it, its head and its bitmap each
            // written whole, then the verify and the restart.
            const QList<QByteArray> frames = requestsSeen(3);
            ASSERT_EQ(frames.size(), 3);
            expected = {kOpen,
                        kAt9600,
                        tx(frames[0].left(22).toHex().constData()),
                        tx(frames[0].mid(22).toHex().constData()),
                        kClose,
                        kOpen,
                        kAt9600,
                        tx("5a5b07d2"),
                        rx("00"),
                        kClose,
                        kOpen,
                        kAt9600,
                        tx("5a5b07150500"),
                        kClose};
        }
        EXPECT_EQ(logOf(log), expected);
        EXPECT_EQ(sim->droppedBytes(), 0);
        EXPECT_FALSE(comm->PortOpen());
    }

    // The baud change, each acknowledgement within its second: at the old rate, then at
    // the new one. Over raw TCP only to the rate the server's serial side keeps, on the
    // port opened anew; over rfc2217 on the connection kept, whose serial side the new
    // settings reach at once, also back to the rate the server opens its serial side at,
    // where the device's second 88 goes as soon as the rate is there, and to the slowest
    // and the fastest rate of the list.
    struct Change
    {
        const char *what;
        int index;
        const char *frame;
        QString from;
        QString to;
    };
    const QString at1200 = QStringLiteral("SETTINGS 1200,N,8,1");
    const QString at19200 = QStringLiteral("SETTINGS 19200,N,8,1");
    const QString at38400 = QStringLiteral("SETTINGS 38400,N,8,1");
    const QString at115200 = QStringLiteral("SETTINGS 115200,N,8,1");
    QList<Change> changes = {{"to the rate it keeps", 3, "5a5b90ffa55a0392", kAt9600, kAt9600}};
    if (carriesTheRate())
        changes = {{"to another rate", 4, "5a5b90ffa55a0495", kAt9600, at19200},
                   {"and another", 5, "5a5b90ffa55a0594", at19200, at38400},
                   {"back to the server's own rate", 3, "5a5b90ffa55a0392", at38400, kAt9600},
                   {"to the slowest rate", 0, "5a5b90ffa55a0091", kAt9600, at1200},
                   {"to the fastest rate", 7, "5a5b90ffa55a0796", at1200, at115200},
                   {"and back again", 3, "5a5b90ffa55a0392", at115200, kAt9600}};
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        messages.clear();
        sim->clearRecords();
        const QString log = logs.filePath(QString::fromLatin1(c.what) + QStringLiteral(".log"));
        ASSERT_TRUE(openLineLog(log, nullptr));
        setListIndex(ctl<QComboBox>("Combo2"), c.index);
        closeLineLog();
        EXPECT_EQ(shown(), "修改成功！");
        EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), QByteArray::number(c.index));
        // Between the two 88s the port opened anew, or the new settings on the connection.
        const QStringList between =
            carriesTheRate() ? QStringList{c.to} : QStringList{kClose, kOpen, c.to};
        EXPECT_EQ(logOf(log), (QStringList{kOpen, c.from, tx(c.frame), rx("88")} + between +
                               QStringList{rx("88"), kClose}));
        EXPECT_EQ(sim->deviceRate(), rateText(c.index).toInt());
        EXPECT_FALSE(comm->PortOpen());
        // The device answers again once its line has been up at the new rate for 400 ms:
        // the program's port, or the server's serial side, open at that rate.
        const QList<SimDevice::ReplyByte> replies = sim->replyBytes();
        ASSERT_EQ(replies.size(), 2);
        std::printf("%s: the second 88 %lld ms after the first\n", c.what,
                    static_cast<long long>((replies[1].atNs - replies[0].atNs) / 1000000));
    }
}

INSTANTIATE_TEST_SUITE_P(FarServers, DelayedLines,
                         ::testing::Values(Line::Ser2NetRaw, Line::Ser2NetRfc2217,
                                           Line::TestServer),
                         lineName);

// ser2net in raw TCP on the loopback address, its serial side, the device and the PC at
// `rate`: the rate the program sets does not reach the server's serial side.
class RawTcpLine : public DeviceFixture
{
protected:
    void serveAt(int rate, const char *code)
    {
        writeSavefile(QStringLiteral("BTL.TXT"), code);
        connectDevice(rate);
        ASSERT_FALSE(HasFatalFailure());
        sim->setAddress(7);
        ser2net = std::make_unique<Ser2Net>(sim->slavePath(), Ser2Net::Mode::RawTcp,
                                            Ser2NetOptions{.rate = rate});
        ASSERT_TRUE(ser2net->start()) << ser2net->error().toStdString();
        qputenv("TEMVANE_COM1", ser2net->address().toUtf8());
        startUp();
        timerTick(timer("Timer6"));
        ASSERT_EQ(comm->Settings(), QStringLiteral("%1,N,8,1").arg(rate));
    }
    void TearDown() override
    {
        form.reset();
        comm.reset();
        ser2net.reset();
        DeviceFixture::TearDown();
    }
    std::string shown() const { return messages.texts().join(u'|').toStdString(); }

    std::unique_ptr<Ser2Net> ser2net;
    FileDialogRecorder dialogs;
};

TEST_F(RawTcpLine, ReadBackFindsTheRateTheServerKeeps)
{
    // Every rate the read-back might try reaches the device at the server's 19200, and
    // the device answers each: the rate found is the one the line is at, asked alone.
    serveAt(19200, "4");
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(log, nullptr));
    ctl<QPushButton>("Command24")->click();
    closeLineLog();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(
        messages.texts()[0].startsWith(QStringLiteral("波特率：19200\r\n\r\n地址码：7\r\n")))
        << shown();
    EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), "4");
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(logOf(log), (QStringList{kOpen, QStringLiteral("SETTINGS 19200,N,8,1"),
                                       tx("5a5b92ff6c"), rx("0007000088"), kClose}));
}

TEST_F(RawTcpLine, BaudChangeLeavesTheDevicesAtTheNewRate)
{
    // The devices go over to 19200, the server's serial side stays at 9600: their second
    // 88 does not come through, and nothing reaches them until the server is set to
    // their rate by hand.
    serveAt(9600, "3");
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(shown(), "通信错误2！");
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
    EXPECT_EQ(readSavefile(QStringLiteral("BTL.TXT")), "3");

    // The read-back asks at 19200, which reaches them at the server's 9600.
    messages.clear();
    ctl<QPushButton>("Command24")->click();
    EXPECT_EQ(shown(), "失败");
    EXPECT_EQ(requestsSeen().size(), 1);
    EXPECT_GT(sim->droppedBytes(), 0);
}

TEST_F(RawTcpLine, GraphicSlotDownloadIsRefusedBeforeAnythingIsSent)
{
    // It would set the devices to 115200, which the server's serial side does not follow:
    // nothing goes out, no file is asked for, the devices stay at 9600.
    serveAt(9600, "3");
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(log, nullptr));
    dialogs.answers = {stripedPicture(home.path(), QStringLiteral("slot.bmp"), 80, 50)};
    ctl<QRadioButton>("Option7(2)")->setChecked(true);
    ctl<QPushButton>("Command44")->click();
    closeLineLog();
    EXPECT_EQ(shown(), "下载图形需切换波特率，tcp:// 端口不能切换，请改用 rfc2217:// 端口！");
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(logOf(log), QStringList());
    EXPECT_TRUE(sim->requests().isEmpty());
    EXPECT_EQ(sim->deviceRate(), 9600);
    EXPECT_EQ(comm->Settings(), QStringLiteral("9600,N,8,1"));

    // The line keeps its rate: the device still answers at it.
    messages.clear();
    ctl<QPushButton>("Command24")->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：9600\r\n"))) << shown();
}

} // namespace
