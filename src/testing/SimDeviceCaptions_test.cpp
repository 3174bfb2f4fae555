#include "testing/fixtures/DeviceFixture.h"

#include "port/ComLink.h"
#include "port/PortSession.h"

#include <gtest/gtest.h>

// The device's caption and font tool requests: how it cuts them from the line and what it
// answers.

namespace {

QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(hexText);
}

class SimDeviceCaptions : public DeviceFixture
{
protected:
    // Writes the pieces one after the other through the transport (each drained, as a
    // head and the queue that follows it) and reads an n-byte reply.
    QString exchange(const QList<QByteArray> &pieces, int n, int ms)
    {
        PortSession port(form->link().port()); // the test closes the port itself
        port.leaveOpen();
        ComLink &link = port.transport();
        if (!comm->PortOpen())
            return QStringLiteral("<port stayed closed>");
        for (const QByteArray &piece : pieces) {
            link.write(piece);
            link.Wait_TxEnd();
        }
        const QString reply = link.Get_RxHex(n, ms);
        comm->setPortOpen(false);
        return reply;
    }
};

TEST_F(SimDeviceCaptions, FramesAndAnswers)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        int n;
        const char *reply;
        QList<QByteArray> frames;
    };
    const QByteArray block = bytes("0400550000000008000001001E46");
    const Case cases[] = {
        {"display switch, queue inline",
         {bytes("5A5BFF13000C02030C")},
         1,
         "",
         {bytes("5A5BFF13000C02030C")}},
        {"restart, queue after its head",
         {bytes("5A5BFF150502"), bytes("030C")},
         1,
         "",
         {bytes("5A5BFF150502030C")}},
        {"caption off to one address", {bytes("5A5B05190000")}, 1, "", {bytes("5A5B05190000")}},
        {"scroll parameters, queue, block",
         {bytes("5A5BFF2002010C"), block},
         1,
         "",
         {bytes("5A5BFF2002010C") + block}},
        {"check after a send", {bytes("5A5B00D2")}, 1, "00", {bytes("5A5B00D2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectDevice();
        EXPECT_EQ(exchange(c.pieces, c.n, 200), QString::fromLatin1(c.reply));
        EXPECT_EQ(requestsSeen(), c.frames);
        EXPECT_EQ(sim->droppedBytes(), 0);
    }
}

// The font tool's requests: the clear answered 88, each library block 55 once its 4096
// bytes are in; a block number past the library, a block that stops short and a frame
// for another address get no answer.
TEST_F(SimDeviceCaptions, FontToolFramesAndAnswers)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        int ms;
        const char *reply;
        int requests; // the header and, when it came whole, the block
    };
    const QByteArray block(4096, char(0x5A));
    const Case cases[] = {
        {"clear the characters", {bytes("5A5BFFE7")}, 200, "88", 1},
        {"clear for another address", {bytes("5A5B05E7")}, 200, "", 1},
        {"first block", {bytes("5A5BFF9100"), block}, 1000, "55", 2},
        {"last block", {bytes("5A5BFF9132"), block}, 1000, "55", 2},
        {"no such block", {bytes("5A5BFF9133"), block.left(4)}, 400, "", 1},
        {"a block cut short", {bytes("5A5BFF9107"), block.left(4095)}, 600, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectDevice();
        EXPECT_EQ(exchange(c.pieces, 1, c.ms), QString::fromLatin1(c.reply));
        EXPECT_EQ(sim->requests().size(), c.requests);
        EXPECT_EQ(requestsSeen().value(0), c.pieces[0]);
    }
}

} // namespace
