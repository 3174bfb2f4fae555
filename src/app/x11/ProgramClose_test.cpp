// The built program closed by the window manager's close request. Each start runs the
// executable in its own process on a private Xvfb server, with the simulated device on
// COM1, while a busy loop on every core keeps the machine loaded. The program sleeps in
// its own event loop; the close request (WM_DELETE_WINDOW, sent here as a window manager
// sends it) comes at a random moment 0.3 to 3 s after the main window maps: during the
// rest of start-up, a wait, the splash going away or the start-up timers. Every start
// must end within 5 s of its request, with the files that closing writes.
//
//   temvane_program_close_tests PROGRAM          the test
//   temvane_program_close_tests --spin SECONDS   one busy loop (the test starts them)
#include "TemvaneIdentity.h"
#include "testing/PrivateXServer.h"
#include "testing/SimDevice.h"
#include "testing/X11Watcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

QString g_program;    // the executable under test
QByteArray g_display; // the private X server, ":N"

constexpr int kStarts = 40;
constexpr int kEarliestCloseMs = 300;
constexpr int kLatestCloseMs = 3000;
constexpr int kEndWithinMs = 5000;
constexpr int kMapWithinMs = 30000;
constexpr int kSpinSeconds = 900; // a busy loop stops by itself after this at the latest

const char *const kClosingFiles[] = {"jz_char_cs.txt", "end_fs_mode.txt", "pic_char.txt"};

// One busy loop: spins until its time is up, or until the test that started it goes.
int spin(int seconds)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const time_t end = now.tv_sec + seconds;
    volatile unsigned long counter = 0;
    while (now.tv_sec < end) {
        for (int k = 0; k < 1000000; ++k)
            counter = counter + 1;
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    return 0;
}

// A busy loop on every core, each its own process, killed when the guard goes.
class BusyCores
{
public:
    BusyCores()
    {
        const int cores = qMax(1, QThread::idealThreadCount());
        for (int k = 0; k < cores; ++k) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(QCoreApplication::applicationFilePath());
            process->setArguments({QStringLiteral("--spin"), QString::number(kSpinSeconds)});
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
            process->start();
            if (process->waitForStarted(5000))
                m_loops.push_back(std::move(process));
        }
    }
    ~BusyCores()
    {
        for (auto &process : m_loops) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    int count() const { return int(m_loops.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

// The test's own connection to the X server: it watches the top-level windows map and
// sends the close requests a window manager sends.
class WindowManagerSide : public X11Watcher
{
public:
    WindowManagerSide() : X11Watcher(g_display)
    {
        if (!X11Watcher::ok())
            return;
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
    }

    bool ok() const { return X11Watcher::ok() && m_deleteWindow != XCB_ATOM_NONE; }

    // The window manager's close request, as the title bar's close button sends it.
    // Returns once the server has delivered it (false: it refused it). The request goes
    // over this connection, which stays open: a server drops the requests of a client
    // that hangs up before it has read them, which under load is often.
    bool sendClose(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t cookie =
            xcb_send_event_checked(connection(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char *>(&event));
        xcb_generic_error_t *error = xcb_request_check(connection(), cookie);
        std::free(error);
        return error == nullptr && !xcb_connection_has_error(connection());
    }

private:
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
};


} // namespace

TEST(ProgramCloseOnX11, EveryCloseRequestEndsTheProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    SimDevice sim(9600);
    ASSERT_TRUE(sim.isRunning()) << sim.error().toStdString();
    WindowManagerSide windowManager;
    ASSERT_TRUE(windowManager.ok());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(g_display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TEMVANE_HOME"), home.path());
    environment.insert(QStringLiteral("TEMVANE_COM1"), sim.slavePath());
    const QDir savefiles(QDir(home.path()).filePath(QStringLiteral("savefiles")));
    const QString log = QDir(home.path()).filePath(QStringLiteral("program.log"));

    BusyCores busy;
    std::printf("%d busy loops beside the program\n", busy.count());
    int lost = 0;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE(start);
        for (const char *file : kClosingFiles)
            QFile::remove(savefiles.filePath(QString::fromLatin1(file)));
        windowManager.forgetEvents();

        QProcess program;
        program.setProgram(g_program);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(log);
        program.start();
        ASSERT_TRUE(program.waitForStarted(10000));
        const xcb_window_t window =
            windowManager.waitForMap(QByteArray(TEMVANE_TITLE), kMapWithinMs);
        if (window == XCB_WINDOW_NONE) {
            program.kill();
            program.waitForFinished(3000);
            FAIL() << "the main window did not map\n" << logTail(log);
        }

        const int delay = QRandomGenerator::global()->bounded(kEarliestCloseMs, kLatestCloseMs + 1);
        QThread::msleep(ulong(delay));
        ASSERT_EQ(program.state(), QProcess::Running) << logTail(log);
        ASSERT_TRUE(windowManager.sendClose(window));
        QElapsedTimer sinceClose;
        sinceClose.start();
        if (!program.waitForFinished(kEndWithinMs)) {
            ++lost;
            // A second request tells a request held somewhere from a program that hangs.
            const bool secondEnded =
                windowManager.sendClose(window) && program.waitForFinished(2000);
            std::printf("start %d: the close %d ms after the map was lost; a second one %s\n",
                        start, delay, secondEnded ? "ended the program" : "did nothing either");
            if (!secondEnded) {
                program.kill();
                program.waitForFinished(3000);
            }
            ADD_FAILURE() << "the close " << delay << " ms after the map did not end the program\n"
                          << logTail(log);
            continue;
        }
        const qint64 endedAfter = sinceClose.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << logTail(log);
        for (const char *file : kClosingFiles) {
            EXPECT_TRUE(savefiles.exists(QString::fromLatin1(file)))
                << file << " (close " << delay << " ms after the map, ended in " << endedAfter
                << " ms)";
        }
    }
    std::printf("%d of %d closes lost\n", lost, kStarts);
    EXPECT_EQ(lost, 0);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--spin") == 0)
        return spin(std::atoi(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    g_program = QString::fromLocal8Bit(argv[1]);

    // A private X server; without one there is nothing to test here.
    PrivateXServer server;
    if (const auto code = server.exitCodeWithout("the close test of the program is skipped"))
        return *code;
    g_display = server.display();
    return RUN_ALL_TESTS();
}
