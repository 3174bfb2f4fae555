#include "core/link/BaudRate.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using Chunk = FakeSerialControl::Chunk;

QStringList hexWrites(const FakeSerialControl &comm)
{
    QStringList list;
    for (const auto &w : comm.writes)
        list.append(QString::fromLatin1(w.bytes.toHex()));
    return list;
}

QStringList writeRates(const FakeSerialControl &comm)
{
    QStringList list;
    for (const auto &w : comm.writes)
        list.append(w.settings.section(QLatin1Char(','), 0, 0));
    return list;
}

// The window after start-up at 9600 on COM1, the start-up timer run out.
class RateList : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        timerTick(timer("Timer6"));
        forget();
    }
    void forget()
    {
        messages.clear();
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
    }
    void choose(int index) { setListIndex(ctl<QComboBox>("Combo2"), index); }
    // A choice from the list starts the baud change (it is not ignored, as during the
    // read-back): it tries the port, then sends the frame or reports the port's error.
    bool choiceStartsBaudChange()
    {
        forget();
        choose(5);
        return !comm.writes.isEmpty() || !messages.shown.isEmpty();
    }
    QString echo() const { return ctl<QPlainTextEdit>("Text32")->toPlainText(); }

    // A device that answers the read-back only at `rate`.
    void deviceAnswersReadBackAt(const QString &rate, const QByteArray &reply)
    {
        comm.setResponder([rate, reply](const QByteArray &written, const QString &settings) {
            if (written == readBackFrame() && settings == rate + QStringLiteral(",N,8,1"))
                return QList<Chunk>{{10, reply}};
            return QList<Chunk>{};
        });
    }

    const QString startEcho = QStringLiteral("这里显示发送的数据，供编程参考\n");
};

TEST_F(RateList, ChangeFromTheListAndItsThreeOutcomes)
{
    struct Case
    {
        const char *name;
        QList<Chunk> reply; // to the baud change frame
        const char *message;
        const char *settingsAfter;
        const char *btlAfter;
        bool echoed;
    };
    const QList<Case> cases = {
        // 88 at the old rate, then 88 again once the PC listens at the new one.
        {"success", {{20, "\x88"}, {300, "\x88"}}, "修改成功！", "19200,N,8,1", "4", true},
        {"no first answer", {}, "通信错误1！", "9600,N,8,1", "3", false},
        {"wrong first answer", {{20, "\x77"}}, "通信错误1！", "9600,N,8,1", "3", false},
        {"no second answer", {{20, "\x88"}}, "通信错误2！", "19200,N,8,1", "3", false},
        {"second answer too late",
         {{20, "\x88"}, {1500, "\x88"}},
         "通信错误2！",
         "19200,N,8,1",
         "3",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        comm.setSettings(QStringLiteral("9600,N,8,1"));
        writeSavefile("BTL.TXT", "3");
        ctl<QPlainTextEdit>("Text32")->setPlainText(startEcho);
        form->link().setDbMode(1); // the baud change goes to all devices whatever the point-cast
        forget();
        comm.replyNext(c.reply);

        choose(4);

        // One frame at the old rate, to all devices, with the guard pair and the code.
        EXPECT_EQ(hexWrites(comm), QStringList{QStringLiteral("5a5b90ffa55a0495")});
        EXPECT_EQ(writeRates(comm), QStringList{QStringLiteral("9600")});
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(messages.shown[0].title, QString());
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settingsAfter));
        EXPECT_EQ(readSavefile("BTL.TXT"), QByteArray(c.btlAfter));
        EXPECT_EQ(echo(), c.echoed ? QStringLiteral("5A 5B 90 FF A5 5A 04 95 ") : startEcho);
        EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
        EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("串 口：COM1  波特率：19200BPS"));
        EXPECT_EQ(form->link().dbMode(), 0);
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(RateList, SelectionsThatAreIgnored)
{
    // During start-up's two seconds and during the read-back the list only shows the
    // entry; nothing is opened or sent and the status line stays.
    const QString line = ctl<QLabel>("Label25")->text();
    timer("Timer6")->start();
    choose(5);
    timer("Timer6")->stop();
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 5);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), line);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(readSavefile("BTL.TXT"), "3");

    // The operator picks an entry while the read-back's first probe is on the line.
    struct Seen
    {
        int opens;
        qsizetype writes, shown;
        QString line, settings;
        QByteArray btl;
    };
    const auto seen = [&] {
        return Seen{comm.opens,
                    comm.writes.size(),
                    messages.shown.size(),
                    ctl<QLabel>("Label25")->text(),
                    comm.Settings(),
                    readSavefile("BTL.TXT")};
    };
    std::optional<Seen> before, after;
    comm.setResponder([&](const QByteArray &, const QString &) {
        if (!before) {
            before = seen();
            choose(6);
            after = seen();
        }
        return QList<Chunk>{};
    });
    ctl<QPushButton>("Command24")->click();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 6);
    EXPECT_EQ(after->opens, before->opens);
    EXPECT_EQ(after->writes, before->writes);
    EXPECT_EQ(after->shown, before->shown);
    EXPECT_EQ(after->line, before->line);
    EXPECT_EQ(after->settings, before->settings);
    EXPECT_EQ(after->btl, before->btl);
}

