#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

// A test's own connection to an X server on which the program under test runs in its
// own process: it sees the top-level windows map and reads their titles. The tests that
// close the program as a window manager does, or type into it, build on it.
class X11Watcher
{
public:
    explicit X11Watcher(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        xcb_flush(m_connection);
    }
    ~X11Watcher() { xcb_disconnect(m_connection); }
    X11Watcher(const X11Watcher &) = delete;
    X11Watcher &operator=(const X11Watcher &) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Drops the notifications of earlier starts.
    void forgetEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits until a top-level window titled `title` maps; returns it, or XCB_WINDOW_NONE.
    xcb_window_t waitForMap(const QByteArray &title, int ms)
    {
        return waitForMapOf([this, &title](const xcb_map_notify_event_t &map) {
            return name(map.window) == title;
        }, ms);
    }

    // Waits until a top-level window other than `other` maps (a box over it); returns it,
    // or XCB_WINDOW_NONE.
    xcb_window_t waitForMapOtherThan(xcb_window_t other, int ms)
    {
        return waitForMapOf([other](const xcb_map_notify_event_t &map) {
            return !map.override_redirect && map.window != other;
        }, ms);
    }

    xcb_atom_t atom(const char *atomName)
    {
        const auto cookie =
            xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(atomName)), atomName);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // Every request so far has reached the server.
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    // Waits until a window maps for which `wanted` holds.
    template <typename Wanted> xcb_window_t waitForMapOf(Wanted wanted, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    return XCB_WINDOW_NONE;
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
                continue;
            }
            xcb_window_t mapped = XCB_WINDOW_NONE;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (wanted(*map))
                    mapped = map->window;
            }
            std::free(event);
            if (mapped != XCB_WINDOW_NONE)
                return mapped;
        }
        return XCB_WINDOW_NONE;
    }

    QByteArray name(xcb_window_t window)
    {
        const auto cookie =
            xcb_get_property(m_connection, 0, window, m_netWmName, m_utf8, 0, 1024);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        QByteArray result;
        if (reply && reply->format == 8) {
            result = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return result;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

// The last 2000 bytes of the program's log, for a failed assertion's message.
inline std::string logTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > 2000)
        file.seek(file.size() - 2000);
    return file.readAll().toStdString();
}
