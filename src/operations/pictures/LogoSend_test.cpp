/*
 * Drives sendLogoPicture and sendLogoLook through the ComLinkFixture. Its fake serial control
 * records each write whole, each open and close, and the errors shown when a port fails to open.
 * Each test checks the bytes as written, how many writes there were, and that the port ends
 * closed.
 */
#include "operations/pictures/LogoSend.h"

#include "core/link/Frames.h"
#include "operations/pictures/LogoFrames.h"
#include "port/ComLink.h"
#include "port/PortSession.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <gtest/gtest.h>

namespace {

using LogoSend = ComLinkFixture;

} // namespace

TEST_F(LogoSend, PictureRequestThenBitmapEachWhole)
{
    // A 16 × 2 picture with a black first column, to a queue of three.
    LogoPicFields fields;
    fields.sampleWidth = 16;
    fields.lines = 2;
    const QByteArray request = logoPicFrame(fields, QByteArray::fromHex("03070C"));
    // Two bytes a row for the 16-dot width over two lines, with 80 setting each row's first dot,
    // then the check byte.
    const QByteArray picBuf = QByteArray::fromHex("8000800000");
    bool noted = false;
    ASSERT_TRUE(sendLogoPicture(PortAccess(link), request, picBuf, [&] {
        noted = true;
        // An ASSERT inside the lambda only returns from the lambda, so the noted flag below is
        // what shows that it ran at all.
        ASSERT_EQ(comm.writes.size(), 2);
        EXPECT_EQ(comm.writes[0].bytes, request);
        EXPECT_EQ(comm.writes[1].bytes, picBuf);
        // The port stays open for the note; it is closed after it.
        EXPECT_TRUE(comm.PortOpen());
        EXPECT_EQ(comm.closes, 0);
    }));
    EXPECT_TRUE(noted);
    EXPECT_EQ(comm.writes.size(), 2);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
}

TEST_F(LogoSend, PortThatDoesNotOpenWritesNothing)
{
    comm.failOpen(1, ComError::PortHeld);
    EXPECT_FALSE(sendLogoPicture(PortAccess(link), QByteArray(22, '\0'), QByteArray(1, '\0'),
                                 [] { ADD_FAILURE() << "the note runs without a port"; }));
    EXPECT_FALSE(sendLogoLook(PortAccess(link), QByteArray(12, '\0'), {}));
    EXPECT_TRUE(comm.writes.isEmpty());
    // One error per call: both sends met the failed open, and each gave up with nothing written.
    EXPECT_EQ(errors, (QList<int>{ComError::PortHeld, ComError::PortHeld}));
}

TEST_F(LogoSend, LookRequestAndItsQueue)
{
    // Gives the 12 bytes 5A 5B FF 8B, 720 as 02 D0, 470 as 01 D6, then 87, 02, 01 and a last byte
    // that follows the last argument.
    const QByteArray frame = logoCsFrame(0xFF, 720, 470, 0x87, 2, 2);
    ASSERT_TRUE(sendLogoLook(PortAccess(link), frame, QByteArray::fromHex("0307")));
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(hexString(comm.writes[0].bytes), QStringLiteral("5A5BFF8B02D001D687020102"));
    EXPECT_EQ(hexString(comm.writes[1].bytes), QStringLiteral("0307"));
    EXPECT_FALSE(comm.PortOpen());

    // Broadcast: no second write.
    comm.forgetWrites();
    // With an empty queue the look request goes out alone.
    ASSERT_TRUE(sendLogoLook(PortAccess(link), logoCsFrame(0xFF, 720, 470, 0x87, 2, 0), {}));
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(hexString(comm.writes[0].bytes), QStringLiteral("5A5BFF8B02D001D687020100"));
}
