#include "platform/ControlTable.h"
#include "testing/fixtures/FormFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>

namespace {

// A small owner with a member and a member array, bound by its rows.
class Panel : public QObject
{
public:
    QPushButton *Command1 = nullptr;
    std::array<QLabel *, 2> Label3{};
};

using Self = Panel;
const ControlSpec kPanelRows[] = {
    {.BIND_NAMED(Command1), .kind = ControlKind::Button, .width = 1215, .height = 495},
    {.BIND_NAMED_AT(Label3, 0), .kind = ControlKind::Label, .caption = "X0"},
    {.BIND_NAMED_AT(Label3, 1), .kind = ControlKind::Label, .caption = "Y0"},
};

TEST(ControlTableBuilder, EachRowIsOneNamedControlInItsMember)
{
    QWidget window;
    Panel panel;
    ControlMap map;
    buildControls(&window, kPanelRows, map, &panel);
    EXPECT_EQ(map.size(), 3);
    ASSERT_NE(panel.Command1, nullptr);
    EXPECT_EQ(map.value(QStringLiteral("Command1")), panel.Command1);
    EXPECT_EQ(panel.Command1->width(), 81);
    ASSERT_NE(panel.Label3[1], nullptr);
    EXPECT_EQ(map.value(QStringLiteral("Label3(1)")), panel.Label3[1]);
    EXPECT_EQ(panel.Label3[1]->text(), QStringLiteral("Y0"));
}

// A table whose size says more rows than it has (a row left out) would build unnamed
// controls; a name given twice would leave one of two controls out of the map. Both
// stop the first start.
TEST(ControlTableBuilderDeathTest, RowsWithoutANameOrTwiceTheSameNameStopTheBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::array<ControlSpec, 3> leftOut{{
        {.name = "Command1", .kind = ControlKind::Button},
        {.name = "Command2", .kind = ControlKind::Button},
    }};
    EXPECT_DEATH(
        {
            QWidget window;
            ControlMap map;
            buildControls(&window, leftOut, map);
        },
        "row 2 of a control table has no name");

    const ControlSpec twice[] = {
        {.name = "Text1", .kind = ControlKind::TextBox},
        {.name = "Text1", .kind = ControlKind::TextBox},
    };
    EXPECT_DEATH(
        {
            QWidget window;
            ControlMap map;
            buildControls(&window, twice, map);
        },
        "control Text1 is in the control tables twice");
}

// Every control of the main window, from all its parts' tables, has its own name.
using MainWindowTables = FormFixture;

TEST_F(MainWindowTables, EveryControlIsNamed)
{
    const ControlMap &controls = form->controls();
    EXPECT_FALSE(controls.contains(QString()));
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        ASSERT_NE(it.value(), nullptr);
        EXPECT_EQ(it.value()->objectName(), it.key());
    }
}

} // namespace
