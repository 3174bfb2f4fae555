// The built program at the end of a session: SIGTERM, SIGHUP and SIGINT close it as its
// close button does, and end it at once at a box or during an operation. Each start runs
// the executable in its own process on a private Xvfb server, with the simulated device
// on COM1 (behind ser2net for the font library download, or a COM1 that cannot be
// opened, for the box that says so). The operator's typing and clicks come through the
// X server's XTEST extension, as from a keyboard and a mouse: a click into the
// picture-text box, Ctrl+A, the text; a click on a button, a file name and Return.
// Also what a network server sees of such an end, the box of a server that says
// nothing, timed from the click as the operator sees it, and a server that floods the line
// during a reply wait, with the program's memory.
//
//   temvane_session_end_tests PROGRAM
#include "TemvaneIdentity.h"
#include "platform/TextFile.h"
#include "testing/HeldBack.h"
#include "testing/Loopback.h"
#include "testing/PlainServer.h"
#include "testing/PrivateXServer.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"
#include "testing/X11Watcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

QString g_program;    // the executable under test
QByteArray g_display; // the private X server, ":N"
qint64 g_xServerPid = 0; // its process

constexpr int kMapWithinMs = 30000;
constexpr int kEndWithinMs = 10000;

// The picture-text box RichTextBox4 in the main window, in pixels (its designer place
// in twips at 15 twips a pixel): beyond the right edge of the window as it starts, so
// the test widens the window first, as an operator drags its edge.
constexpr int kBoxX = 12600 / 15 + 20;
constexpr int kBoxY = 1920 / 15 + 8;
constexpr int kWideWindow = 1200;
// The middle of the button "下载字库" (Command18), also beyond the right edge.
constexpr int kZkButtonX = (13200 + 1095 / 2) / 15;
constexpr int kZkButtonY = (4320 + 375 / 2) / 15;
// The middle of the button "清屏" (Command38).
constexpr int kClearScreenX = (10200 + 735 / 2) / 15;
constexpr int kClearScreenY = (120 + 495 / 2) / 15;

// The test's own connection to the X server: it sees the program's windows map, widens
// the main window and types as the keyboard and the mouse do.
class Desktop : public X11Watcher
{
public:
    Desktop() : X11Watcher(g_display)
    {
        if (!X11Watcher::ok())
            return;
        loadKeyboard(xcb_get_setup(connection()));
        const auto cookie = xcb_test_get_version(connection(), 2, 2);
        xcb_test_get_version_reply_t *version =
            xcb_test_get_version_reply(connection(), cookie, nullptr);
        m_xtest = version != nullptr;
        std::free(version);
    }
    ~Desktop() { std::free(m_keyboard); }

    bool ok() const { return X11Watcher::ok() && m_xtest && m_keyboard; }

    // Widens the window, as dragging its edge does, and gives it the keyboard.
    void widen(xcb_window_t window, int width)
    {
        const std::uint32_t value = std::uint32_t(width);
        xcb_configure_window(connection(), window, XCB_CONFIG_WINDOW_WIDTH, &value);
        xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        sync();
    }

    // A click of the left button at (x, y) in the window.
    void click(xcb_window_t window, int x, int y)
    {
        const auto cookie = xcb_translate_coordinates(connection(), window, root(),
                                                      std::int16_t(x), std::int16_t(y));
        xcb_translate_coordinates_reply_t *place =
            xcb_translate_coordinates_reply(connection(), cookie, nullptr);
        if (!place)
            return;
        fake(XCB_MOTION_NOTIFY, 0, place->dst_x, place->dst_y);
        std::free(place);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        sync();
    }

    // Ctrl+A, then `text` (lower-case letters, digits and spaces) key by key.
    void selectAllAndType(const char *text)
    {
        const xcb_keycode_t control = keycode(0xffe3); // Control_L
        fake(XCB_KEY_PRESS, control);
        tap(keycode('a'));
        fake(XCB_KEY_RELEASE, control);
        for (const char *c = text; *c; ++c)
            tap(keycode(std::uint32_t(static_cast<unsigned char>(*c))));
        sync();
    }

