/*
 * Lays out and toggles the main window's panels. A resize restores the send target and mode title,
 * then puts Frame23 exactly over the drawing panel. Command36 and Label8 toggle by comparing their
 * current caption with a constant text, so the caption itself holds the open or closed state.
 * Layout_OtherPanel places the four menu groups, Frame1, the two rules and the tab made of
 * Label2[20], Shape3 and Label19. HoverItem holds the hovered Label2 index plus 128 while that
 * item is red, and the bare index once the mouse leaves, so at most one item is red at a time.
 */
#include "main/Form1.h"

#include "windows/captions/Form1Captions.h"
#include "windows/link/Form1Link.h"
#include "windows/pictures/Form1Pictures.h"

#include "platform/Colours.h"
#include "platform/Events.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// These captions double as state: the click handlers read the current text to decide which way to
// toggle, so a changed literal here must match what the controls are given.
constexpr char kOpenOther[] = "开其它功能";
constexpr char kCloseOther[] = "关其它功能";
constexpr char kFoldPanel[] = "收起其他功能";
constexpr char kUnfoldPanel[] = "打开其他功能";
// The groups of the "其它" panel when it opens, in twips: the design left of Frame3(0)
// and the width of each.
constexpr int kFirstGroupLeft = 100;
constexpr int kGroupWidth = 2860;

// Draws a horizontal rule as a flat frame of the given thickness centred on y; for width 3 at y
// 100, 3/2 truncates to 1 and the frame covers rows 99 to 101.
void setLine(QFrame *line, int x1, int x2, int y, quint32 colour, int width)
{
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(width);
    line->setGeometry(x1, y - width / 2, x2 - x1, width);
    setForeColour(line, colour);
}

} // namespace

void Form1::Form_Resize()
{
    // The send target of the address-first frames is restored at every resize.
    m_link->restoreSendTarget(m_settings.readSendTarget());
    m_captions->showModeTitle();
    processPendingEvents();
    // The further functions lie exactly over the drawing panel.
    Frame23->setGeometry(m_pictures->drawingPanelGeometry());
}

void Form1::Command36_Click()
{
    // The open caption means the panel is closed now, so this click opens Frame23 and hides the
    // drawing panel; any other caption closes it.
    const bool open = Command36->text() == QString::fromUtf8(kOpenOther);
    Command36->setText(QString::fromUtf8(open ? kCloseOther : kOpenOther));
    Frame23->setVisible(open);
    m_pictures->showDrawingPanel(!open);
}

void Form1::Label8_Click()
{
    // Any caption other than the fold text counts as closed, so the panel is laid out first and
    // only then shown.
    if (Label8->text() != QString::fromUtf8(kFoldPanel)) {
        Label8->setText(QString::fromUtf8(kFoldPanel));
        Layout_OtherPanel();
        OtherPanelOpen = true;
        Frame1->show();
        Shape3->show();
        Label19->show();
        Label2[20]->show();
        return;
    }
    Label8->setText(QString::fromUtf8(kUnfoldPanel));
    // Closing brings back the device list and Frame9, which Layout_OtherPanel hides.
    m_link->showDeviceList();
    Frame9->show();
    Line3->hide();
    Line5->hide();
    OtherPanelOpen = false;
    Frame1->hide();
    Shape4->hide();
    Shape3->hide();
    Label19->hide();
    Label2[20]->hide();
}

void Form1::layOutMenuGroup(int k, int top, int width, int shapeWidth, bool borderless)
{
    // Keeps the group's left and height and sets its top and width. Its background is filled with
    // Frame1's window colour so the flat, untitled group blends into the panel; the border is
    // removed only when borderless is true.
    QGroupBox *group = Frame3[k];
    group->move(group->x(), top);
    group->resize(width, group->height());
    group->setTitle(QString());
    group->setFlat(true);
    if (borderless)
        group->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; }"));
    QPalette palette = group->palette();
    palette.setColor(QPalette::Window, Frame1->palette().color(QPalette::Window));
    group->setPalette(palette);
    group->setAutoFillBackground(true);
    QFrame *shape = Shape1[k];
    shape->resize(shapeWidth, shape->height());
    shape->setFrameShadow(QFrame::Plain);
    setForeColour(shape, VbColour::Orange);
}