TEST_F(RateList, PortThatCannotOpenStartsNoChange)
{
    comm.failOpen(1, 8005);
    const QString line = ctl<QLabel>("Label25")->text();
    choose(7);
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM1已被其它程序占用")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), line);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
}

TEST_F(RateList, ButtonDropsTheListUnderItself)
{
    ctl<QComboBox>("Combo2")->setEnabled(false);
    ctl<QPushButton>("Command4")->click();
    EXPECT_TRUE(ctl<QComboBox>("Combo2")->isEnabled());
    EXPECT_EQ(ctl<QComboBox>("Combo2")->x(), ctl<QPushButton>("Command4")->x());
    EXPECT_EQ(ctl<QComboBox>("Combo2")->width(), ctl<QPushButton>("Command4")->width());
    EXPECT_EQ(ctl<QComboBox>("Combo2")->y(), ctl<QPushButton>("Command4")->y() + 160 / 15);
    ctl<QComboBox>("Combo2")->hidePopup();
}

TEST_F(RateList, SetBTLForTheSlotDownload)
{
    struct Case
    {
        QList<Chunk> reply;
        bool result;
        const char *message;
        const char *settingsAfter;
    };
    const QList<Case> cases = {
        {{{20, "\x88"}, {400, "\x88"}}, true, nullptr, "115200,N,8,1"},
        // A failure puts the PC back at the rate of the list.
        {{}, false, "通信错误1！", "9600,N,8,1"},
        {{{20, "\x88"}}, false, "通信错误2！", "9600,N,8,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settingsAfter);
        form->link().setDbMode(1);
        ctl<QPlainTextEdit>("Text32")->setPlainText(startEcho);
        forget();
        comm.replyNext(c.reply);
        EXPECT_EQ(form->link().SetBTL(QStringLiteral("115200")), c.result);
        EXPECT_EQ(hexWrites(comm), QStringList{QStringLiteral("5a5b90ffa55a0796")});
        EXPECT_EQ(messages.texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settingsAfter));
        // Nothing else of the window changes.
        EXPECT_EQ(form->link().dbMode(), 1);
        EXPECT_EQ(echo(), startEcho);
        EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 3);
        EXPECT_EQ(readSavefile("BTL.TXT"), "3");
        EXPECT_FALSE(comm.PortOpen());
        comm.setSettings(QStringLiteral("9600,N,8,1"));
    }
}