    // Gives `window` the keyboard, types `text` (lower-case letters, digits, dots) key by
    // key and presses Return, as into a file dialog's name box.
    void typeLine(xcb_window_t window, const char *text)
    {
        xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        for (const char *c = text; *c; ++c)
            tap(keycode(std::uint32_t(static_cast<unsigned char>(*c))));
        QThread::msleep(300); // the dialog's completer has caught up
        tap(keycode(0xff0d)); // Return
        sync();
    }

private:
    void tap(xcb_keycode_t key)
    {
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        sync();
        QThread::msleep(20);
    }

    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
    {
        xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? root() : xcb_window_t(XCB_WINDOW_NONE), x,
                            y, 0);
    }

    void loadKeyboard(const xcb_setup_t *setup)
    {
        m_minKeycode = setup->min_keycode;
        const auto cookie = xcb_get_keyboard_mapping(
            connection(), m_minKeycode, std::uint8_t(setup->max_keycode - m_minKeycode + 1));
        m_keyboard = xcb_get_keyboard_mapping_reply(connection(), cookie, nullptr);
    }

    // The key whose first symbol is `keysym`.
    xcb_keycode_t keycode(std::uint32_t keysym) const
    {
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(m_keyboard);
        const int perKey = m_keyboard->keysyms_per_keycode;
        const int count = xcb_get_keyboard_mapping_keysyms_length(m_keyboard);
        for (int i = 0; i + perKey <= count; i += perKey)
            if (symbols[i] == keysym)
                return xcb_keycode_t(m_minKeycode + i / perKey);
        return 0;
    }

    xcb_get_keyboard_mapping_reply_t *m_keyboard = nullptr;
    xcb_keycode_t m_minKeycode = 0;
    bool m_xtest = false;
};

