#include "platform/Colours.h"
#include "testing/fixtures/FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <array>

namespace {

class Layout : public FormFixture
{
protected:
    // The send-target button that is chosen, -1 for none.
    int chosenTarget() const
    {
        for (int k = 0; k < 3; ++k) {
            if (ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(k))->isChecked())
                return k;
        }
        return -1;
    }
    // Where the operator can see a control: it is shown and reaches into the client area.
    bool seen(const QWidget *w) const
    {
        if (!w->isVisibleTo(form.get()))
            return false;
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        return form->rect().intersects(r);
    }
    // The window system resizes the window (to the size it has: the border is fixed).
    void resizeEvent() const
    {
        QResizeEvent event(form->size(), form->size());
        QCoreApplication::sendEvent(form.get(), &event);
    }
    // The mouse moves over a control, no button held.
    static void moveOver(QWidget *w)
    {
        const QPointF at = QRectF(w->rect()).center();
        QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    void clickLabel8() const { QTest::mouseClick(ctl<QLabel>("Label8"), Qt::LeftButton); }
};

TEST_F(Layout, StartUpWindowShowsTheTestAndReticlePanelsOnly)
{
    load();
    // The controls of the pictures and of the font tool, by designer name.
    const struct
    {
        const QWidget *Frame12, *Command27, *Command31, *Frame14, *Frame8, *Picture3, *Command20,
            *Combo4, *Frame27;
    } pictures{ctl<QWidget>("Frame12"),   ctl<QWidget>("Command27"), ctl<QWidget>("Command31"),
               ctl<QWidget>("Frame14"),   ctl<QWidget>("Frame8"),    ctl<QWidget>("Picture3"),
               ctl<QWidget>("Command20"), ctl<QWidget>("Combo4"),    ctl<QWidget>("Frame27")};
    const struct
    {
        const QWidget *Command18, *Command3;
    } fontTool{ctl<QWidget>("Command18"), ctl<QWidget>("Command3")};
    const QList<const QWidget *> inside = {ctl<QWidget>("Frame10"),      pictures.Frame12,
                                           ctl<QWidget>("Text32"),       ctl<QWidget>("Label25"),
                                           ctl<QWidget>("Command11(0)"), ctl<QWidget>("Command36"),
                                           pictures.Command27,           pictures.Command31,
                                           ctl<QWidget>("Frame22")};
    for (const QWidget *w : inside)
        EXPECT_TRUE(seen(w)) << w->objectName().toStdString();
    // Beyond the right or bottom edge, or hidden.
    const QList<const QWidget *> outside = {
        ctl<QWidget>("Frame4"),       ctl<QWidget>("Frame13"),   ctl<QWidget>("Frame15"),
        ctl<QWidget>("Frame6"),       pictures.Frame14,          pictures.Frame8,
        ctl<QWidget>("Label8"),       ctl<QWidget>("Text11"),    pictures.Picture3,
        ctl<QWidget>("Combo28"),      ctl<QWidget>("Combo6"),    ctl<QWidget>("Combo15"),
        ctl<QWidget>("Combo16"),      ctl<QWidget>("Combo17"),   pictures.Command20,
        ctl<QWidget>("Check1"),       ctl<QWidget>("Command40"), fontTool.Command18,
        ctl<QWidget>("RichTextBox4"), ctl<QWidget>("Frame1"),    ctl<QWidget>("Frame2"),
        ctl<QWidget>("Frame23"),      fontTool.Command3,         ctl<QWidget>("Combo1"),
        ctl<QWidget>("Combo2"),       pictures.Combo4,           ctl<QWidget>("Combo8"),
        ctl<QWidget>("Combo30"),      ctl<QWidget>("ListView2"), ctl<QWidget>("Label19"),
        ctl<QWidget>("Label2(20)"),   pictures.Frame27};
    for (const QWidget *w : outside)
        EXPECT_FALSE(seen(w)) << w->objectName().toStdString();
    // Those beyond the edges stay shown: the keyboard can reach them.
    const QList<const QWidget *> beyond{ctl<QWidget>("Frame4"), pictures.Frame14,
                                        ctl<QWidget>("Label8"), ctl<QWidget>("Text11"),
                                        pictures.Command20};
    for (const QWidget *w : beyond)
        EXPECT_TRUE(w->isVisibleTo(form.get())) << w->objectName().toStdString();
    EXPECT_EQ(ctl<QWidget>("Frame23")->geometry(), pictures.Frame12->geometry());
    // The caption names the mode of the last resize, the first showing: the stored mode
    // and mode 5 are selected after it.
    EXPECT_EQ(ctl<QGroupBox>("Frame4")->title(), QStringLiteral("当前发送模式 → 滚动—大号字"));
}

TEST_F(Layout, SendTargetRestoredAtEveryResize)
{
    struct Case
    {
        const char *content; // nullptr: no file
        int chosen;          // -1: as it was
    };
    const QList<Case> cases = {
        {nullptr, 0},
        {"0", 0},
        {"1", 1},
        {"2", 2},
        {"2\r\n", 2},
        // Unreadable contents count as missing; 3 or more leave the buttons alone.
        {"", 0},
        {"abc", 0},
        {"-1", 0},
        {"3", -1},
        {"7", -1},
        {"99999999999", -1},
    };
    load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content ? c.content : "<missing>");
        QFile::remove(savefilesPath(QStringLiteral("Gb_Dl_Dz.txt")));
        if (c.content)
            writeSavefile(QStringLiteral("Gb_Dl_Dz.txt"), c.content);
        // The operator chose the one-address target in between.
        ctl<QRadioButton>("Option2(1)")->setChecked(true);
        resizeEvent();
        EXPECT_EQ(chosenTarget(), c.chosen == -1 ? 1 : c.chosen);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(k))->isEnabled());
    }
    // At start-up too.
    form = std::make_unique<Form1>(comm);
    writeSavefile(QStringLiteral("Gb_Dl_Dz.txt"), "2");
    load();
    EXPECT_EQ(chosenTarget(), 2);
}

