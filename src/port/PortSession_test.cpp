#include "port/PortSession.h"

#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct PortSessionGuard : ComLinkFixture
{
    // A sequence with an early exit: the port is closed on both paths.
    bool sequence(bool leaveEarly)
    {
        PortSession port{PortAccess(link)};
        if (!port.isOpen())
            return false;
        EXPECT_TRUE(comm.PortOpen());
        if (leaveEarly)
            return false;
        link.write("?");
        return true;
    }
};

TEST_F(PortSessionGuard, OpensWhenMadeAndClosesWhenGone)
{
    {
        PortSession port{PortAccess(link)};
        EXPECT_TRUE(port.isOpen());
        EXPECT_TRUE(comm.PortOpen());
        EXPECT_EQ(comm.opens, 1);
        EXPECT_EQ(clock.slept(), 5u); // Open_Com's pause
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u); // Close_Com: 100 ms before, 5 ms after
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PortSessionGuard, ClosesOnTheEarlyExitAndAtTheEnd)
{
    EXPECT_FALSE(sequence(true));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
    EXPECT_TRUE(comm.writes.isEmpty());

    EXPECT_TRUE(sequence(false));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.opens, 2);
    EXPECT_EQ(comm.closes, 2);
    EXPECT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(clock.slept(), 2 * (5u + 105u));
}

TEST_F(PortSessionGuard, AnOpenPortIsLeftAsItIsAndClosedAtTheEnd)
{
    ASSERT_EQ(comm.setPortOpen(true), 0);
    {
        PortSession port{PortAccess(link)};
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(comm.opens, 1);
        EXPECT_EQ(clock.slept(), 0u); // no open, no pause
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 105u);
}

TEST_F(PortSessionGuard, NothingIsClosedWhenTheOpenFailed)
{
    comm.failOpen(1, 8002);
    EXPECT_FALSE(sequence(false));
    EXPECT_EQ(errors, QList<int>{8002}); // shown by Open_Com
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(comm.closes, 0);
    EXPECT_EQ(clock.slept(), 0u); // neither Open_Com's pause nor Close_Com's
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(PortSessionGuard, CloseNowThenNothingAtTheEnd)
{
    {
        PortSession port{PortAccess(link)};
        port.close();
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(comm.closes, 1);
        EXPECT_EQ(clock.slept(), 5u + 105u);
        port.close(); // already closed: no second pause
        EXPECT_EQ(clock.slept(), 5u + 105u);
    }
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u);
}

TEST_F(PortSessionGuard, ReopenAfterCloseIsClosedAgainAtTheEnd)
{
    {
        PortSession port{PortAccess(link)};
        port.close();
        ASSERT_EQ(comm.setSettings(QStringLiteral("19200,N,8,1")), 0);
        port.reopen();
        EXPECT_TRUE(port.isOpen());
        EXPECT_TRUE(comm.PortOpen());
        EXPECT_EQ(comm.opens, 2);
        EXPECT_EQ(clock.slept(), 5u + 105u + 5u);
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 2);
    EXPECT_EQ(clock.slept(), 2 * (5u + 105u));
}

TEST_F(PortSessionGuard, AFailedReopenLeavesNothingToClose)
{
    {
        PortSession port{PortAccess(link)};
        port.close();
        comm.failOpen(1, 8005);
        port.reopen();
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(errors, QList<int>{8005});
    }
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u);
}

TEST_F(PortSessionGuard, AFailedReopenIsClosedAtTheEndWhenAskedTo)
{
    {
        PortSession port{PortAccess(link)};
        port.close();
        comm.failOpen(1, 8005);
        port.reopen(PortSession::AtEnd::CloseAlways);
        EXPECT_TRUE(port.isOpen()) << "the guard will close it";
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(errors, QList<int>{8005});
        EXPECT_EQ(clock.slept(), 5u + 105u);
    }
    // Close_Com at the end, with its pauses, on the port that stayed closed.
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 2 * 105u);
}