// One start of the program in a fresh program folder.
class SessionEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(desktop.ok()) << "no X server with XTEST";
        ASSERT_TRUE(sim.isRunning()) << sim.error().toStdString();
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("savefiles")));
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(3000);
        }
    }

    // Starts the program with COM1 at `com1` (the simulated device unless given) and
    // returns its main window once mapped, or the first window titled `title`. Start-up
    // still runs then (it maps the window before its last steps).
    xcb_window_t start(const QString &com1 = QString(), const char *title = TEMVANE_TITLE,
                       const QStringList &arguments = {})
    {
        if (!launch(com1, arguments))
            return XCB_WINDOW_NONE;
        return desktop.waitForMap(QByteArray(title), kMapWithinMs);
    }

    bool launch(const QString &com1 = QString(), const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(g_display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("TEMVANE_HOME"), home.path());
        environment.insert(QStringLiteral("TEMVANE_COM1"), com1.isEmpty() ? sim.slavePath() : com1);
        desktop.forgetEvents();
        m_closesBefore = sim.closes();
        // Qt's own file dialog, whatever desktop the test runs under.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"})
            environment.remove(QString::fromLatin1(name));
        program.setProgram(g_program);
        program.setArguments(arguments);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(log);
        program.start();
        return program.waitForStarted(10000);
    }

    // Whether `signalNumber` is in the program's signal set `field` of /proc (SigCgt:
    // caught by a handler; SigPnd, ShdPnd: pending).
    bool inSignalSet(const char *field, int signalNumber) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray prefix = QByteArray(field) + ':';
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(prefix)) {
                const quint64 mask = line.mid(prefix.size()).trimmed().toULongLong(nullptr, 16);
                return (mask >> (signalNumber - 1)) & 1;
            }
        }
        return false;
    }

    // Waits until `condition` holds, at most `ms`.
    template <typename Condition> static bool waitUntil(Condition condition, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(200);
        }
        return true;
    }

    // Waits until start-up has run to its end: its last step opens and closes COM1 once,
    // as a test, which the device sees (through the server, when COM1 is one).
    void waitForStartUp()
    {
        ASSERT_TRUE(sim.waitForCloses(m_closesBefore + 1)) << logTail(log);
    }

    // Waits until the program has handled what the server sent it so far (the new size,
    // the click, the keys), as its answer to a ping shows.
    void waitForCatchUp(xcb_window_t window)
    {
        ASSERT_TRUE(desktop.waitForCatchUp(window, kMapWithinMs)) << logTail(log);
    }

    // The count of the time the machine keeps the program, the X server and this test from
    // a processor, from now: a bound in real time from a click to what the program shows
    // allows for it, as that time is the machine's, not the program's.
    HeldBack heldBackFromNow() const
    {
        return HeldBack({HeldBack::mainThreadOf(program.processId()),
                         HeldBack::mainThreadOf(g_xServerPid), HeldBack::thisThread()});
    }

    // Starts the program with COM1 the device by ports.txt, so that a test can name
    // another COM1 there for its click, and returns its main window once start-up is over
    // and the window is wide enough for the buttons beyond its right edge.
    xcb_window_t startWideOnTheDevice()
    {
        writePorts(sim.slavePath());
        const xcb_window_t window = start(QStringLiteral(" ")); // COM1 from ports.txt
        if (window == XCB_WINDOW_NONE || !sim.waitForCloses(m_closesBefore + 1))
            return XCB_WINDOW_NONE;
        desktop.widen(window, kWideWindow);
        if (!desktop.waitForCatchUp(window, kMapWithinMs))
            return XCB_WINDOW_NONE;
        return window;
    }

    // Clicks the window at (x, y) and waits for the box the click brings: how long after
    // the click it was mapped, and how long the machine held the program, the X server and
    // this test back meanwhile.
    struct TimedBox
    {
        xcb_window_t box = XCB_WINDOW_NONE;
        qint64 ms = 0;
        qint64 heldMs = 0;
    };
    TimedBox clickForBox(xcb_window_t window, int x, int y)
    {
        const HeldBack heldBack = heldBackFromNow();
        desktop.click(window, x, y);
        QElapsedTimer clicked;
        clicked.start();
        TimedBox timed;
        timed.box = desktop.waitForMapOtherThan(window, 20000);
        timed.ms = clicked.elapsed();
        timed.heldMs = heldBack.ms();
        std::printf("the box %lld ms after the click, held back %lld ms\n",
                    static_cast<long long>(timed.ms), static_cast<long long>(timed.heldMs));
        return timed;
    }

    // Types `text` into the picture-text box of the main window.
    void typePictureText(xcb_window_t window, const char *text)
    {
        desktop.widen(window, kWideWindow);
        waitForCatchUp(window); // the program lays out the wider window
        desktop.click(window, kBoxX, kBoxY);
        waitForCatchUp(window);
        desktop.selectAllAndType(text);
        waitForCatchUp(window); // the program has taken the keys in
    }

    void signal(int signalNumber) { ::kill(pid_t(program.processId()), signalNumber); }

    // The font library blocks the simulated device has taken whole.
    int blocksTaken() const
    {
        int blocks = 0;
        for (const SimDevice::Request &request : sim.requests())
            blocks += request.family == SimDevice::Family::Data;
        return blocks;
    }

    // What the close writes: the picture text as `picChar`, the static caption parameters
    // and the send mode as start-up set them.
    void expectClosingFiles(const QByteArray &picChar) const
    {
        EXPECT_EQ(savefile("pic_char.txt"), picChar);
        EXPECT_EQ(savefile("jz_char_cs.txt"), QByteArray("5\r\n5\r\n150\r\n0\r\n6"));
        EXPECT_EQ(savefile("end_fs_mode.txt"), QByteArray("5"));
    }

    // COM1's device in the program folder's ports.txt, read again at each open.
    void writePorts(const QString &com1) const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("ports.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("COM1=" + com1.toUtf8() + "\n");
    }

    // Clicks "下载字库" and chooses the font library file zk.bin (208,896 bytes) in its
    // dialog.
    void startFontLibraryDownload(xcb_window_t window)
    {
        QFile library(QDir(home.path()).filePath(QStringLiteral("zk.bin")));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        ASSERT_EQ(library.write(QByteArray(208896, '\x11')), 208896);
        library.close();
        desktop.widen(window, kWideWindow);
        waitForCatchUp(window);
        desktop.click(window, kZkButtonX, kZkButtonY);
        const xcb_window_t dialog = desktop.waitForMapOtherThan(window, kMapWithinMs);
        ASSERT_NE(dialog, XCB_WINDOW_NONE) << logTail(log);
        waitForCatchUp(dialog);
        desktop.typeLine(dialog, "zk.bin");
    }

    QByteArray savefile(const char *name) const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void writeSavefile(const char *name, const QByteArray &bytes) const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir home;
    Desktop desktop;
    SimDevice sim{9600};
    QProcess program;
    const QString log = QDir(home.path()).filePath(QStringLiteral("program.log"));

