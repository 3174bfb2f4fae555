#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The numbered operations menu of the "其它" panel: twenty items "⒈" to "⒛", each a
// label of the array Label2, and the help item Label2(20) "使用帮助" on the main window.
// One Click handler runs an item from this table.

// What an item runs.
enum class MenuAction {
    AddressDialog, // Form2's address row; its button "写入地址" sends
    BaudRate,      // two warnings, then the rate list Combo2 drops down; its choice sends
    StaticCaption, // Get_JzZm for the address in Text1, the report shown in Form2
    DeviceParams,  // a confirmation, then Get_BtlDzMVer, the report in a message box
    FactoryReset,  // Form2's factory-reset frame (and the address row); its buttons send
    DisplayItems,  // the start-up display items list Combo20 drops down; its choice sends
    CaptionInfo,   // Read_ZmInfo, which reads and reports by itself
    CaptionOnOff,  // Fs_ZmOnOff(code): captions off (0) or restored (1)
    Restart,       // the restart frame
    DisplaySwitch, // Set_DisplaySwitch(code)
    Help,          // other_readme.txt in the help view
};

struct MenuItem
{
    int index;           // the label's index in Label2
    const char *caption; // the label's caption
    int group;           // the group frame Frame3(group); -1 for the main window
    MenuAction action;
    int code; // the switch code, or the caption on/off parameter; -1 for the others
};

constexpr int kMenuHelpIndex = 20;

// The items in menu order, ⒈ to ⒛, then the help item.
extern const std::array<MenuItem, 21> kMenuItems;

// The item of a Label2 index; nullptr outside 0 to 20.
const MenuItem *menuItem(int index);

// Label19's caption in the design, before any item has run.
QString label19DesignText();
// Label19's caption after an item (every one but the help item) has run: the arrow
// text, then the item's caption without its number character (the blank behind the
// number is kept).
QString lastOperationText(const QString &caption);

// Whether the item writes a frame of its own to the send target: the caption on/off,
// restart and display switch items. Only these show the completion tip, and only once
// the frame has been written.
bool sendsFrame(const MenuItem &item);

// What a sending item puts on the wire for the resolved send target: the head frame,
// then the queued addresses as a second write when they do not ride inline in the head
// (empty when there is no queue or they are inline). The queue holds at most 255
// addresses, as the send target's resolution gives them.
struct MenuFrames
{
    QByteArray head;
    QByteArray queue;
};
// Nothing for an item that sends no frame of its own.
std::optional<MenuFrames> menuFrames(const MenuItem &item, std::uint8_t target,
                                     const QByteArray &queue);

// The tip after a sending item, shown for kDoneTipMs.
QString doneTip();
constexpr int kDoneTipMs = 1000;

// Item ⒉: the first warning and the last confirmation (Yes and No, question icon, No
// the default button, empty title).
QString baudRateWarning();
QString baudRateLastWarning();
// Item ⒋: without a chosen port (error icon, empty title); the confirmation (Yes and
// No, system-modal, no icon, empty title); the busy note during the read-back.
QString noPortMessage();
QString deviceParamsQuestion();
QString readingBusyNote();
// Item ⒊: Form2's caption, and the sizes of its text box and of Form2 (twips).
QString staticCaptionTitle();
constexpr QSize kStaticCaptionBoxSize{5600, 3600};
constexpr QSize kStaticCaptionWindowSize{5600, 4000};
// Item ⒌: the rate that Form2's rate list Combo1 is set to ("4800").
constexpr int kFactoryResetRateIndex = 2;
// The help item: the file in the folder "help" and the help view's caption.
QString menuHelpFile();
QString menuHelpCaption();

// Where the dropped-down lists are put (twips). Combo2 lies on the main window but
// takes the position of Label2(5) inside its group frame; Combo20 lies inside Frame1,
// beside the group frame Frame3(1).
QPoint baudListPlace(QPoint label5);
QPoint displayItemsListPlace(int label11Top, int frame31Left);