TEST_F(RateList, BothAcknowledgementsOnALineThatKeepsItsConnection)
{
    // Between the two 88s a serial device is closed, set to the new rate and opened
    // again; a line that keeps its connection across a rate change (a network server
    // over rfc2217) is set to it open, after the same pause, its input emptied as the
    // open would leave it: a stray byte after the first 88 never passes for the second.
    // From the list and for the slot download alike.
    struct Case
    {
        const char *what;
        bool setBtl; // SetBTL("115200"), else the list's 19200
        bool keepsConnection;
        int refusedOnConnection; // the line's error for a rate set on the open port
        QStringList shown;
        const char *settingsAfter;
        QStringList steps; // "ms what", from the write of the frame on
    };
    const QStringList done = {QStringLiteral("修改成功！")};
    const QString at19200 = QStringLiteral("settings 19200,N,8,1");
    const QString at115200 = QStringLiteral("settings 115200,N,8,1");
    const QList<Case> cases = {
        // The list opens the port without a pause before the frame, SetBTL with Open_Com's.
        {"list, serial device",
         false,
         false,
         0,
         done,
         "19200,N,8,1",
         {"0 open", "120 close", "125 " + at19200, "125 open", "400 close"}},
        {"list, kept connection",
         false,
         true,
         0,
         done,
         "19200,N,8,1",
         {"0 open", "120 input dropped", "120 " + at19200, "400 close"}},
        {"slot download, serial device",
         true,
         false,
         0,
         {},
         "115200,N,8,1",
         {"-5 open", "120 close", "125 " + at115200, "125 open", "400 close"}},
        {"slot download, kept connection",
         true,
         true,
         0,
         {},
         "115200,N,8,1",
         {"-5 open", "120 input dropped", "120 " + at115200, "400 close"}},
        // A line that does not take the rate on its connection gets it as a serial device
        // does, on a new open.
        {"list, the rate refused on the connection",
         false,
         true,
         ComError::BadRate,
         done,
         "19200,N,8,1",
         {"0 open", "120 input dropped", "120 close", "125 " + at19200, "125 open", "400 close"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(comm.setSettings(QStringLiteral("9600,N,8,1")), 0);
        writeSavefile("BTL.TXT", "3");
        comm.setKeepsConnection(c.keepsConnection);
        comm.refuseSettingsWhileOpen(c.refusedOnConnection);
        forget();
        comm.replyNext({{20, "\x88"}, {60, QByteArray(1, '\0')}, {300, "\x88"}});
        comm.steps.clear();

        if (c.setBtl)
            EXPECT_EQ(form->link().SetBTL(QStringLiteral("115200")), c.shown.isEmpty());
        else
            choose(4);

        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(writeRates(comm), QStringList{QStringLiteral("9600")});
        EXPECT_EQ(messages.texts(), c.shown);
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settingsAfter));
        QStringList steps;
        for (const FakeSerialControl::Step &s : comm.steps)
            steps.append(QString::number(qint64(s.at) - qint64(comm.writes[0].at)) +
                         QLatin1Char(' ') + s.what);
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(RateList, SetBTLOnAPortThatDoesNotOpen)
{
    // After a slot download at 115200 whose line dropped: the way back to the list's
    // rate finds no port, and the PC must not stay at 115200.
    comm.setSettings(QStringLiteral("115200,N,8,1"));
    comm.failOpen(1, ComError::NoSuchPort);
    forget();
    EXPECT_FALSE(form->link().SetBTL(QStringLiteral("9600")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("该串口不存在！")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
}

TEST_F(RateList, ReadBackFindsADeviceAt19200)
{
    form->link().setDbMode(1);
    deviceAnswersReadBackAt(QStringLiteral("19200"), QByteArray::fromHex("0007030188"));
    ctl<QPushButton>("Command24")->click();

    // Six other rates first, in the probe order, each with its own request.
    EXPECT_EQ(writeRates(comm), QString("9600 4800 2400 115200 57600 38400 19200").split(' '));
    EXPECT_EQ(hexWrites(comm), QStringList(7, QStringLiteral("5a5b92ff6c")));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "波特率：19200\r\n\r\n地址码：7\r\n\r\n屏显格式：N4:3\r\n\r\n内/外频：内频")});
    EXPECT_EQ(messages.shown[0].title, QString());
    // The PC stays at the found rate, the list and the file follow it.
    EXPECT_EQ(comm.Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("串 口：COM1  波特率：19200BPS"));
    EXPECT_EQ(readSavefile("BTL.TXT"), "4");
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 92 FF 6C "));
    EXPECT_EQ(form->link().dbMode(), 0);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(choiceStartsBaudChange()) << "the read-back is over";
}

TEST_F(RateList, ReadBackFindsNoDevice)
{
    // 1200 is never probed; a reply without its closing 88 does not count.
    for (const auto &[rate, reply] :
         QList<std::pair<QString, QByteArray>>{{"1200", QByteArray::fromHex("0007030188")},
                                               {"4800", QByteArray::fromHex("0007030177")},
                                               {"2400", QByteArray::fromHex("00070301")}}) {
        SCOPED_TRACE(rate.toStdString());
        forget();
        deviceAnswersReadBackAt(rate, reply);
        ctl<QPushButton>("Command24")->click();
        EXPECT_EQ(comm.writes.size(), 7);
        ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("失败")});
        EXPECT_EQ(messages.shown[0].title, QCoreApplication::applicationName());
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
        EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 3);
        EXPECT_EQ(readSavefile("BTL.TXT"), "3");
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(RateList, ReadBackMendsAFileThatDisagrees)
{
    // The list shows the rate the device uses, but the file holds another.
    writeSavefile("BTL.TXT", "5");
    deviceAnswersReadBackAt(QStringLiteral("9600"), QByteArray::fromHex("00fe070088"));
    ctl<QPushButton>("Command24")->click();
    EXPECT_EQ(writeRates(comm), QStringList{QStringLiteral("9600")});
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "波特率：9600\r\n\r\n地址码：254\r\n\r\n屏显格式：\r\n\r\n内/外频：外频")});
    EXPECT_EQ(readSavefile("BTL.TXT"), "3");
}

