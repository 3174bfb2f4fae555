#pragma once

#include "platform/NetworkAddress.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct gensio;

// The line to a server, through gensio. Everything runs on the caller's thread: gensio's
// OS handler is serviced inside the waits and whenever a queue is looked at, so a reply
// that comes is taken at once and a waiting reader sleeps on the connection.
class NetworkLine
{
public:
    NetworkLine();
    ~NetworkLine();
    NetworkLine(const NetworkLine &) = delete;
    NetworkLine &operator=(const NetworkLine &) = delete;

    // The open gives up after this long (the name looked up, connected, the settings
    // acknowledged).
    static constexpr int kOpenMs = 2500;
    // How long a server has to acknowledge settings on an open line.
    static constexpr int kSettingsMs = 2000;

    // Connects and sets the line ("9600,N,8,1"); returns the serial control's error
    // number: 8002 when the server cannot be reached (why in *why), 8007 when it
    // refuses the rate, 8008 / 8015 for the other settings, 8006 for a malformed
    // address.
    int open(const NetworkAddress &address, const QString &settings,
             std::optional<OpenUnreachable::Why> *why);
    void close();
    // A new settings text, sent to the server's serial side at once (rfc2217 only).
    int setSettings(const QString &settings);

    // Bytes in the input queue (the connection serviced first).
    int available();
    QByteArray takeAll();
    // Empties the input queue, and asks the server to purge its own (left out after a
    // reply taken whole with nothing behind it).
    void purgeInput();
    int queued() const { return int(m_out.size()); }
    int write(const QByteArray &bytes);
    void waitForInput(int count, int ms);
    void waitForOutput(int ms);
    void drain();
    // 8020 once the connection has dropped; 0 while it works.
    int failure() const { return m_failure; }

    // Called with the bytes of every read from the connection.
    std::function<void(const QByteArray &bytes)> onRead;

    // Called by gensio's callbacks.
    struct Callbacks;

private:
    struct Request
    {
        bool done = false;
        int err = 0;
        unsigned value = 0;
    };
    void service(int ms);
    // One connection attempt to a numeric address within ms; false with the reason.
    bool connectTo(const QString &host, int port, int ms, std::optional<OpenUnreachable::Why> *why);
    void dropConnection();
    void flushOut();
    void wake();
    // Sends the settings that differ from those the server holds and waits for their
    // acknowledgement until the deadline (ms from now).
    int applySettings(const QString &settings, int ms);
    int waitFor(const std::function<bool()> &done, int ms);

    struct gensio *m_io = nullptr;
    bool m_rfc2217 = false;
    QByteArray m_in;
    QByteArray m_out;
    bool m_tookSinceClear = false; // takeAll() has returned bytes since the last purge
    int m_failure = 0;
    bool m_waiting = false;
    bool m_opened = false;
    int m_openErr = 0;
    bool m_closed = false;
    // The settings the server acknowledged: rate, data bits, parity, stop bits.
    unsigned m_held[4] = {0, 0, 0, 0};
    Request m_requests[4];
    int m_generation = 0;
    struct Waiter;
    std::unique_ptr<Waiter> m_waiter;
};
