/*
 * Checks which parameter boxes of the reticle panel each entry of the type list Combo4 enables,
 * with the panel loaded and no device behind it. The fixture's enabledBoxes() reads the boxes as a
 * three-letter code. Each test picks entries through setListIndex() and compares that code, the
 * title of Frame12 and whether Frame27 is visible.
 */
#include "testing/FormFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

class ReticleType : public FormFixture
{
protected:
    // Cross, rectangle and circle boxes enabled, as "CRc" letters ("-" for disabled).
    QString enabledBoxes() const
    {
        // C needs both Text39 and Text40 enabled, and R needs both Text41 and Text42; if either
        // box of a pair is off, the letter is "-".
        QString s;
        s += form->pictures().Text39->isEnabled() && form->pictures().Text40->isEnabled() ? u'C'
                                                                                          : u'-';
        s += form->pictures().Text41->isEnabled() && form->pictures().Text42->isEnabled() ? u'R'
                                                                                          : u'-';
        s += form->pictures().Text15->isEnabled() ? u'c' : u'-';
        return s;
    }
};

TEST_F(ReticleType, ChosenTypeEnablesItsBoxes)
{
    load();
    form->pictures().Combo4->setEnabled(true); // as after "内置图形"
    const QStringList expected = {"C--", "C--", "C--", "C--", "-R-", "CR-", "CR-",
                                  "CR-", "CR-", "--c", "C-c", "C-c", "C-c", "C-c",
                                  "-Rc", "CRc", "CRc", "CRc", "CRc"};
    form->pictures().Frame27->show();
    for (int type = 0; type <= 18; ++type) {
        SCOPED_TRACE(type);
        // Entries are shifted by one because entry 0 operates the current graphic, so type 4 is
        // entry 5 and expects "-R-".
        setListIndex(form->pictures().Combo4, type + 1);
        EXPECT_EQ(enabledBoxes(), expected[type]);
        EXPECT_FALSE(form->pictures().Frame27->isVisibleTo(form.get()));
    }
    EXPECT_EQ(form->pictures().Frame12->title(), QStringLiteral("画图：.圆形 + 矩形 + 刻度十字"));
    setListIndex(form->pictures().Combo4, 1);
    EXPECT_EQ(form->pictures().Frame12->title(), QStringLiteral("画图：十字线"));
    // "  操控当前图形" changes no box.
    setListIndex(form->pictures().Combo4, 15);
    form->pictures().Frame27->show();
    setListIndex(form->pictures().Combo4, 0);
    EXPECT_EQ(form->pictures().Frame12->title(), QStringLiteral("画图：操控当前图形"));
    // Entry 0 keeps the boxes that entry 15 (type 14) set, "-Rc", though the title still changes.
    EXPECT_EQ(enabledBoxes(), QStringLiteral("-Rc"));
    EXPECT_FALSE(form->pictures().Frame27->isVisibleTo(form.get()));
}

TEST_F(ReticleType, DisabledListCountsAsTypeZero)
{
    load();
    form->pictures().Frame27->show();
    form->pictures().Frame12->setTitle(QStringLiteral("下载、调用、移动图形"));
    // Combo4 stays disabled here, so entry 15 gives the boxes of type 0, and neither the title nor
    // Frame27 changes.
    setListIndex(form->pictures().Combo4, 15);
    EXPECT_EQ(enabledBoxes(), QStringLiteral("C--"));
    EXPECT_EQ(form->pictures().Frame12->title(), QStringLiteral("下载、调用、移动图形"));
    EXPECT_TRUE(form->pictures().Frame27->isVisibleTo(form.get()));
    EXPECT_TRUE(comm.writes.isEmpty());
}

} // namespace
