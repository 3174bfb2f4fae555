/*
 * Tests the number checks of the window's text boxes, first through checkNumber on the rule table
 * alone, then on a loaded form, where typing a bad value shows an error box and replaces the text.
 * Each rule gives a box name, a number kind, a limit, and one or two messages with their
 * replacements. The tests build their inputs from those fields, just inside and just beyond the
 * limit. FormFixture supplies the form and the recorded message boxes, which each case clears
 * before it types.
 */
#include "core/settings/Validators.h"
#include "main/BoxChecks.h"
#include "testing/fixtures/FormFixture.h"

#include <QLineEdit>
#include <cmath>

namespace {

// A box with no rule fails the test. The static default rule is returned so that the caller still
// gets a reference and never dereferences null.
const ValidatorRule &rule(const char *box)
{
    const ValidatorRule *r = validatorRule(QString::fromUtf8(box));
    EXPECT_TRUE(r) << box;
    static const ValidatorRule none{};
    return r ? *r : none;
}

TEST(Validators, EveryBoxHasOneRuleWithAcceptedReplacements)
{
    QStringList boxes;
    for (const ValidatorRule &r : validatorRules()) {
        SCOPED_TRACE(r.box);
        // A box named twice would fail here, and the table must hold exactly 37 boxes.
        EXPECT_FALSE(boxes.contains(QString::fromUtf8(r.box)));
        boxes.append(QString::fromUtf8(r.box));
        // A replacement raises the check again, which must accept it.
        EXPECT_EQ(checkNumber(r, QString::fromUtf8(r.replacementA)), Verdict::Accept);
        if (r.replacementB) {
            EXPECT_EQ(checkNumber(r, QString::fromUtf8(r.replacementB)), Verdict::Accept);
        }
        // An empty box is accepted silently; a box of blanks is not a number.
        EXPECT_EQ(checkNumber(r, QString()), Verdict::Accept);
        EXPECT_EQ(checkNumber(r, QStringLiteral("  ")), Verdict::NotNumeric);
    }
    EXPECT_EQ(boxes.size(), 37);
}

TEST(Validators, LimitOfEveryIntegerBox)
{
    for (const ValidatorRule &r : validatorRules()) {
        if (r.kind != NumberKind::Integer && r.kind != NumberKind::Short)
            continue;
        SCOPED_TRACE(r.box);
        // Integer and Short kinds accept the limit itself and reject the limit plus one.
        EXPECT_EQ(checkNumber(r, QString::number(r.limit)), Verdict::Accept);
        EXPECT_EQ(checkNumber(r, QString::number(r.limit + 1)), Verdict::OutOfRange);
        EXPECT_EQ(checkNumber(r, QStringLiteral("abc")), Verdict::NotNumeric);
        // No lower bound.
        EXPECT_EQ(checkNumber(r, QStringLiteral("-5")), Verdict::Accept);
    }
}

TEST(Validators, CasesOfEachKind)
{
    struct Case
    {
        const char *box;
        const char *text;
        Verdict verdict;
    };
    using enum Verdict;
    // Worked values: Text1 rounds 254.5 to the even 254 (accepted) and 255.5 to 256 (rejected).
    // Text19 accepts 364, whose square is 132496, but not 365, whose square is 133225. Text24(0)
    // accepts 310 (96100) and rejects 311 (96721). 46341 squared is 2147488281, just above 2^31−1,
    // so it counts as out of range.
    const QList<Case> cases = {
        // Short: rounded to 16 bits, a half to the even neighbour.
        {"Text1", "255", Accept},
        {"Text1", "-1", Accept},
        {"Text1", "256", OutOfRange},
        {"Text1", "254.5", Accept},
        {"Text1", "255.5", OutOfRange},
        {"Text1", " 7 ", Accept},
        {"Text1", "1e2", Accept},
        {"Text1", ".5", Accept},
        {"Text1", "5.", Accept},
        {"Text1", "1.2.3", NotNumeric},
        {"Text1", "0x10", NotNumeric},
        {"Text1", "1,5", NotNumeric},
        // Overflowing conversions count as out of range.
        {"Text1", "40000", OutOfRange},
        {"Text1", "-40000", OutOfRange},
        {"Text12", "3000000000", OutOfRange},
        {"Text12", "-3000000000", OutOfRange},
        {"Text12", "1e400", OutOfRange},
        {"Text12", "480.5", Accept},
        {"Text12", "481", OutOfRange},
        // Square: n * n against the limit, negative n included.
        {"Text19", "364", Accept},
        {"Text19", "365", OutOfRange},
        {"Text19", "-364", Accept},
        {"Text24(0)", "310", Accept},
        {"Text24(0)", "-310", Accept},
        {"Text24(0)", "311", OutOfRange},
        {"Text24(0)", "46341", OutOfRange},
        {"Text24(0)", "5000000000", OutOfRange},
        // Signed: unrounded, -650 to 650; a number being typed passes.
        {"Text23", "-", Accept},
        {"Text23", "+", Accept},
        {"Text23", "-650", Accept},
        {"Text23", "650", Accept},
        {"Text23", "-651", OutOfRange},
        {"Text23", "650.5", OutOfRange},
        {"Text23", "-a", NotNumeric},
        {"Text23", "+-5", Accept},
        {"Text23", "a", NotNumeric},
        {"Text23", "5x", NotNumeric},
        {"Text24(1)", "-", Accept},
        {"Text7", "1e9", OutOfRange},
        // Any number.
        {"Text34", "-5", Accept},
        {"Text34", "1e3", Accept},
        {"Text28", "99999999999", Accept},
        {"Text34", "x", NotNumeric},
        // Messages that name other limits than the tested ones.
        {"Text33", "850", Accept},
        {"Text33", "855", OutOfRange},
        {"Text9", "620", Accept},
        {"Text21", "620", Accept},
        {"Text8(0)", "255", Accept},
    };
    // The trace names the box and the text, so a failing case can be found among the rest.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        EXPECT_EQ(checkNumber(rule(c.box), QString::fromUtf8(c.text)), c.verdict);
    }
}