// The new rate between a rate change's two acknowledgements: the guard closes the port
// at its end, once, whether it was opened again, kept open on its connection, or failed
// to open; a settings text refused leaves it closed, nothing more to close.
TEST_F(PortSessionGuard, ReopenAtIsClosedOnceAtTheEnd)
{
    struct Case
    {
        const char *what;
        bool keepsConnection;
        int openError;
        const char *settings;
        int result;
        bool guardOpen;
        int opens, closes;
    };
    const Case cases[] = {
        {"serial device", false, 0, "19200,N,8,1", 0, true, 2, 2},
        {"kept connection", true, 0, "19200,N,8,1", 0, true, 1, 1},
        {"the open at the new rate fails", false, ComError::PortHeld, "19200,N,8,1", 0, true, 1, 1},
        {"a settings text refused", false, 0, "0,N,8,1", ComError::BadRate, false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        comm.opens = comm.closes = 0;
        comm.setKeepsConnection(c.keepsConnection);
        {
            PortSession port{PortAccess(link)};
            comm.failOpen(1, c.openError);
            EXPECT_EQ(port.reopenAt(QString::fromLatin1(c.settings)), c.result);
            EXPECT_EQ(port.isOpen(), c.guardOpen);
        }
        comm.failOpen(1, 0);
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(comm.opens, c.opens);
        EXPECT_EQ(comm.closes, c.closes);
    }
}

// Taken afresh, the port is closed first with Close_Com's pauses, open or not, and
// opened again with the receive threshold at 1; the end closes it as usual.
TEST_F(PortSessionGuard, TakenAfreshThePortIsClosedBeforeItOpens)
{
    for (const bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "open before" : "closed before");
        comm.setRThreshold(0);
        if (openBefore) {
            ASSERT_EQ(comm.setPortOpen(true), 0);
        }
        const int opens = comm.opens;
        const int closes = comm.closes;
        const quint32 slept = clock.slept();
        {
            PortSession port{PortAccess(link), PortSession::Take::Afresh};
            EXPECT_TRUE(port.isOpen());
            EXPECT_TRUE(comm.PortOpen());
            EXPECT_EQ(comm.opens, opens + 1);
            EXPECT_EQ(comm.closes, closes + (openBefore ? 1 : 0));
            EXPECT_EQ(comm.RThreshold(), 1);
            EXPECT_EQ(clock.slept() - slept, 105u + 5u); // Close_Com, then Open_Com
        }
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(clock.slept() - slept, 105u + 5u + 105u);
    }
}

// Left open, the guard closes nothing at its end; close() still closes the port.
TEST_F(PortSessionGuard, LeftOpenThePortOutlivesTheGuard)
{
    {
        PortSession port{PortAccess(link)};
        port.leaveOpen();
        EXPECT_TRUE(port.isOpen());
    }
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 0);
    EXPECT_EQ(clock.slept(), 5u);
    {
        PortSession port{PortAccess(link)}; // an open port is left alone
        port.leaveOpen();
        port.close();
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u);
}

TEST_F(PortSessionGuard, LeftAsFoundOnlyThePortItOpenedIsClosed)
{
    {
        PortSession port{PortAccess(link)}; // it opens the port
        port.leaveAsFound();
        EXPECT_TRUE(port.isOpen());
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u);

    ASSERT_EQ(comm.setPortOpen(true), 0);
    {
        PortSession port{PortAccess(link)}; // the port was open: it stays open
        port.leaveAsFound();
        EXPECT_TRUE(port.isOpen());
    }
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(comm.opens, 2);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 5u + 105u);
}

