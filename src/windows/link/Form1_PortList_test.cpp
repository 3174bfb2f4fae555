#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "testing/DeviceNameRecorder.h"
#include "testing/FakeSerialDevices.h"
#include "testing/LargeFiles.h"
#include "testing/fixtures/FormFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The port list below COM18: the serial devices present, then "其它设备…". Choosing one
// makes it a COM entry and then chooses that entry as the operator does.

namespace {

const auto adapter = &FakeSerialDevices::ftdiAdapter;

class PortList : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        writeSavefile("COM.TXT", "2");
        load();
        messages.clear();
        comm.opens = comm.closes = 0;
    }
    QComboBox *list() const { return ctl<QComboBox>("Combo1"); }
    QString portsPath() const { return home.filePath(QStringLiteral("ports.txt")); }
    void writePorts(const QByteArray &text) const
    {
        writeProgramFile(QStringLiteral("ports.txt"), text);
    }
    QByteArray ports() const { return readProgramFile(QStringLiteral("ports.txt")); }
    void dropDown() const
    {
        ctl<QPushButton>("Command11(0)")->click();
        list()->hidePopup();
    }
    QStringList entriesAfterCom18() const
    {
        QStringList texts;
        for (int i = 19; i < list()->count(); ++i)
            texts << list()->itemText(i);
        return texts;
    }
    // Drops the list down and chooses the entry with this text, as the operator does.
    void pick(const QString &text)
    {
        lineBefore = ctl<QLabel>("Label25")->text();
        dropDown();
        const int entry = list()->findText(text);
        ASSERT_GT(entry, 18) << text.toStdString();
        setListIndex(list(), entry);
    }
    void pickOther(const QString &typed)
    {
        names.answers = {typed};
        pick(QStringLiteral("其它设备…"));
    }
    // The port chosen as choosing COMn chooses it: tested, stored, on the status line.
    void expectChosen(int port) const
    {
        EXPECT_EQ(list()->currentIndex(), port);
        EXPECT_EQ(comm.CommPort(), port);
        EXPECT_EQ(comm.opens, 1);
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(readSavefile("COM.TXT"), QByteArray::number(port));
        EXPECT_EQ(ctl<QLabel>("Label25")->text(),
                  QStringLiteral("  串 口：COM%1  波特率：9600BPS").arg(port));
    }
    // Nothing chosen: the list, the port, COM.TXT and the status line as they were.
    void expectUnchanged() const
    {
        EXPECT_EQ(list()->currentIndex(), 2);
        EXPECT_EQ(comm.CommPort(), 2);
        EXPECT_EQ(comm.opens, 0);
        EXPECT_EQ(readSavefile("COM.TXT"), "2");
        EXPECT_EQ(ctl<QLabel>("Label25")->text(), lineBefore);
    }

    FakeSerialDevices present;
    DeviceNameRecorder names;
    QString lineBefore; // the status line before the last pick
};

