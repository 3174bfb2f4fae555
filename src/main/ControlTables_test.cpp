#include "main/AppSetup.h"
#include "platform/ControlTable.h"
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// The font files this process has open (mapped), each once.
QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        const QString lower = path.toLower();
        const bool font = lower.endsWith(QLatin1String(".ttf")) ||
                          lower.endsWith(QLatin1String(".ttc")) ||
                          lower.endsWith(QLatin1String(".otf"));
        if (font && !files.contains(path))
            files.append(path);
    }
    return files;
}

const ControlSpec kChineseRows[] = {
    {.name = "Frame13",
     .kind = ControlKind::Frame,
     .width = 5175,
     .height = 4335,
     .caption = "设备地址队列",
     .bold = true},
    {.name = "Text8(1)",
     .kind = ControlKind::TextBox,
     .parent = "Frame13",
     .width = 3555,
     .height = 300,
     .caption = "行政楼三楼第一会议室"},
    {.name = "Text8(0)", .kind = ControlKind::TextBox, .parent = "Frame13", .caption = "0"},
    {.name = "Combo1",
     .kind = ControlKind::DropList,
     .items = "关闭\nCOM1\nCOM2",
     .font = "宋体",
     .fontPt = 10.5},
    {.name = "Combo3", .kind = ControlKind::ComboBox, .caption = "字体", .items = "宋体\n黑体"},
    {.name = "Text32", .kind = ControlKind::TextArea, .caption = "这里显示发送的数据，供编程参考"},
    {.name = "Command3", .kind = ControlKind::Button, .caption = "下载字库"},
};

// Each control lays its text out in its own font only. A text box given its text
// before it has its font lays the text out in the application's font first, and a
// Chinese text there in a fallback font too: a font file more, opened and kept for
// nothing. The rows still get their captions, entries and fonts.
TEST(ControlTableBuilder, TextsAreLaidOutInTheControlsOwnFontOnly)
{
    installFontSubstitutes();
    QWidget window;
    window.setFont(QFont(QStringLiteral("宋体"), 9));
    // What any text box opens: the application's font (Qt measures an empty box in it)
    // and the window's.
    const ControlSpec empty[] = {{.name = "Text1", .kind = ControlKind::TextBox}};
    ControlMap map;
    buildControls(&window, empty, map);
    const QStringList opened = mappedFontFiles();
    ASSERT_FALSE(opened.isEmpty()) << "no font file seen open";

    buildControls(&window, kChineseRows, map);
    EXPECT_EQ(mappedFontFiles().join(u' ').toStdString(), opened.join(u' ').toStdString());

    auto *frame = qobject_cast<QGroupBox *>(map.value(QStringLiteral("Frame13")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("设备地址队列"));
    EXPECT_TRUE(frame->font().bold());
    auto *box = qobject_cast<QLineEdit *>(map.value(QStringLiteral("Text8(1)")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), frame);
    EXPECT_EQ(box->text(), QStringLiteral("行政楼三楼第一会议室"));
    EXPECT_TRUE(box->font().bold()) << "the frame's font is inherited";
    EXPECT_FALSE(box->isModified());
    EXPECT_FALSE(box->isUndoAvailable());
    EXPECT_EQ(box->cursorPosition(), box->text().size());
    auto *list = qobject_cast<QComboBox *>(map.value(QStringLiteral("Combo1")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), QStringLiteral("COM2"));
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->font().pointSizeF(), 10.5);
    auto *typed = qobject_cast<QComboBox *>(map.value(QStringLiteral("Combo3")));
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->isEditable());
    EXPECT_EQ(typed->count(), 2);
    EXPECT_EQ(typed->currentText(), QStringLiteral("字体"));
    auto *area = qobject_cast<QPlainTextEdit *>(map.value(QStringLiteral("Text32")));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("这里显示发送的数据，供编程参考"));
    EXPECT_FALSE(area->document()->isUndoAvailable());
    auto *button = qobject_cast<QPushButton *>(map.value(QStringLiteral("Command3")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("下载字库"));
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