// A sequence that goes from rate to rate: nothing is opened when the guard is made; each
// rate closes the port (always, or only when it is open), switches it and opens it; a
// rate the serial control refuses, or a port that does not open, is shown and ends it.
// From the first rate on, the guard closes the port at its end, open or not.
struct NextRateCase
{
    const char *name;
    bool openBefore;
    PortSession::CloseFirst closeFirst;
    const char *settings; // the rate asked for
    bool openFails;
    bool opened;         // nextRate's answer
    int shown;           // the error shown, 0 for none
    int opens, closes;   // the serial control's, after the guard has gone
    quint32 sleptAtRate; // the pauses of nextRate
    quint32 slept;       // all the pauses, the guard's end included
    const char *settingsAfter;
};

TEST(PortSessionNextRate, ClosesSwitchesAndOpens)
{
    using C = PortSession::CloseFirst;
    const NextRateCase cases[] = {
        {"closed, close always", false, C::Always, "19200,N,8,1", false, true, 0, 1, 1, 110, 215,
         "19200,N,8,1"},
        {"closed, close if open", false, C::IfOpen, "19200,N,8,1", false, true, 0, 1, 1, 5, 110,
         "19200,N,8,1"},
        {"open, close if open", true, C::IfOpen, "2400,N,8,1", false, true, 0, 2, 2, 110, 215,
         "2400,N,8,1"},
        {"rate refused", true, C::IfOpen, "0,N,8,1", false, false, ComError::BadRate, 1, 1, 105,
         210, "9600,N,8,1"},
        {"open refused", false, C::Always, "4800,N,8,1", true, false, ComError::NoSuchPort, 0, 0,
         105, 210, "4800,N,8,1"},
    };
    for (const NextRateCase &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        FakeSerialControl comm{clock};
        ComLink link{comm};
        QList<int> shown;
        link.showComErr = [&shown](int e) { shown.append(e); };
        if (c.openBefore) {
            ASSERT_EQ(comm.setPortOpen(true), 0);
        }
        if (c.openFails)
            comm.failOpen(1, ComError::NoSuchPort);
        const int opensBefore = comm.opens;
        {
            PortSession port{PortAccess(link), PortSession::Take::BySequence};
            EXPECT_EQ(comm.opens, opensBefore);
            EXPECT_EQ(clock.slept(), 0u);
            EXPECT_EQ(port.nextRate(QString::fromLatin1(c.settings), c.closeFirst), c.opened);
            EXPECT_EQ(comm.PortOpen(), c.opened);
            EXPECT_EQ(clock.slept(), c.sleptAtRate);
            EXPECT_EQ(shown, c.shown ? QList<int>{c.shown} : QList<int>{});
        }
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(comm.opens, c.opens);
        EXPECT_EQ(comm.closes, c.closes);
        EXPECT_EQ(clock.slept(), c.slept);
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settingsAfter));
    }
}

// A sweep that leaves the last rate open: the guard closes nothing at its end, and
// close() closes the port once, with its pauses.
TEST_F(PortSessionGuard, NextRateLeftOpenOutlivesTheGuard)
{
    {
        PortSession port{PortAccess(link), PortSession::Take::BySequence};
        port.leaveOpen();
        EXPECT_TRUE(port.nextRate(QStringLiteral("1200,N,8,1"), PortSession::CloseFirst::Always));
        EXPECT_TRUE(port.nextRate(QStringLiteral("2400,N,8,1"), PortSession::CloseFirst::Always));
        EXPECT_EQ(comm.writes.size(), 0);
    }
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(comm.Settings(), QStringLiteral("2400,N,8,1"));
    EXPECT_EQ(comm.opens, 2);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept(), 2 * (105u + 5u));
    {
        PortSession port{PortAccess(link), PortSession::Take::BySequence};
        port.leaveOpen();
        EXPECT_TRUE(port.nextRate(QStringLiteral("4800,N,8,1"), PortSession::CloseFirst::IfOpen));
        port.close();
        port.close(); // closed already: no second pause
    }
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 3);
    EXPECT_EQ(clock.slept(), 3 * (105u + 5u) + 105u);
}

} // namespace