private:
    int m_closesBefore = 0; // the device's count of closes when the program started
};

TEST_F(SessionEnd, EachSignalClosesAsTheWindowDoesAfterATypedPictureText)
{
    const struct
    {
        int number;
        const char *text;
    } cases[] = {{SIGTERM, "term 1"}, {SIGHUP, "hup 2"}, {SIGINT, "int 3"}};
    for (const auto &s : cases) {
        SCOPED_TRACE(s.text);
        for (const char *file : {"pic_char.txt", "jz_char_cs.txt", "end_fs_mode.txt"})
            QFile::remove(QDir(home.path()).filePath(QStringLiteral("savefiles/") + file));
        const xcb_window_t window = start();
        ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
        waitForStartUp();
        typePictureText(window, s.text);
        signal(s.number);
        ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << logTail(log);
        EXPECT_EQ(program.exitCode(), 0) << logTail(log);
        expectClosingFiles(QByteArray(s.text));
    }
}

// The font library download at 9600 over a network port (ser2net with RFC 2217 before
// the paced simulated device), 51 blocks of 4096 bytes, some 220 s of line time: a
// signal in its middle leaves it at its next wait. The close's files are written, the
// port is closed (the line log's last line), and the program ends within 3 s.
TEST_F(SessionEnd, ASignalDuringTheFontLibraryDownloadEndsItAtOnce)
{
    sim.setPaced(true);
    Ser2Net server(sim.slavePath(), Ser2Net::Mode::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    QFile library(QDir(home.path()).filePath(QStringLiteral("zk.bin")));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    ASSERT_EQ(library.write(QByteArray(208896, '\x11')), 208896);
    library.close();
    const QString lineLog = QDir(home.path()).filePath(QStringLiteral("line.log"));
    const xcb_window_t window =
        start(server.address(), TEMVANE_TITLE, {QStringLiteral("--log"), lineLog});
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    waitForStartUp();
    // "下载字库", beyond the right edge of the window as it starts, and its file dialog.
    desktop.widen(window, kWideWindow);
    waitForCatchUp(window);
    desktop.click(window, kZkButtonX, kZkButtonY);
    const xcb_window_t dialog = desktop.waitForMapOtherThan(window, kMapWithinMs);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << logTail(log);
    waitForCatchUp(dialog);
    desktop.typeLine(dialog, "zk.bin");
    // Two blocks taken, the third on its way.
    ASSERT_TRUE(waitUntil([this] { return blocksTaken() >= 2; }, 30000)) << logTail(log);
    QThread::msleep(1000);
    QElapsedTimer ending;
    ending.start();
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    const qint64 endedMs = ending.elapsed();
    std::printf("the program ended %lld ms after SIGTERM\n", static_cast<long long>(endedMs));
    EXPECT_LT(endedMs, 3000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << logTail(log);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    expectClosingFiles(encodeCp936(QStringLiteral("在这里输入图文字符信息")));
    EXPECT_LE(blocksTaken(), 3);
    QFile logged(lineLog);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = logged.readAll().trimmed().split('\n');
    EXPECT_TRUE(lines.last().endsWith(" " + server.address().toUtf8() + " CLOSE"))
        << lines.last().left(200).toStdString();
}

// The same download over the tests' own RFC 2217 server, which takes the first 1000
// bytes of the connection and then, its serial side held up, reads nothing for 5 s: a
// signal in that while ends the program, and what it still had to send (most of the
// first block) never reaches the server, also once the server reads again.
TEST_F(SessionEnd, ASignalDuringANetworkDownloadSendsNothingMore)
{
    sim.setPaced(true);
    Rfc2217Server server(sim.slavePath(), {.stopReadingAfter = 1000, .readAgainAfterMs = 5000});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const xcb_window_t window = start(server.address());
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    waitForStartUp();
    const qint64 before = server.bytesReceived();
    startFontLibraryDownload(window);
    ASSERT_TRUE(waitUntil([&] { return server.bytesReceived() >= before + 1000; }, 30000))
        << logTail(log);
    QThread::msleep(300);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    const qint64 atEnd = server.bytesReceived();
    QThread::msleep(5000 + 1000); // the server reads again
    EXPECT_EQ(server.bytesReceived(), atEnd) << "bytes reached the server after the end";
}

// A server that takes the connection and never says a word (rfc2217://): the box that
// says so comes within 6.5 s of the click on "清屏", as the program gives its open up at
// 6.2 s and drops the connection at once. COM1 is the device at start-up, the server
// after it.
TEST_F(SessionEnd, ASilentServersBoxComesWithinItsBoundOfTheClick)
{
    Loopback::QuietListener silent;
    ASSERT_NE(silent.port(), 0);
    const xcb_window_t window = startWideOnTheDevice();
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    writePorts(QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.port()));
    const TimedBox timed = clickForBox(window, kClearScreenX, kClearScreenY);
    ASSERT_NE(timed.box, XCB_WINDOW_NONE) << logTail(log);
    EXPECT_GE(timed.ms, 6000);
    EXPECT_LT(timed.ms, 6500 + timed.heldMs);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
}

// Servers that send 400 MB once "清屏" has gone to the device: over tcp:// (a raw server
// with nothing behind it) and rfc2217:// (the tests' own, in front of the device). The box
// comes once the reply wait (1000 ms) is over, within 1.5 s of the click, and the program
// never holds more than 150 MB: it keeps 4 MiB of what came and drops the rest.
TEST_F(SessionEnd, AFloodDuringAReplyWaitNeitherHoldsTheBoxNorGrowsTheProgram)
{
    constexpr qint64 kFlood = 400LL * 1024 * 1024;
    constexpr qint64 kMostMemory = 150LL * 1024 * 1024;
    const QByteArray request = QByteArray::fromHex("5a5b60ff9e");
    PlainServer raw({.floodAfter = request, .floodBytes = kFlood});
    ASSERT_TRUE(raw.start());
    Rfc2217Server own(sim.slavePath(), {.floodAfter = request, .floodBytes = kFlood});
    ASSERT_TRUE(own.start()) << own.error().toStdString();
    const xcb_window_t window = startWideOnTheDevice();
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    for (const QString &server : {raw.address(), own.address()}) {
        SCOPED_TRACE(server.toStdString());
        writePorts(server);
        desktop.forgetEvents();
        const TimedBox timed = clickForBox(window, kClearScreenX, kClearScreenY);
        ASSERT_NE(timed.box, XCB_WINDOW_NONE) << logTail(log);
        EXPECT_LT(timed.ms, 1500 + timed.heldMs);
        waitForCatchUp(timed.box); // the box's own event loop runs
        desktop.typeLine(timed.box, ""); // Return: the box's OK
        waitForCatchUp(window);           // the box is gone
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    qint64 peak = -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    std::printf("the program's peak memory %lld MB\n", static_cast<long long>(peak >> 20));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMostMemory);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
}

TEST_F(SessionEnd, SignalsIgnoredAtStartStayIgnored)
{
    // Started with nohup, or as a background job: SIGHUP and SIGINT are ignored, and stay
    // so. SIGPIPE and SIGXFSZ are set aside whatever the program opens.
    program.setChildProcessModifier([] {
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
    });
    const xcb_window_t window = start();
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    waitForStartUp();
    for (const int s : {SIGHUP, SIGINT, SIGPIPE, SIGXFSZ}) {
        EXPECT_TRUE(inSignalSet("SigIgn", s)) << s;
        EXPECT_FALSE(inSignalSet("SigCgt", s)) << s;
    }
    EXPECT_TRUE(inSignalSet("SigCgt", SIGTERM));
    typePictureText(window, "nohup 4");
    signal(SIGHUP);
    signal(SIGINT);
    EXPECT_FALSE(program.waitForFinished(3000)) << logTail(log);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << logTail(log);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    expectClosingFiles(QByteArray("nohup 4"));
}

TEST_F(SessionEnd, ASignalDuringStartUpWaitsForItsEnd)
{
    // At the map, start-up is still running (it waits for the port, shows the window
    // again): the close comes once it is over, and writes what the close writes.
    ASSERT_NE(start(), XCB_WINDOW_NONE) << logTail(log);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    expectClosingFiles(encodeCp936(QStringLiteral("在这里输入图文字符信息")));
}

TEST_F(SessionEnd, AModalBoxLeftOpenDoesNotKeepTheProgram)
{
    // The start-up test of a COM1 that cannot be opened ends in a box; nobody answers it.
    const QString missing = QDir(home.path()).filePath(QStringLiteral("no-such-device"));
    const xcb_window_t window = start(missing);
    ASSERT_NE(window, XCB_WINDOW_NONE) << logTail(log);
    const xcb_window_t box = desktop.waitForMapOtherThan(window, kMapWithinMs);
    ASSERT_NE(box, XCB_WINDOW_NONE) << logTail(log);
    waitForCatchUp(box); // the box's own event loop runs
    ASSERT_EQ(program.state(), QProcess::Running);
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    // Start-up was over: the close's writes happened.
    expectClosingFiles(encodeCp936(QStringLiteral("在这里输入图文字符信息")));
}

TEST_F(SessionEnd, ABoxOfStartUpEndsTheProgramWithTheFilesAsTheyWere)
{
    // pic_char.TXT too large to be read: start-up stops at the box that says so. The
    // settings are not all read yet, so nothing is written over them.
    QByteArray picChar(256 * 1024 + 1, 'p');
    writeSavefile("pic_char.TXT", picChar);
    writeSavefile("jz_char_cs.txt", "16\r\n860\r\n150\r\n0\r\n-1");
    const xcb_window_t box = start(QString(), "警告！");
    ASSERT_NE(box, XCB_WINDOW_NONE) << logTail(log);
    waitForCatchUp(box); // the box's own event loop runs
    signal(SIGHUP);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << logTail(log);
    EXPECT_EQ(savefile("pic_char.TXT"), picChar);
    EXPECT_EQ(savefile("jz_char_cs.txt"), QByteArray("16\r\n860\r\n150\r\n0\r\n-1"));
    EXPECT_EQ(savefile("end_fs_mode.txt"), QByteArray("(none)"));
}

TEST_F(SessionEnd, ASecondSignalEndsTheCloseAtOnce)
{
    // A signal early in start-up: its close waits for start-up's end. A second signal,
    // once the program has taken the first, does not wait.
    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitUntil([this] { return inSignalSet("SigCgt", SIGTERM); }, 20000)) << logTail(log);
    signal(SIGTERM);
    ASSERT_TRUE(waitUntil(
        [this] { return !inSignalSet("SigPnd", SIGTERM) && !inSignalSet("ShdPnd", SIGTERM); },
        5000));
    ASSERT_EQ(program.state(), QProcess::Running);
    signal(SIGINT);
    ASSERT_TRUE(program.waitForFinished(kEndWithinMs)) << logTail(log);
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << logTail(log);
    EXPECT_EQ(program.exitCode(), SIGINT);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    g_program = QString::fromLocal8Bit(argv[1]);

    // A private X server; without one there is nothing to test here.
    PrivateXServer server;
    if (const auto code = server.exitCodeWithout("the session end test of the program is skipped"))
        return *code;
    g_display = server.display();
    g_xServerPid = server.processId();
    return RUN_ALL_TESTS();
}
