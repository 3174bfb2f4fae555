/*
 * Watches one window for window-manager close requests on X11 and resends one that a modal box
 * swallowed. A native filter sees each WM_DELETE_WINDOW client message for the window and sets the
 * owner's pending flag, always letting Qt process it as well. When the window becomes unblocked
 * with the flag still set, the Qt event filter sends an identical message through xcb. Only
 * closed() clears the flag; without an X11 connection there is no native filter and sendRequest()
 * returns false.
 */
#include "platform/CloseRequests.h"

#include "platform/XcbAtoms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

// The WM_DELETE_WINDOW messages for the watched window, seen before Qt judges them.
class CloseRequests::NativeFilter : public QAbstractNativeEventFilter
{
public:
    NativeFilter(CloseRequests &owner, xcb_connection_t *connection)
        : connection(connection), protocols(internAtom(connection, "WM_PROTOCOLS")),
          deleteWindow(internAtom(connection, "WM_DELETE_WINDOW")), m_owner(owner)
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || deleteWindow == XCB_ATOM_NONE)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit of response_type marks an event sent with SendEvent; masking it lets the
        // filter also recognise a request that sendRequest() sent.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // m_window is a QPointer, so it reads null once the window is destroyed and late messages
        // set nothing.
        const QWidget *window = m_owner.m_window;
        if (window && client->format == 32 && client->type == protocols &&
            client->data.data32[0] == deleteWindow &&
            client->window == xcb_window_t(window->winId()))
            m_owner.m_pending = true;
        return false; // Qt handles the request as it always does
    }

    xcb_connection_t *const connection;
    const xcb_atom_t protocols;
    const xcb_atom_t deleteWindow;

private:
    CloseRequests &m_owner;
};

CloseRequests::CloseRequests(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        m_native = new NativeFilter(*this, x11->connection());
        QCoreApplication::instance()->installNativeEventFilter(m_native);
    }
}

CloseRequests::~CloseRequests()
{
    if (!m_native)
        return;
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(m_native);
    delete m_native;
}

bool CloseRequests::sendRequest()
{
    if (!m_native || !m_window)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(m_window->winId());
    event.type = m_native->protocols;
    event.data.data32[0] = m_native->deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask, the X server delivers the event to the client that created the window,
    // just as it delivers a window manager's message.
    xcb_send_event(m_native->connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_native->connection);
    return true;
}

bool CloseRequests::eventFilter(QObject *watched, QEvent *event)
{
    // A request still pending when a modal box goes away was dropped while the box
    // was up. Sent again, it waits like any window event while a handler runs.
    if (watched == m_window && event->type() == QEvent::WindowUnblocked && m_pending)
        sendRequest();
    return false;
}
