#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"
#include "testing/fixtures/PartStateDoor.h"

#include <QApplication>
#include <QLineEdit>

// The countdown after a logo or QR code download: the seconds counted down in their
// box once a tick, the box coloured while it counts, the entered value put back.

namespace {

const QColor kCounting(0xFF, 0x80, 0x80);

class Countdown : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        text15 = ctl<QLineEdit>("Text15");
        QObject::connect(text15, &QLineEdit::textChanged,
                         [this](const QString &text) { shown.append(text); });
    }
    // One second of the timer.
    void tick()
    {
        ASSERT_TRUE(timerControl("Timer4")->isActive()) << "the timer should still run";
        timerTick(timerControl("Timer4"));
    }
    static QColor background(const QLineEdit *box) { return box->palette().color(QPalette::Base); }
    static QColor normal(const QLineEdit *box)
    {
        return QApplication::palette(box).color(QPalette::Base);
    }
    void startWith(const QString &seconds)
    {
        text15->setText(seconds);
        shown.clear();
        form->captions().startText15Countdown();
    }

    QLineEdit *text15 = nullptr;
    QStringList shown;
};

TEST_F(Countdown, CountsDownOncePerSecondAndPutsTheValueBack)
{
    EXPECT_EQ(timerControl("Timer4")->interval(), 1000);
    EXPECT_FALSE(timerControl("Timer4")->isActive());
    startWith(QStringLiteral("3"));
    EXPECT_TRUE(form->captions().captionState().CountOnText15);
    EXPECT_EQ(background(text15), kCounting);
    tick();
    EXPECT_EQ(text15->text(), QStringLiteral("2"));
    tick();
    EXPECT_EQ(text15->text(), QStringLiteral("1"));
    EXPECT_EQ(background(text15), kCounting);
    tick();
    // The last tick shows 0 and at once the starting value, in the normal colour.
    EXPECT_EQ(shown, (QStringList{"2", "1", "0", "3"}));
    EXPECT_EQ(background(text15), normal(text15));
    EXPECT_FALSE(timerControl("Timer4")->isActive());
    EXPECT_FALSE(form->captions().captionState().CountOnText15);
}

TEST_F(Countdown, OneSecond)
{
    startWith(QStringLiteral("1"));
    tick();
    EXPECT_EQ(shown, (QStringList{"0", "1"}));
    EXPECT_FALSE(timerControl("Timer4")->isActive());
    EXPECT_EQ(background(text15), normal(text15));
}

TEST_F(Countdown, NothingToCount)
{
    for (const char *value : {"0", "-5", "", "0.4"}) {
        SCOPED_TRACE(value);
        startWith(QString::fromUtf8(value));
        EXPECT_FALSE(timerControl("Timer4")->isActive());
        EXPECT_FALSE(form->captions().captionState().CountOnText15);
        EXPECT_EQ(background(text15), normal(text15));
        EXPECT_TRUE(shown.isEmpty());
    }
}

TEST_F(Countdown, OperatorEditIsOverwritten)
{
    startWith(QStringLiteral("3"));
    tick();
    text15->setText(QStringLiteral("77"));
    tick();
    EXPECT_EQ(text15->text(), QStringLiteral("1"));
    tick();
    EXPECT_EQ(text15->text(), QStringLiteral("3"));
}

TEST_F(Countdown, SecondDownloadCountsTheEnteredValueAgain)
{
    startWith(QStringLiteral("5"));
    tick();
    tick();
    ASSERT_EQ(text15->text(), QStringLiteral("3"));
    form->captions().startText15Countdown(); // the box shows the remaining 3
    EXPECT_EQ(form->captions().captionState().CountSecs, 5);
    EXPECT_EQ(form->captions().captionState().CountTicks, 0);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(text15->text(), QStringLiteral("5"));
    EXPECT_FALSE(timerControl("Timer4")->isActive());
}

// Without the Text15 flag the count runs in the automatic close box Text18. A count
// that is already over stops on its first tick.
TEST_F(Countdown, CountInText18AndCountsAlreadyOver)
{
    QStringList seen;
    QObject::connect(ctl<QLineEdit>("Text18"), &QLineEdit::textChanged,
                     [&seen](const QString &text) { seen.append(text); });
    // Nothing starts a count there: the state is put in.
    Form1Captions::CaptionState &state = PartStateDoor::of(form->captions());
    state.CountOnText15 = false;
    state.CountSecs = 2;
    state.CountTicks = 0;
    timerControl("Timer4")->start();
    tick();
    tick();
    EXPECT_EQ(seen, (QStringList{"1", "0", "2"}));
    EXPECT_FALSE(timerControl("Timer4")->isActive());

    for (int secs : {0, -3}) {
        SCOPED_TRACE(secs);
        state.CountSecs = secs;
        state.CountTicks = 0;
        timerControl("Timer4")->start();
        tick();
        EXPECT_FALSE(timerControl("Timer4")->isActive());
        EXPECT_EQ(ctl<QLineEdit>("Text18")->text(), QString::number(secs));
    }
}

} // namespace
