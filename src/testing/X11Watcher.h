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
        // The windows that map, and the answers to pings (Qt sends them to the root
        // window for the window manager, with the root's structure events).
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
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

    // Returns once the program that owns `window` has handled every event the server
    // sent it before now: the window manager's ping (_NET_WM_PING), which a Qt window
    // answers from its event handling, in order with its other events (keys, clicks, a
    // new size), and whose answer comes back to the root window. False when no
    // answer came within ms (the program hangs, or the window is gone).
    bool waitForCatchUp(xcb_window_t window, int ms)
    {
        if (m_protocols == XCB_ATOM_NONE)
            m_protocols = atom("WM_PROTOCOLS");
        if (m_ping == XCB_ATOM_NONE)
            m_ping = atom("_NET_WM_PING");
        // The timestamp tells this ping's answer from an earlier one's.
        const std::uint32_t stamp = ++m_pings;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[1] = stamp;
        event.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
        return waitForEvent(
            [&](const xcb_generic_event_t &e) {
                if ((e.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    return false;
                const auto &answer = reinterpret_cast<const xcb_client_message_event_t &>(e);
                return answer.window == m_root && answer.type == m_protocols &&
                       answer.data.data32[0] == m_ping && answer.data.data32[1] == stamp &&
                       answer.data.data32[2] == window;
            },
            ms);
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
        xcb_window_t mapped = XCB_WINDOW_NONE;
        waitForEvent(
            [&](const xcb_generic_event_t &event) {
                if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY)
                    return false;
                const auto &map = reinterpret_cast<const xcb_map_notify_event_t &>(event);
                if (!wanted(map))
                    return false;
                mapped = map.window;
                return true;
            },
            ms);
        return mapped;
    }

    // Reads the events that come until one for which `wanted` holds (true), or until ms
    // have passed (false); the others are dropped.
    template <typename Wanted> bool waitForEvent(Wanted wanted, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    return false;
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
                continue;
            }
            const bool found = wanted(*event);
            std::free(event);
            if (found)
                return true;
        }
        return false;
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
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_ping = XCB_ATOM_NONE;
    std::uint32_t m_pings = 0;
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