class BoxValidation : public FormFixture
{
protected:
    // The box by designer name, or nullptr when it is missing (one test reports it).
    QLineEdit *box(const char *name) const
    {
        // qobject_cast gives nullptr both for a missing name and for a control that is not a line
        // edit.
        return qobject_cast<QLineEdit *>(form->controls().value(QString::fromUtf8(name)));
    }
};

TEST_F(BoxValidation, EveryCheckedBoxIsOnTheWindow)
{
    // The boxes of every panel; each one's check is connected when the window is built.
    for (const ValidatorRule &r : validatorRules())
        EXPECT_TRUE(form->controls().contains(QString::fromUtf8(r.box))) << r.box;
}

// Each case must raise exactly one box, titled 错误, with the critical icon and OK only, and must
// leave the box holding the expected replacement. An empty message or result means the rule's text
// is empty.
TEST_F(BoxValidation, MessagesAndReplacements)
{
    struct Case
    {
        const char *box;
        const char *typed;
        const char *message;
        const char *result;
    };
    const QList<Case> cases = {
        {"Text2", "abc", "输入应为数字", "45"},
        {"Text2", "361", "超过极限值", "0"},
        {"Text15", "961", "", "960"},
        {"Text15", "x", "输入必须为十进制数", "150"},
        {"Text33", "855", "数值范围40～855", "850"},
        {"Text38", "481", "数值范围40～480", "270"},
        {"Text43", "50001", "超过极限值", "50000"},
        {"Text25(1)", "441", "超过极限值", "440"},
        {"Text23", "-651", "数值应在-650～650之间", ""},
        {"Text23", "-a", "输入应为-650～650之间的十进制数字", ""},
        {"Text24(0)", "abc", "输入应为数字", "32"},
        {"Text24(0)", "311", "字符原形最大点阵不能超过310*310，最大像素不能超过96256", "32"},
        {"Text14(1)", "621", "超过极限值", "500"},
        {"Text1", "256", "地址码不能大于255", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        QLineEdit *edit = box(c.box);
        if (!edit)
            continue; // reported by EveryCheckedBoxIsOnTheWindow
        // The box is emptied first, which the check accepts silently, so the typed text arrives as
        // a single change; the message list is cleared afterwards.
        edit->clear();
        messages.clear();
        edit->setText(QString::fromUtf8(c.typed));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result));
    }
}

TEST_F(BoxValidation, EveryBoxShowsBothMessagesAndTakesBothReplacements)
{
    for (const ValidatorRule &r : validatorRules()) {
        SCOPED_TRACE(r.box);
        QWidget *edit = form->controls().value(QString::fromUtf8(r.box));
        if (!edit)
            continue; // reported by EveryCheckedBoxIsOnTheWindow
        // Not a number.
        setBoxText(edit, QString());
        messages.clear();
        setBoxText(edit, QStringLiteral("a"));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(r.messageA));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(boxText(edit), QString::fromUtf8(r.replacementA));
        if (!r.messageB)
            continue;
        // Just beyond the range.
        qint64 beyond = r.limit + 1;
        // A Square rule compares n * n, so the first rejected n is floor(sqrt(limit)) + 1: for a
        // limit of 96256, sqrt is about 310.3, which gives 311. A Signed rule allows −650 to 650,
        // so 651 is just beyond it.
        if (r.kind == NumberKind::Square)
            beyond = qint64(std::sqrt(double(r.limit))) + 1;
        else if (r.kind == NumberKind::Signed)
            beyond = 651;
        // The box is emptied between the two inputs so that the second check starts from an
        // accepted text.
        setBoxText(edit, QString());
        messages.clear();
        setBoxText(edit, QString::number(beyond));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(r.messageB));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(boxText(edit), QString::fromUtf8(r.replacementB));
    }
}

TEST_F(BoxValidation, TypingKeyByKey)
{
    // Partial input below the limit passes silently key by key; only the third key takes the value
    // past 480, raising one box and restoring 480.
    QLineEdit *step = box("Text12");
    ASSERT_TRUE(step);
    step->clear();
    for (const char *typed : {"4", "48"}) {
        step->setText(QString::fromLatin1(typed));
        EXPECT_TRUE(messages.shown.isEmpty()) << typed;
    }
    step->setText(QStringLiteral("481"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入数字太大了")});
    EXPECT_EQ(step->text(), QStringLiteral("480"));

    // The seconds of the alternating QR display are not checked.
    messages.clear();
    for (QLineEdit *seconds : {ctl<QLineEdit>("Text24(2)"), ctl<QLineEdit>("Text24(3)")})
        seconds->setText(QStringLiteral("abc"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BoxValidation, DescriptionChangeChecksTheAddress)
{
    QLineEdit *address = ctl<QLineEdit>("Text8(0)");
    QLineEdit *description = ctl<QLineEdit>("Text8(1)");
    // Signals are blocked so that setting 300 raises no check of its own; the check must then come
    // from the change to the description box.
    address->blockSignals(true);
    address->setText(QStringLiteral("300"));
    address->blockSignals(false);
    messages.clear();
    description->setText(QStringLiteral("二楼机房"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("地址码不能大于255")});
    EXPECT_EQ(address->text(), QStringLiteral("0"));
    // Text that is not a number gives the other message and the same replacement, 0.
    address->setText(QStringLiteral("abc"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("地址码必须为0-254的十进制数"));
    EXPECT_EQ(address->text(), QStringLiteral("0"));
}

} // namespace
