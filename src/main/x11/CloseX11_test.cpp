// The close request of the window manager on the real X11 platform, under a private
// Xvfb server. The program runs without a window manager, so the test sends the
// requests itself, as a window manager does (WM_DELETE_WINDOW).
#include "main/Form1.h"
#include "platform/CloseRequests.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/QtSerialControl.h"
#include "testing/SimDevice.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// How long a close may take before the test calls the program hung: a bound that a busy
// machine does not reach, and that costs nothing when the window goes.
constexpr int kClosedWithinMs = 60000;

bool runUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

class CloseOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("TEMVANE_HOME", home.path().toUtf8());
        sim = std::make_unique<SimDevice>(9600);
        ASSERT_TRUE(sim->isRunning());
        qputenv("TEMVANE_COM1", sim->slavePath().toLocal8Bit());
    }
    void TearDown() override
    {
        setPendingEventsHook(nullptr);
        form.reset();
        comm.reset();
        sim.reset();
        qunsetenv("TEMVANE_COM1");
        qunsetenv("TEMVANE_HOME");
    }

    // The program's own window on the real serial backend, started up.
    void start()
    {
        form.reset();
        comm = std::make_unique<QtSerialControl>();
        form = std::make_unique<Form1>(*comm);
        form->Form_Load();
        ASSERT_TRUE(form->isVisible());
    }
    CloseRequests *requests() const { return form->findChild<CloseRequests *>(); }
    bool closed() const { return !form->isVisible(); }
    bool shutdownWritten() const
    {
        return QFile::exists(
            QDir(home.path()).filePath(QStringLiteral("savefiles/end_fs_mode.txt")));
    }

    QTemporaryDir home;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<QtSerialControl> comm;
    std::unique_ptr<Form1> form;
};

} // namespace

// A request that comes while a handler processes events waits for the handler, then
// closes the window.
TEST_F(CloseOnX11, RequestDuringAWaitClosesAfterTheHandler)
{
    start();
    ASSERT_TRUE(requests()->sendRequest());
    QThread::msleep(50); // the request is on its way back from the server
    processPendingEvents();
    processPendingEvents();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(runUntil([this] { return closed(); }, kClosedWithinMs));
    EXPECT_TRUE(shutdownWritten());
}

// A request while a modal box is up is carried out once the box has gone.
TEST_F(CloseOnX11, RequestDuringAModalBoxClosesAfterTheBox)
{
    start();
    bool boxSeen = false;
    QTimer::singleShot(300, [&] {
        QWidget *box = QApplication::activeModalWidget();
        boxSeen = box != nullptr;
        requests()->sendRequest();
        QTimer::singleShot(300, [box] {
            if (auto *message = qobject_cast<QMessageBox *>(box))
                message->done(0);
        });
    });
    MsgBox(QStringLiteral("通信错误！"));
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(closed());
    EXPECT_TRUE(runUntil([this] { return closed(); }, kClosedWithinMs));
    EXPECT_TRUE(shutdownWritten());
}

// Starts and closes in a row, the request at a random moment of the first second
// (start-up, the port test, the rate list's timer): each ends with the window gone.
TEST_F(CloseOnX11, EveryCloseEndsTheWindow)
{
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(QDir(home.path()).filePath(QStringLiteral("savefiles/end_fs_mode.txt")));
        start();
        const int delay = QRandomGenerator::global()->bounded(0, 2500);
        QTimer::singleShot(delay, form.get(), [this] { requests()->sendRequest(); });
        EXPECT_TRUE(runUntil([this] { return closed(); }, delay + kClosedWithinMs));
        EXPECT_TRUE(shutdownWritten());
    }
}
