/*
 * Tests the restart (Command26) and reset (Command12) buttons against the fixture's fake serial
 * control. Each click opens the port, writes one frame, echoes it in hex to Text32 and waits for a
 * reply. Only a single 88 byte arriving in time counts as success; anything else shows "通信错误！". In
 * every case the port is closed afterwards.
 */
#include "testing/fixtures/FormFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Chunk = FakeSerialControl::Chunk;

class RestartAndReset : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        // Start-up messages are dropped so each test sees only those of its own clicks.
        messages.clear();
    }
};

TEST_F(RestartAndReset, FramesForBothPointCastModes)
{
    struct Case
    {
        const char *name;
        const char *button;
        int dbMode;
        const char *frame;
        const char *echo;
    };
    const QList<Case> cases = {
        {"restart", "Command26", 0, "5a5b6aff94", "5A 5B 6A FF 94 "},
        {"restart", "Command26", 1, "5a5b6a030001026b", "5A 5B 6A 03 00 01 02 6B "},
        {"reset", "Command12", 0, "5a5bfcff55aafd", "5A 5B FC FF 55 AA FD "},
        {"reset", "Command12", 1,
         "5a5bfc03000102"
         "55aa"
         "02",
         "5A 5B FC 03 00 01 02 55 AA 02 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.dbMode));
        // The point-cast mode changes the frame, e.g. restart grows from 5a5b6aff94 to
        // 5a5b6a030001026b.
        form->link().setDbMode(std::uint8_t(c.dbMode));
        comm.forgetWrites();
        // The one byte 88 is queued to answer this click, and it lands in Label41 as "88".
        comm.replyNext("\x88", 30);
        ctl<QPushButton>(c.button)->click();
        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray(c.frame));
        EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), QString::fromLatin1(c.echo));
        EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("88"));
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(RestartAndReset, AnythingButOneByte88IsACommunicationError)
{
    // The replies are, in order: none, a wrong byte, two 88s, and an 88 at 1200 that is too late
    // to count.
    const QList<QList<Chunk>> replies = {
        {}, {{10, "\x77"}}, {{10, "\x99"}}, {{10, "\x55"}}, {{10, "\x88\x88"}}, {{1200, "\x88"}},
    };
    for (const char *button : {"Command26", "Command12"}) {
        for (const auto &reply : replies) {
            SCOPED_TRACE(reply.isEmpty() ? QByteArray("none").toStdString()
                                         : reply[0].bytes.toHex().toStdString());
            messages.clear();
            comm.forgetWrites();
            ctl<QPlainTextEdit>("Text32")->clear();
            comm.replyNext(reply);
            ctl<QPushButton>(button)->click();
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
            EXPECT_EQ(messages.shown[0].title, QString());
            EXPECT_EQ(comm.writes.size(), 1);
            // The port is closed and the frame echoed all the same.
            EXPECT_FALSE(comm.PortOpen());
            EXPECT_FALSE(ctl<QPlainTextEdit>("Text32")->toPlainText().isEmpty());
            // A late reply must not reach the next case.
            comm.setPortOpen(true);
            clock.advance(5000);
            comm.clearInBuffer();
            comm.setPortOpen(false);
        }
    }
}

TEST_F(RestartAndReset, PortThatCannotOpenSendsNothing)
{
    // Opening COM1 fails, so neither button writes a frame, and Text32 keeps its text.
    comm.failOpen(1, 8005);
    ctl<QPlainTextEdit>("Text32")->setPlainText(QStringLiteral("keep"));
    ctl<QPushButton>("Command26")->click();
    ctl<QPushButton>("Command12")->click();
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("串口COM1已被其它程序占用")));
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), QStringLiteral("keep"));
}

} // namespace
