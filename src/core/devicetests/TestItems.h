#pragma once

#include <QString>
#include <array>

// The fourteen items of the test menu: how choosing one lays out the panel, and its
// help text. The sender each item runs is the dispatch table of the menu.

constexpr int kTestItemCount = 14;

// The position boxes X0, Y0, X1, Y1 (Text34 to Text37) an item enables.
enum TestBoxes : unsigned {
    BoxX0 = 1,
    BoxY0 = 2,
    BoxX1 = 4,
    BoxY1 = 8,
    BoxesNone = 0,
    BoxesX0Y0 = BoxX0 | BoxY0,
    BoxesY0Y1 = BoxY0 | BoxY1,
    BoxesAll = BoxX0 | BoxY0 | BoxX1 | BoxY1,
};

struct TestItem
{
    const char *caption; // of its Option4 button and, when chosen, of Label24
    unsigned boxes;      // TestBoxes enabled; the others are disabled
    const char *label40; // column label above X0 and Y0 ("" empties it)
    const char *label44; // column label above X1 and Y1
    const char *label45; // label of the value box Text28
    const char *option0; // caption of Option3(0); nullptr: both buttons hidden
    const char *option1; // caption of Option3(1)
    bool valueBox;       // Text28 shown
    int resetAbove;      // Text28 becomes "0" when its number is above this; -1 never
    bool enabled;        // the button can be chosen
};

extern const std::array<TestItem, kTestItemCount> kTestItems;

// The help shown for an item: "当前测试选项选择了 --- " and the caption, then each
// paragraph of the item after a blank line (CR LF CR LF).
QString testHelpText(int item);
