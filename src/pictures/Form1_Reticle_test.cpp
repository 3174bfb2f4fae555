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
        QString s;
        s += form->Text39->isEnabled() && form->Text40->isEnabled() ? u'C' : u'-';
        s += form->Text41->isEnabled() && form->Text42->isEnabled() ? u'R' : u'-';
        s += form->Text15->isEnabled() ? u'c' : u'-';
        return s;
    }
};

TEST_F(ReticleType, ChosenTypeEnablesItsBoxes)
{
    load();
    form->Combo4->setEnabled(true); // as after "内置图形"
    const QStringList expected = {"C--", "C--", "C--", "C--", "-R-", "CR-", "CR-",
                                  "CR-", "CR-", "--c", "C-c", "C-c", "C-c", "C-c",
                                  "-Rc", "CRc", "CRc", "CRc", "CRc"};
    form->Frame27->show();
    for (int type = 0; type <= 18; ++type) {
        SCOPED_TRACE(type);
        Form1::setListIndex(form->Combo4, type + 1);
        EXPECT_EQ(enabledBoxes(), expected[type]);
        EXPECT_FALSE(form->Frame27->isVisibleTo(form.get()));
    }
    EXPECT_EQ(form->Frame12->title(), QStringLiteral("画图：.圆形 + 矩形 + 刻度十字"));
    Form1::setListIndex(form->Combo4, 1);
    EXPECT_EQ(form->Frame12->title(), QStringLiteral("画图：十字线"));
    // "  操控当前图形" changes no box.
    Form1::setListIndex(form->Combo4, 15);
    form->Frame27->show();
    Form1::setListIndex(form->Combo4, 0);
    EXPECT_EQ(form->Frame12->title(), QStringLiteral("画图：操控当前图形"));
    EXPECT_EQ(enabledBoxes(), QStringLiteral("-Rc"));
    EXPECT_FALSE(form->Frame27->isVisibleTo(form.get()));
}

TEST_F(ReticleType, DisabledListCountsAsTypeZero)
{
    load();
    form->Frame27->show();
    form->Frame12->setTitle(QStringLiteral("下载、调用、移动图形"));
    Form1::setListIndex(form->Combo4, 15);
    EXPECT_EQ(enabledBoxes(), QStringLiteral("C--"));
    EXPECT_EQ(form->Frame12->title(), QStringLiteral("下载、调用、移动图形"));
    EXPECT_TRUE(form->Frame27->isVisibleTo(form.get()));
    EXPECT_TRUE(comm.writes.isEmpty());
}

} // namespace
