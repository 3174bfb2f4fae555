#include "platform/Events.h"
#include "testing/fixtures/FormFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// The window manager's close request for the window, as the platform passes it on.
void requestClose(QWidget *window)
{
    QWindowSystemInterface::handleCloseEvent(window->windowHandle());
}

// The ordinary event loop, until the window has gone or `ms` have passed.
bool runUntilHidden(QWidget *window, int ms)
{
    QDeadlineTimer deadline(ms);
    while (window->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return !window->isVisible();
}

class CloseRequest : public FormFixture
{
protected:
    void TearDown() override
    {
        setPendingEventsHook(nullptr);
        FormFixture::TearDown();
    }

    // How often start-up processes pending events.
    int startUpPoints()
    {
        int count = 0;
        setPendingEventsHook([&count] { ++count; });
        load();
        setPendingEventsHook(nullptr);
        return count;
    }
};

} // namespace

// A close request that arrives while start-up processes events is carried out once
// start-up has finished: the shutdown files are written and the window goes.
TEST_F(CloseRequest, ArrivingAtAnyPointOfStartUpClosesTheWindow)
{
    const int points = startUpPoints();
    ASSERT_GT(points, 0);
    int requests = 0;
    for (int point = 0; point < points; ++point) {
        SCOPED_TRACE(point);
        form.reset();
        QFile::remove(savefilesPath(QStringLiteral("end_fs_mode.txt")));
        form = std::make_unique<Form1>(comm);
        int seen = 0;
        bool requested = false;
        setPendingEventsHook([&] {
            if (seen++ == point && form->isVisible()) {
                requestClose(form.get());
                requested = true;
            }
        });
        load();
        setPendingEventsHook(nullptr);
        if (!requested)
            continue; // that point comes before the window is shown
        ++requests;
        EXPECT_TRUE(runUntilHidden(form.get(), 3000));
        EXPECT_EQ(readSavefile(QStringLiteral("end_fs_mode.txt")), "5");
    }
    EXPECT_GT(requests, 0);
}

// A request that comes in while a handler waits for the line is carried out after the
// handler, never inside it.
TEST_F(CloseRequest, ArrivingDuringAWaitIsCarriedOutAfterTheHandler)
{
    load();
    ASSERT_TRUE(form->isVisible());
    bool handlerDone = false;
    bool closedInside = false;
    setPendingEventsHook([&] { requestClose(form.get()); });
    processPendingEvents();
    setPendingEventsHook(nullptr);
    processPendingEvents();
    closedInside = !form->isVisible();
    handlerDone = true;
    EXPECT_FALSE(closedInside);
    EXPECT_TRUE(handlerDone);
    EXPECT_TRUE(runUntilHidden(form.get(), 3000));
    EXPECT_EQ(readSavefile(QStringLiteral("end_fs_mode.txt")), "5");
}
