/*
 * Checks how a choice in the type list Combo4 enables the cross boxes (Text39, Text40), rectangle
 * boxes (Text41, Text42) and circle box (Text15), sets the Frame12 caption and hides Frame27. Each
 * test calls load() first, which leaves the list disabled; only once the list is enabled does a
 * choice act as its own type.
 */
#include "testing/fixtures/FormFixture.h"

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
        QString s;
        // C needs both cross boxes and R both rectangle boxes enabled; one box of a pair on its
        // own counts as '-'.
        s += ctl<QLineEdit>("Text39")->isEnabled() && ctl<QLineEdit>("Text40")->isEnabled() ? u'C'
                                                                                            : u'-';
        s += ctl<QLineEdit>("Text41")->isEnabled() && ctl<QLineEdit>("Text42")->isEnabled() ? u'R'
                                                                                            : u'-';
        s += ctl<QLineEdit>("Text15")->isEnabled() ? u'c' : u'-';
        return s;
    }
};

TEST_F(ReticleType, ChosenTypeEnablesItsBoxes)
{
    load();
    ctl<QComboBox>("Combo4")->setEnabled(true); // as after "内置图形"
    // Row n is type n, chosen at list index n+1; e.g. type 9 gives "--c", the circle box only.
    const QStringList expected = {"C--", "C--", "C--", "C--", "-R-", "CR-", "CR-",
                                  "CR-", "CR-", "--c", "C-c", "C-c", "C-c", "C-c",
                                  "-Rc", "CRc", "CRc", "CRc", "CRc"};
    // Frame27 is shown first, so each choice can be seen to hide it.
    ctl<QGroupBox>("Frame27")->show();
    for (int type = 0; type <= 18; ++type) {
        SCOPED_TRACE(type);
        setListIndex(ctl<QComboBox>("Combo4"), type + 1);
        EXPECT_EQ(enabledBoxes(), expected[type]);
        EXPECT_FALSE(ctl<QGroupBox>("Frame27")->isVisibleTo(form.get()));
    }
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形 + 矩形 + 刻度十字"));
    setListIndex(ctl<QComboBox>("Combo4"), 1);
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：十字线"));
    // "  操控当前图形" changes no box.
    setListIndex(ctl<QComboBox>("Combo4"), 15);
    ctl<QGroupBox>("Frame27")->show();
    setListIndex(ctl<QComboBox>("Combo4"), 0);
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：操控当前图形"));
    EXPECT_EQ(enabledBoxes(), QStringLiteral("-Rc"));
    EXPECT_FALSE(ctl<QGroupBox>("Frame27")->isVisibleTo(form.get()));
}

TEST_F(ReticleType, DisabledListCountsAsTypeZero)
{
    load();
    ctl<QGroupBox>("Frame27")->show();
    ctl<QGroupBox>("Frame12")->setTitle(QStringLiteral("下载、调用、移动图形"));
    // With the list disabled, index 15 acts as type 0: cross boxes only, while the caption and
    // Frame27 are left as they were and nothing is written.
    setListIndex(ctl<QComboBox>("Combo4"), 15);
    EXPECT_EQ(enabledBoxes(), QStringLiteral("C--"));
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("下载、调用、移动图形"));
    EXPECT_TRUE(ctl<QGroupBox>("Frame27")->isVisibleTo(form.get()));
    EXPECT_TRUE(comm.writes.isEmpty());
}

} // namespace
