#include "platform/EmptyTitle.h"

#include "platform/XcbAtoms.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

// The atoms of the UTF-8 name of an X window, which a window manager shows in its
// title bar before the older WM_NAME (an atom of its own in every server).
struct TitleAtoms
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
};

// The X connection of the program with its atoms, or no connection when the windows
// are not on X11.
const TitleAtoms &titleAtoms()
{
    static TitleAtoms atoms;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection && connection != atoms.connection) {
        atoms.connection = connection;
        atoms.netWmName = internAtom(connection, "_NET_WM_NAME");
        atoms.utf8String = internAtom(connection, "UTF8_STRING");
    }
    if (!connection)
        atoms = {};
    return atoms;
}

// Writes the empty title over the one Qt gave the native window of `window`, if it has
// one yet.
void clearNativeTitle(const QWidget *window)
{
    if (!window->isWindow() || !window->windowTitle().isEmpty() || !window->internalWinId())
        return;
    const TitleAtoms &atoms = titleAtoms();
    if (!atoms.connection)
        return;
    const auto id = xcb_window_t(window->internalWinId());
    xcb_change_property(atoms.connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    if (atoms.netWmName != XCB_ATOM_NONE && atoms.utf8String != XCB_ATOM_NONE) {
        xcb_change_property(atoms.connection, XCB_PROP_MODE_REPLACE, id, atoms.netWmName,
                            atoms.utf8String, 8, 0, nullptr);
    }
    xcb_flush(atoms.connection);
}

// Follows the window: Qt sets the native title when it makes the native window (the id
// changes) and at each change of the title; the show is checked too.
class EmptyTitleKeeper : public QObject
{
public:
    explicit EmptyTitleKeeper(QWidget *window) : QObject(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::WindowTitleChange:
        case QEvent::ModifiedChange:
        case QEvent::Show:
            clearNativeTitle(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void keepEmptyTitle(QWidget *window)
{
    window->installEventFilter(new EmptyTitleKeeper(window));
    clearNativeTitle(window);
}
