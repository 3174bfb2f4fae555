#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <span>

// Window controls are declared in tables, one row a control, with the window
// designer's name, kind, container and geometry in twips (15 twips a pixel).

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// A window with a fixed single border: the design gives its outer size, which is the
// client area plus the border on either side and the title bar.
constexpr int kBorderPixels = 3;
constexpr int kTitleBarPixels = 26;
inline QSize clientSizeOf(int outerWidthTwips, int outerHeightTwips)
{
    return {twipsToPixels(outerWidthTwips) - 2 * kBorderPixels,
            twipsToPixels(outerHeightTwips) - 2 * kBorderPixels - kTitleBarPixels};
}
constexpr int outerTwipsOfWidth(int clientWidthPixels)
{
    return (clientWidthPixels + 2 * kBorderPixels) * kTwipsPerPixel;
}
constexpr int outerTwipsOfHeight(int clientHeightPixels)
{
    return (clientHeightPixels + 2 * kBorderPixels + kTitleBarPixels) * kTwipsPerPixel;
}

enum class ControlKind {
    Button,   // QPushButton
    Label,    // QLabel
    TextBox,  // single-line text box: QLineEdit
    TextArea, // multi-line text box: QPlainTextEdit
    DropList, // drop-down list without typing: QComboBox
    ComboBox, // drop-down list with typing: editable QComboBox
    Frame,    // QGroupBox
    Option,   // option button: QRadioButton (exclusive within its container)
    Check,    // QCheckBox
    Picture,  // picture box: QLabel holding a pixmap
    RichText, // rich text box: QTextEdit showing plain text
    ListView, // list view with check boxes: QTreeWidget
    Shape,    // rectangle drawn around an area: QFrame
    Line,     // a line: QFrame
    // A Shape or Line is drawn on its container: it lies under the container's other
    // controls and is transparent to the mouse.
};

// Stores a built control into its member of the object that owns it (see BIND below);
// nullptr for a control that no member names.
using ControlBinding = void (*)(QObject *owner, QWidget *control);

struct ControlSpec
{
    const char *name; // designer name; "Command11(0)" for an element of an array
    ControlBinding bind = nullptr;
    ControlKind kind = ControlKind::Label;
    const char *parent = nullptr; // designer name of the container; nullptr: the window
    int left = 0, top = 0, width = 0, height = 0; // twips, in the container
    const char *caption = nullptr;                // caption or text
    const char *items = nullptr;                  // list entries separated by '\n'
    bool visible = true;
    bool enabled = true;
    const char *tip = nullptr;  // tool tip
    const char *font = nullptr; // font family
    double fontPt = 0;          // font size in points, 0: the window's
    bool bold = false;
};

using ControlMap = QHash<QString, QWidget *>;

// Builds the controls of a table on the window, containers before what they hold
// (a row may name any earlier row as its container). Adds them to `map` by name and
// stores each into its member of `owner` through the row's binding. A table is an
// unsized array, so its rows are its size; a row without a name, or a name already in
// the map, aborts the program (a table fault, found by the first start).
void buildControls(QWidget *window, std::span<const ControlSpec> table, ControlMap &map,
                   QObject *owner = nullptr);

// Control `name` of the map as type T; aborts the program when missing or of another
// kind (a table fault, found by the first start).
// The control as type T; aborts the program when it is of another kind (a table fault,
// found by the first start).
template <typename T> T *controlAs(QWidget *w)
{
    T *typed = qobject_cast<T *>(w);
    if (!typed)
        qFatal("control %s is not of its member's kind", qPrintable(w->objectName()));
    return typed;
}

// The binding of a member `T *Owner::*` and of an element of a member
// `std::array<T *, N> Owner::*`.
template <auto Member> struct ControlBind;
template <class Owner, class T, T *Owner::*Member> struct ControlBind<Member>
{
    static void to(QObject *owner, QWidget *w)
    {
        static_cast<Owner *>(owner)->*Member = controlAs<T>(w);
    }
};
template <auto Member, std::size_t Index> struct ControlBindAt;
template <class Owner, class T, std::size_t N, std::array<T *, N> Owner::*Member, std::size_t Index>
struct ControlBindAt<Member, Index>
{
    static_assert(Index < N, "element beyond the member array");
    static void to(QObject *owner, QWidget *w)
    {
        (static_cast<Owner *>(owner)->*Member)[Index] = controlAs<T>(w);
    }
};

// A table row's name and binding from the member's name, so a control is named once:
// {BIND(Command33), ControlKind::Button, ...} or, in a row with designators,
// {.BIND_NAMED(Command33), .kind = ...}; BIND_AT(Command32, 0) names "Command32(0)".
// The table's file says whose members they are: using Self = Form1Tests;
#define BIND(member) #member, &ControlBind < &Self::member> ::to
#define BIND_AT(member, index) #member "(" #index ")", &ControlBindAt < &Self::member, index> ::to
#define BIND_NAMED(member) name = #member, .bind = &ControlBind<&Self::member>::to
#define BIND_NAMED_AT(member, index)                                                               \
    name = #member "(" #index ")", .bind = &ControlBindAt<&Self::member, index>::to

template <typename T> T *control(const ControlMap &map, const QString &name)
{
    QWidget *w = map.value(name);
    T *typed = qobject_cast<T *>(w);
    Q_ASSERT_X(typed, "control", qPrintable(name));
    if (!typed)
        qFatal("missing control %s", qPrintable(name));
    return typed;
}

class QComboBox;
// Selects an entry of a list from code; the list's Click handler runs, as it does for
// the operator's choice.
void setListIndex(QComboBox *box, int index);
// The drop-down list of CB opens newHeight pixels high; the box keeps its place.
void ComboBoxSetHeight(QComboBox *CB, qint32 newHeight);