void Form1::Layout_OtherPanel()
{
    for (QFrame *line : {Line4, Line2, Line7, Line8, Line9})
        line->hide();
    // The four groups side by side, 60 twips apart, the first at its design left. The
    // lefts add up in twips and each is converted once, as every place of the window is,
    // so that no group is off by the pixels that the groups before it lost.
    int left = kFirstGroupLeft;
    for (int k = 0; k < 4; ++k) {
        layOutMenuGroup(k, twipsToPixels(100), twipsToPixels(kGroupWidth), twipsToPixels(2800),
                        true);
        Frame3[k]->move(twipsToPixels(left), Frame3[k]->y());
        // With a width of 2860 and a gap of 60, the lefts are 100, 3020, 5940 and 8860 twips.
        left += kGroupWidth + 60;
    }
    QFont bold = Label19->font();
    bold.setBold(true);
    Label19->setFont(bold);
    // Frame1 is placed 300 twips below the top that m_link reports for the device list, and it is
    // 12000 by 2550 twips.
    const int frame13Top = m_link->deviceListTop();
    setBackColour(Frame1, VbColour::InactiveTitleBar);
    Frame1->setGeometry(0, frame13Top + twipsToPixels(300), twipsToPixels(12000),
                        twipsToPixels(2550));
    setLine(Line3, 0, twipsToPixels(12000), Frame1->y(), 0x808080, 2);
    Line3->show();
    setLine(Line5, 0, twipsToPixels(12000), Shape2->y() - twipsToPixels(60), 0x404040, 3);
    Line5->show();
    setBackColour(Frame1, VbColour::InactiveTitleBar);
    setBackColour(Shape3, VbColour::InactiveTitleBar);
    // The tab stands above Frame1: Label2[20] is 250 twips above it, and Shape3 starts at the
    // label's left and 350 twips above Frame1. Label19 shares the label's row at 80 twips from the
    // left.
    Label2[20]->move(twipsToPixels(10700), Frame1->y() - twipsToPixels(250));
    Shape3->setGeometry(Label2[20]->x(), Frame1->y() - twipsToPixels(350), twipsToPixels(1220),
                        Shape3->height());
    Label19->move(twipsToPixels(80), Label2[20]->y());
    Label19->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Shape4->hide();
    Label19->hide();
    m_link->hideForOtherPanel();
    Frame9->hide();
}

void Form1::Label2_MouseMove(int index)
{
    // Adding 128 marks the item as red; hovering item 5 stores 133, so a repeated move over the
    // same item returns at once.
    const qint16 item = qint16(128 + index);
    if (item == HoverItem)
        return;
    setForeColour(Label2[index], VbColour::Red);
    processPendingEvents();
    // Only a stored value of 128 or more names an item that is still red, and that one is set back
    // to the button text colour.
    if (HoverItem >= 128) {
        setForeColour(Label2[HoverItem - 128], VbColour::ButtonText);
        processPendingEvents();
    }
    HoverItem = item;
}

void Form1::Form_MouseMove()
{
    if (HoverItem < 128)
        return;
    // Drops the 128 flag but keeps the index, so 133 becomes 5. A later hover over item 5 then
    // counts as a change and turns it red again.
    HoverItem = qint16(HoverItem & 127);
    if (HoverItem < int(Label2.size()))
        setForeColour(Label2[HoverItem], VbColour::ButtonText);
    processPendingEvents();
}

void Form1::Frame1_MouseMove()
{
    // Moving over Frame1 also closes the link's drop lists before the hovered item is cleared.
    m_link->hideDropLists();
    Form_MouseMove();
}
