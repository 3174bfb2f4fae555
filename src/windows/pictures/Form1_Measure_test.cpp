/*
 * Drives the form's measurement panel against the fake serial control. It checks the exact bytes
 * each button or timer tick writes, the echo and reply the panel shows, and how the port is opened
 * and closed. The fixture's responder answers every request with the current one-byte reply, which
 * a test may change before clicking. forget() drops earlier traffic and messages, so each case
 * checks only its own. Frames are compared as lowercase hex of everything written since the last
 * forget.
 */
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// The measurement overlay and the instrument frame over the fake serial control.

namespace {

class MeasurePanel : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Each request is counted and answered with whatever reply holds when the request arrives,
        // so assigning reply inside a test changes the next answer.
        comm.setResponder([this](const QByteArray &, const QString &) {
            ++requests;
            return QList<FakeSerialControl::Chunk>{{5, reply}};
        });
        load();
        // Clearing right after load keeps anything the load wrote or showed out of every test's
        // expectations.
        forget();
    }
    void forget()
    {
        messages.clear();
        comm.forgetWrites();
        // The open and close counters are reset too, so a test can expect exactly one close from
        // its own click.
        comm.opens = comm.closes = 0;
    }
    QByteArray wire() const { return comm.written().toHex(); }

    QByteArray reply = QByteArray::fromHex("88");
    int requests = 0;
};

TEST_F(MeasurePanel, MeasurementFrames)
{
    struct Case
    {
        const char *ratio, *x, *y;
        int unit;
        bool pointCast;
        const char *frame;
    };
    const QList<Case> cases = {
        {"1", "10", "80", 2, false, "5a5b75ff0001000a00500200d2"}, // the start values
        {"50000", "10", "80", 13, false, "5a5b75ffc350000a00500d004f"},
        {"1", "10", "80", 2, true, "5a5b75030001020001000a005002002d"},
        {"2.5", "10", "80", 0, false, "5a5b75ff0002000a00500000d3"}, // a half to the even
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        forget();
        ctl<QLineEdit>("Text43")->setText(QString::fromLatin1(c.ratio));
        ctl<QLineEdit>("Text25(0)")->setText(QString::fromLatin1(c.x));
        ctl<QLineEdit>("Text25(1)")->setText(QString::fromLatin1(c.y));
        ctl<QComboBox>("Combo7(0)")->setCurrentIndex(c.unit);
        ctl<QRadioButton>(c.pointCast ? "Option6(1)" : "Option6(0)")->click();
        ctl<QPushButton>("Command29(0)")->click();
        EXPECT_EQ(wire(), c.frame);
        EXPECT_TRUE(messages.shown.isEmpty());
        // The reply byte 88 raises no message and is shown in Label41 as hex.
        EXPECT_EQ(ctl<QLabel>("Label41")->text(), "88");
        // Text32 echoes the frame as uppercase hex pairs, each followed by a space, the last one
        // included.
        EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(),
                  QString::fromLatin1(QByteArray::fromHex(c.frame).toHex(' ').toUpper() + ' '));
    }
}

TEST_F(MeasurePanel, RefusedReplyIsACommunicationError)
{
    // The empty string gives an empty reply, so no byte arrives at all; like 77 and 99 it ends in
    // the single error message and one close.
    for (const char *answer : {"77", "99", ""}) {
        SCOPED_TRACE(answer);
        forget();
        reply = QByteArray::fromHex(answer);
        ctl<QPushButton>("Command29(0)")->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
        EXPECT_EQ(comm.closes, 1);
    }
}

TEST_F(MeasurePanel, InstrumentFrameReadsNoReply)
{
    const quint32 slept = clock.slept();
    ctl<QPushButton>("Command20")->click();
    EXPECT_EQ(wire(), "a5303131332e3528");
    EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(),
              QStringLiteral("A5 30 31 31 33 2E 35 28 "));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(comm.PortOpen());
    // Measured from before the click, the send waits at least a second of fake clock time.
    EXPECT_GE(clock.slept() - slept, 1000u);
}

TEST_F(MeasurePanel, TimerAnswersArrivingBytesButNothingStartsIt)
{
    const auto *timer1 = timer("Timer1");
    ASSERT_TRUE(timer1);
    EXPECT_FALSE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 500);
    reply.clear();
    // With no bytes delivered the tick writes nothing and the port stays open.
    form->pictures().Timer1_Timer();
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(comm.PortOpen()) << "left open while nothing is waiting";
    comm.deliverAt(clock.now(), QByteArray::fromHex("0102"));
    // Only once bytes are waiting does a tick write the instrument frame and close the port.
    form->pictures().Timer1_Timer();
    EXPECT_EQ(wire(), "a5303131332e3528");
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