TEST_F(RateList, ReadBackOverANetworkLine)
{
    // A line that keeps its own rate (a network server in raw TCP) answers every probe
    // at that rate, whatever rate the program has: only the PC's rate, the one the
    // server is set to, is asked, so that the rate found is the devices'. A line 80 ms
    // away answers the probe 80 ms later than a wire does, still within its window.
    struct Case
    {
        const char *what;
        bool followsRate;
        int roundTripMs;
        int listIndex; // the PC and the list at this rate
        QList<Chunk> reply;
        QStringList probed;
        const char *message;
        const char *file; // BTL.TXT afterwards
    };
    const QString at19200 =
        QStringLiteral("波特率：19200\r\n\r\n地址码：7\r\n\r\n屏显格式：N4:3\r\n\r\n内/外频：内频");
    const QString at9600 =
        QStringLiteral("波特率：9600\r\n\r\n地址码：7\r\n\r\n屏显格式：N4:3\r\n\r\n内/外频：内频");
    const QByteArray answer = QByteArray::fromHex("0007030188");
    const QList<Case> cases = {
        {"raw TCP at 19200: asked there", false, 0, 4, {{10, answer}}, {"19200"}, "", "4"},
        {"raw TCP, no answer: asked once", false, 0, 3, {}, {"9600"}, "失败", "3"},
        {"raw TCP 80 ms away", false, 80, 3, {{90, answer}}, {"9600"}, "", "3"},
        {"raw TCP, as late without the round trip",
         false,
         0,
         3,
         {{90, answer}},
         {"9600"},
         "失败",
         "3"},
        {"rfc2217 80 ms away", true, 80, 3, {{90, answer}}, {"9600"}, "", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeSavefile("BTL.TXT", "3");
        comm.setFollowsRate(c.followsRate);
        comm.setRoundTripMs(c.roundTripMs);
        const QString rate = rateText(c.listIndex);
        ASSERT_EQ(comm.setSettings(rateSettings(rate)), ComError::None);
        ctl<QComboBox>("Combo2")->setCurrentIndex(c.listIndex);
        forget();
        const QList<Chunk> reply = c.reply;
        comm.setResponder([reply](const QByteArray &written, const QString &) {
            return written == readBackFrame() ? reply : QList<Chunk>{};
        });
        ctl<QPushButton>("Command24")->click();
        EXPECT_EQ(writeRates(comm), c.probed);
        const QString found = c.listIndex == 4 ? at19200 : at9600;
        EXPECT_EQ(messages.texts(), QStringList{*c.message ? QString::fromUtf8(c.message) : found});
        EXPECT_EQ(comm.Settings(), rateSettings(rate));
        EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), c.listIndex);
        EXPECT_EQ(readSavefile("BTL.TXT"), c.file);
        EXPECT_FALSE(comm.PortOpen());
        // What came too late for this case is gone before the next one.
        clock.advance(1000);
        comm.InBufferCount();
    }
}

TEST_F(RateList, ReadBackOnAPortThatCannotOpen)
{
    comm.failOpen(1, 8005);
    ctl<QPushButton>("Command24")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM1已被其它程序占用")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_TRUE(choiceStartsBaudChange()) << "the read-back is over";
}

} // namespace