TEST_F(PortList, EntriesAfterCom18)
{
    struct Case
    {
        QList<SerialDevice> devices;
        QStringList texts; // after COM18
        QStringList tips;
    };
    const SerialDevice ftdi = adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"));
    const SerialDevice bare{
        QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM0"), {}, {}, {}};
    const SerialDevice onlyMaker{QStringLiteral("/dev/ttyUSB1"),
                                 QStringLiteral("/dev/ttyUSB1"),
                                 {},
                                 QStringLiteral("Prolific"),
                                 {}};
    const QString other = QStringLiteral("其它设备…");
    const QString otherTip = QStringLiteral(
        "输入要打开的设备：完整路径、/dev 中的名称、/dev/serial/by-id 链接或网络地址");
    const QList<Case> cases = {
        {{}, {other}, {otherTip}},
        {{ftdi, bare, onlyMaker},
         {ftdi.name + QStringLiteral("  FT232R USB UART，制造商：FTDI，序列号：A10K1ABC"),
          QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1  制造商：Prolific"), other},
         {QStringLiteral("打开 ") + ftdi.name + QStringLiteral("，即 /dev/ttyUSB0"),
          QStringLiteral("打开 /dev/ttyACM0"), QStringLiteral("打开 /dev/ttyUSB1"), otherTip}},
        // Pulled out: gone at the next drop-down.
        {{bare},
         {QStringLiteral("/dev/ttyACM0"), other},
         {QStringLiteral("打开 /dev/ttyACM0"), otherTip}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.join(QLatin1Char('|')).toStdString());
        present.devices = c.devices;
        dropDown();
        EXPECT_EQ(entriesAfterCom18(), c.texts);
        for (int i = 0; i < c.tips.size(); ++i)
            EXPECT_EQ(list()->itemData(19 + i, Qt::ToolTipRole).toString(), c.tips[i]);
        // The entries before them stay as they are.
        EXPECT_EQ(list()->itemText(0), QStringLiteral("关闭"));
        EXPECT_EQ(list()->itemText(18), QStringLiteral("COM18"));
        EXPECT_EQ(list()->itemData(18, Qt::ToolTipRole).toString(),
                  QStringLiteral("打开 /dev/ttyS17"));
        EXPECT_EQ(list()->currentIndex(), 2);
    }
    EXPECT_EQ(present.reads, 3);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The dropped list is as wide as its longest entry beside its scroll bar, so a device's
// whole name and what the system says of it can be read, and never narrower than the
// button it drops from.
TEST_F(PortList, DroppedListShowsWholeEntries)
{
    const QPushButton *button = ctl<QPushButton>("Command11(0)");
    QAbstractItemView *view = list()->view();
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    for (const QList<SerialDevice> &devices :
         {QList<SerialDevice>{adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"))},
          QList<SerialDevice>{}}) {
        SCOPED_TRACE(devices.size());
        present.devices = devices;
        ctl<QPushButton>("Command11(0)")->click();
        const int dropped = view->window()->width();
        list()->hidePopup();
        int widest = 0;
        for (int i = 0; i < list()->count(); ++i)
            widest = qMax(widest, view->fontMetrics().horizontalAdvance(list()->itemText(i)));
        EXPECT_GE(dropped, widest + scrollBar);
        EXPECT_GE(dropped, button->width());
    }
}

// The system's list of the devices present is read while the button's 50 ms pause runs,
// not before it: a list that answers only once a pause has begun is read in time, and
// its device is among the entries when the click has returned.
TEST_F(PortList, DevicesReadWhileThePauseRuns)
{
    // The fixture's clock, which also tells a waiting thread when a pause begins.
    class PauseWatch : public Clock
    {
    public:
        explicit PauseWatch(Clock &clock) : m_clock(clock) { setClock(this); }
        ~PauseWatch() override { setClock(&m_clock); }
        quint32 tickCount() override { return m_clock.tickCount(); }
        void sleep(quint32 ms) override
        {
            {
                const std::lock_guard lock(m_mutex);
                m_pauses.push_back(ms);
            }
            m_begun.notify_all();
            m_clock.sleep(ms);
        }
        // The pauses begun, once there is one or after 5 s.
        std::vector<quint32> waitForPause()
        {
            std::unique_lock lock(m_mutex);
            m_begun.wait_for(lock, std::chrono::seconds(5), [this] { return !m_pauses.empty(); });
            return m_pauses;
        }

    private:
        Clock &m_clock;
        std::mutex m_mutex;
        std::condition_variable m_begun;
        std::vector<quint32> m_pauses;
    };
    class ListAnsweringInThePause : public FakeSerialDevices
    {
    public:
        explicit ListAnsweringInThePause(PauseWatch &watch) : m_watch(watch) {}
        QList<SerialDevice> presentDevices() override
        {
            pausesBegun = m_watch.waitForPause();
            return FakeSerialDevices::presentDevices();
        }
        std::vector<quint32> pausesBegun;

    private:
        PauseWatch &m_watch;
    };
    PauseWatch watch(clock);
    ListAnsweringInThePause slow(watch);
    const SerialDevice ftdi = adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"));
    slow.devices = {ftdi};
    const quint32 sleptBefore = clock.slept();
    dropDown();
    EXPECT_EQ(slow.pausesBegun, std::vector<quint32>{50});
    EXPECT_EQ(slow.reads, 1);
    EXPECT_EQ(clock.slept() - sleptBefore, 50u);
    EXPECT_TRUE(entriesAfterCom18().first().startsWith(ftdi.name));
}

TEST_F(PortList, PresentDeviceThatAnEntryOpens)
{
    const SerialDevice ftdi = adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"));
    present.devices = {ftdi};
    const QByteArray text = "COM4=/dev/ttyUSB0\n";
    writePorts(text);
    pick(ftdi.name + QStringLiteral("  FT232R USB UART，制造商：FTDI，序列号：A10K1ABC"));
    expectChosen(4);
    EXPECT_EQ(ports(), text);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PortList, NewDeviceWrittenForTheLowestFreeEntry)
{
    const SerialDevice ftdi = adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"));
    present.devices = {ftdi};
    const QByteArray text = "# bench PC\r\nCOM1=/dev/ttyUSB3\r\n\r\ncom2 = ttyUSB4";
    writePorts(text);
    pick(ftdi.name + QStringLiteral("  FT232R USB UART，制造商：FTDI，序列号：A10K1ABC"));
    expectChosen(3);
    EXPECT_EQ(ports(), text + "\r\nCOM3=" + ftdi.name.toUtf8() + "\r\n");
    EXPECT_TRUE(messages.shown.isEmpty());
    // The entry now tells where its device comes from.
    dropDown();
    EXPECT_EQ(list()->itemData(3, Qt::ToolTipRole).toString(),
              QStringLiteral("打开 ") + ftdi.name + QStringLiteral("（ports.txt）"));
}

TEST_F(PortList, AllEighteenTaken)
{
    // COM1 .. COM18 on adapters; the one of COM7 is pulled out.
    QByteArray text;
    for (int port = 1; port <= 18; ++port) {
        const SerialDevice device =
            adapter(QStringLiteral("A%1").arg(port), QStringLiteral("/dev/ttyUSB%1").arg(port));
        text += "COM" + QByteArray::number(port) + '=' + device.name.toUtf8() + '\n';
        if (port != 7)
            present.devices.append(device);
    }
    writePorts(text);
    const SerialDevice fresh{
        QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM0"), {}, {}, {}};
    present.devices.append(fresh);
    pick(QStringLiteral("/dev/ttyACM0"));
    expectChosen(7);
    EXPECT_EQ(ports(), text + "COM7=/dev/ttyACM0\n");
    EXPECT_TRUE(messages.shown.isEmpty());

    // All eighteen present: one message, nothing changes.
    writeSavefile("COM.TXT", "2");
    setListIndex(list(), 2);
    comm.opens = 0;
    writePorts(text);
    present.devices.insert(6, adapter(QStringLiteral("A7"), QStringLiteral("/dev/ttyUSB7")));
    pick(QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "COM1～COM18 全部已被使用（它们的设备都在线），无法为这个设备分配串口。")});
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(ports(), text);
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(readSavefile("COM.TXT"), "2");
}

TEST_F(PortList, MappingFileThatCannotBeWritten)
{
    present.devices = {adapter(QStringLiteral("A1"), QStringLiteral("/dev/ttyUSB0"))};
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("ports.txt"))); // a folder in its place
    pick(present.devices[0].name + QStringLiteral("  FT232R USB UART，制造商：FTDI，序列号：A1"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("端口映射文件无法写入：\r\n") + portsPath() +
                                          QStringLiteral("\r\n\r\n没有选择串口。"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    expectUnchanged();

    // Too large to be read whole: its bytes cannot be kept, so it is not written either.
    ASSERT_TRUE(QDir(home.path()).rmdir(QStringLiteral("ports.txt")));
    ASSERT_TRUE(makeSparseFile(portsPath(), "COM3=/dev/ttyUSB0\n", kSettingsFileBytes + 1));
    messages.clear();
    pick(present.devices[0].name + QStringLiteral("  FT232R USB UART，制造商：FTDI，序列号：A1"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("端口映射文件无法写入：")));
    EXPECT_EQ(QFileInfo(portsPath()).size(), kSettingsFileBytes + 1);
    expectUnchanged();
}

TEST_F(PortList, OtherDeviceTyped)
{
    struct Case
    {
        QString typed;
        QByteArray line; // written into ports.txt; empty: nothing written
        int port;        // 0: nothing chosen
        QStringList messages;
    };
    const QString pty = home.filePath(QStringLiteral("ttyBENCH"));
    const QList<Case> cases = {
        // A new ports.txt, with the program's CR LF line ends.
        {pty, "COM1=" + pty.toUtf8() + "\r\n", 1, {}},
        {QStringLiteral(" ttyUSB9 "), "COM1=/dev/ttyUSB9\r\n", 1, {}},
        {QStringLiteral("tcp://192.168.1.50:4001"), "COM1=tcp://192.168.1.50:4001\r\n", 1, {}},
        // A default device that is there already: its entry, nothing written.
        {QStringLiteral("ttyS4"), {}, 5, {}},
        {QString(), {}, 0, {}},
        {QStringLiteral("   "), {}, 0, {}},
        {QStringLiteral("/dev/tty\u0001USB0"),
         {},
         0,
         {QStringLiteral("设备名称中不能含有控制字符。")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QFile::remove(portsPath());
        writeSavefile("COM.TXT", "2");
        setListIndex(list(), 2);
        comm.opens = 0;
        messages.clear();
        names.asked.clear();
        pickOther(c.typed);
        ASSERT_EQ(names.asked.size(), 1);
        EXPECT_EQ(names.asked[0].title, QStringLiteral("其它设备"));
        EXPECT_EQ(names.asked[0].label,
                  QStringLiteral("设备名称（如 /dev/ttyUSB0、ttyUSB0、/dev/serial/by-id/… 或 "
                                 "tcp://192.168.1.50:4001）："));
        EXPECT_EQ(messages.texts(), c.messages);
        if (c.port == 0) {
            expectUnchanged();
        } else {
            expectChosen(c.port);
        }
        EXPECT_EQ(ports(), c.line.isEmpty() ? QByteArray("<missing>") : c.line);
    }
}

// The system's own list, once: this machine's /dev/ttyS0 is listed, and its entry is
// COM1.
class PortListOfTheSystem : public FormFixture
{
};

TEST_F(PortListOfTheSystem, Ttys0SelectsCom1)
{
    writeSavefile("COM.TXT", "2");
    load();
    messages.clear();
    comm.opens = 0;
    ctl<QPushButton>("Command11(0)")->click();
    ctl<QComboBox>("Combo1")->hidePopup();
    QComboBox *list = ctl<QComboBox>("Combo1");
    int entry = -1;
    for (int i = 19; i < list->count(); ++i)
        if (list->itemText(i) == QStringLiteral("/dev/ttyS0") ||
            list->itemText(i).startsWith(QStringLiteral("/dev/ttyS0 ")))
            entry = i;
    if (entry < 0)
        GTEST_SKIP() << "the system lists no /dev/ttyS0 here";
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("其它设备…"));
    setListIndex(list, entry);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("ports.txt"))));
}

} // namespace