TEST_F(Layout, FurtherFunctionsSwapWithTheDrawingPanel)
{
    load();
    QPushButton *further = ctl<QPushButton>("Command36");
    const QGroupBox *frame23 = ctl<QGroupBox>("Frame23");
    further->click();
    EXPECT_EQ(further->text(), QStringLiteral("关其它功能"));
    EXPECT_TRUE(frame23->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QGroupBox>("Frame12")->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QPushButton>("Command31")->isVisibleTo(form.get()));
    further->click();
    EXPECT_EQ(further->text(), QStringLiteral("开其它功能"));
    EXPECT_FALSE(frame23->isVisibleTo(form.get()));
    EXPECT_TRUE(ctl<QGroupBox>("Frame12")->isVisibleTo(form.get()));
    EXPECT_TRUE(ctl<QPushButton>("Command31")->isVisibleTo(form.get()));
}

TEST_F(Layout, OtherPanelOpensAndCloses)
{
    load();
    const QLabel *label8 = ctl<QLabel>("Label8");
    const QGroupBox *frame1 = ctl<QGroupBox>("Frame1");
    const QLabel *help = ctl<QLabel>("Label2(20)");
    const QLabel *label19 = ctl<QLabel>("Label19");
    const QFrame *shape3 = ctl<QFrame>("Shape3");
    clickLabel8();
    EXPECT_EQ(label8->text(), QStringLiteral("收起其他功能"));
    EXPECT_TRUE(form->formState().otherPanelOpen);
    const auto *frame13 = ctl<QGroupBox>(QStringLiteral("Frame13"));
    ASSERT_TRUE(frame13);
    // Frame13 lies 600 twips below Frame4 (at 4035 twips); the panel 300 below that.
    EXPECT_EQ(frame13->y(), twipsToPixels(1020) + twipsToPixels(2415) + twipsToPixels(600));
    EXPECT_EQ(frame1->geometry(), QRect(0, frame13->y() + twipsToPixels(300), twipsToPixels(12000),
                                        twipsToPixels(2550)));
    EXPECT_TRUE(frame1->isVisibleTo(form.get()));
    EXPECT_TRUE(help->isVisibleTo(form.get()));
    EXPECT_EQ(help->pos(), QPoint(twipsToPixels(10700), frame1->y() - twipsToPixels(250)));
    EXPECT_EQ(shape3->x(), help->x());
    EXPECT_EQ(shape3->width(), twipsToPixels(1220));
    EXPECT_TRUE(label19->isVisibleTo(form.get()));
    EXPECT_TRUE(label19->font().bold());
    EXPECT_FALSE(frame13->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QGroupBox>("Frame9")->isVisibleTo(form.get()));

    clickLabel8();
    EXPECT_EQ(label8->text(), QStringLiteral("打开其他功能"));
    EXPECT_FALSE(form->formState().otherPanelOpen);
    EXPECT_FALSE(frame1->isVisibleTo(form.get()));
    EXPECT_FALSE(help->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QFrame>("Line5")->isVisibleTo(form.get()));
    EXPECT_TRUE(frame13->isVisibleTo(form.get()));
    // Frame13 shows beyond the right edge.
    EXPECT_GE(frame13->x(), form->width());
    clickLabel8();
    EXPECT_TRUE(form->formState().otherPanelOpen);
}

