/*
 * Tests the restart (Command26) and factory-reset (Command12) handlers against a fake serial
 * control. It checks the frame written for each point-cast mode, the echo in Text32 and the reply
 * in Label41. It checks that every reply other than a single 88 in time shows the one error
 * message. It checks that a port that cannot open gets no write and no echo.
 */
#include "testing/FormFixture.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using Chunk = FakeSerialControl::Chunk;

class RestartAndReset : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        // Loading may show messages; they are cleared so each test counts only the handler's.
        messages.clear();
    }
};

TEST_F(RestartAndReset, FramesForBothPointCastModes)
{
    struct Case
    {
        const char *name;
        void (Form1Link::*handler)();
        int dbMode;
        const char *frame;
        const char *echo;
    };
    // Frames are the lowercase hex of the written bytes; echoes are the uppercase, space-separated
    // text TX_msgbox writes, trailing space included.
    const QList<Case> cases = {
        {"restart", &Form1Link::Command26_Click, 0, "5a5b6aff94", "5A 5B 6A FF 94 "},
        {"restart", &Form1Link::Command26_Click, 1, "5a5b6a030001026b", "5A 5B 6A 03 00 01 02 6B "},
        {"reset", &Form1Link::Command12_Click, 0, "5a5bfcff55aafd", "5A 5B FC FF 55 AA FD "},
        {"reset", &Form1Link::Command12_Click, 1,
         "5a5bfc03000102"
         "55aa"
         "02",
         "5A 5B FC 03 00 01 02 55 AA 02 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.dbMode));
        form->link().setDbMode(std::uint8_t(c.dbMode));
        comm.forgetWrites();
        // The 88 comes after a delay of 30, well inside the handler's 1000 ms time-out.
        comm.replyNext("\x88", 30);
        (form->link().*c.handler)();
        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray(c.frame));
        EXPECT_EQ(form->link().Text32->toPlainText(), QString::fromLatin1(c.echo));
        EXPECT_EQ(form->link().Label41->text(), QStringLiteral("88"));
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(RestartAndReset, AnythingButOneByte88IsACommunicationError)
{
    // No reply, three other single bytes, two bytes where one is read, and an 88 that comes after
    // the 1000 ms time-out.
    const QList<QList<Chunk>> replies = {
        {}, {{10, "\x77"}}, {{10, "\x99"}}, {{10, "\x55"}}, {{10, "\x88\x88"}}, {{1200, "\x88"}},
    };
    for (void (Form1Link::*handler)() :
         {&Form1Link::Command26_Click, &Form1Link::Command12_Click}) {
        for (const auto &reply : replies) {
            SCOPED_TRACE(reply.isEmpty() ? QByteArray("none").toStdString()
                                         : reply[0].bytes.toHex().toStdString());
            messages.clear();
            comm.forgetWrites();
            form->link().Text32->clear();
            comm.replyNext(reply);
            (form->link().*handler)();
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
            EXPECT_EQ(messages.shown[0].title, QString());
            // One write even on error: the handler does not retry.
            EXPECT_EQ(comm.writes.size(), 1);
            // The port is closed and the frame echoed all the same.
            EXPECT_FALSE(comm.PortOpen());
            EXPECT_FALSE(form->link().Text32->toPlainText().isEmpty());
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
    // Opening COM1 fails with code 8005, so each handler shows the port-busy message once.
    comm.failOpen(1, 8005);
    form->link().Text32->setPlainText(QStringLiteral("keep"));
    form->link().Command26_Click();
    form->link().Command12_Click();
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("串口COM1已被其它程序占用")));
    EXPECT_TRUE(comm.writes.isEmpty());
    // TX_msgbox is not reached when the port did not open, so Text32 keeps its text.
    EXPECT_EQ(form->link().Text32->toPlainText(), QStringLiteral("keep"));
}

} // namespace