// The four groups of the opened panel stand side by side, 60 twips apart: each left is
// the one before plus 2860 and 60 twips, converted to pixels once, as every position of
// the window is, so that no group is off by what the groups before it lost. Their items
// and frames move with them.
TEST_F(Layout, OtherPanelGroupsStandAtTheirPlaces)
{
    struct Group
    {
        int leftTwips;
        std::array<int, 5> items; // the Label2 items, top to bottom
    };
    const std::array<Group, 4> groups{{
        {100, {10, 5, 6, 7, 9}},
        {3020, {11, 8, 2, 3, 4}},
        {5940, {0, 1, 12, 13, 14}},
        {8860, {15, 16, 17, 18, 19}},
    }};
    load();
    clickLabel8();
    const auto *panel = ctl<QGroupBox>("Frame1");
    for (std::size_t k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(k);
        const Group &g = groups[k];
        const auto *group = ctl<QGroupBox>(QStringLiteral("Frame3(%1)").arg(k));
        EXPECT_EQ(group->parentWidget(), panel);
        EXPECT_EQ(group->x(), twipsToPixels(g.leftTwips));
        EXPECT_EQ(group->y(), twipsToPixels(100));
        EXPECT_EQ(group->width(), twipsToPixels(2860));
        EXPECT_TRUE(group->isVisibleTo(form.get()));
        // The orange frame at its design place in the group, 2800 twips wide.
        const auto *shape = ctl<QFrame>(QStringLiteral("Shape1(%1)").arg(k));
        EXPECT_EQ(shape->parentWidget(), group);
        EXPECT_EQ(shape->x(), twipsToPixels(30));
        EXPECT_EQ(shape->y(), twipsToPixels(240));
        EXPECT_EQ(shape->width(), twipsToPixels(2800));
        EXPECT_EQ(shape->palette().color(QPalette::WindowText), vbColour(VbColour::Orange));
        // The items one under the other, 360 twips apart, 120 twips in from the group.
        for (std::size_t row = 0; row < g.items.size(); ++row) {
            SCOPED_TRACE(g.items[row]);
            const auto *item = ctl<QLabel>(QStringLiteral("Label2(%1)").arg(g.items[row]));
            EXPECT_EQ(item->parentWidget(), group);
            const QPoint at = item->mapTo(panel, QPoint(0, 0));
            EXPECT_EQ(at.x(), twipsToPixels(g.leftTwips) + twipsToPixels(120));
            EXPECT_EQ(at.y(), twipsToPixels(100) + twipsToPixels(360 + 360 * int(row)));
            EXPECT_TRUE(item->isVisibleTo(form.get()));
        }
    }
}

TEST_F(Layout, OneMenuItemIsRedAtATime)
{
    load();
    clickLabel8(); // the menu shows
    const QColor red = vbColour(VbColour::Red);
    const QColor text = vbColour(VbColour::ButtonText);
    const auto item = [this](int k) { return ctl<QLabel>(QStringLiteral("Label2(%1)").arg(k)); };
    const auto colour = [&](int k) { return item(k)->palette().color(QPalette::WindowText); };
    moveOver(item(3));
    EXPECT_EQ(colour(3), red);
    moveOver(item(5));
    EXPECT_EQ(colour(3), text);
    EXPECT_EQ(colour(5), red);
    EXPECT_EQ(form->formState().hoverItem, 128 + 5);
    moveOver(item(5));
    EXPECT_EQ(colour(5), red);
    // Onto the panel or the window surface: no item is red, the last one is remembered.
    moveOver(ctl<QGroupBox>("Frame1"));
    EXPECT_EQ(colour(5), text);
    EXPECT_EQ(form->formState().hoverItem, 5);
    moveOver(item(20));
    moveOver(form.get());
    EXPECT_EQ(colour(20), text);
    EXPECT_EQ(form->formState().hoverItem, 20);
}

} // namespace
