#pragma once

#include "platform/SerialControl.h"
#include "testing/VirtualClock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <functional>

// A serial control for tests, running in virtual time. Every write is recorded with
// its time; replies are scripted as chunks that arrive a given time after a write (or
// at once), and a responder can answer writes by their content. Paced, the line carries
// the written bytes at the settings' rate, as a port does.
class FakeSerialControl : public SerialControl
{
public:
    explicit FakeSerialControl(VirtualClock &clock) : m_clock(clock) {}

    struct Write
    {
        quint32 at;
        QByteArray bytes;
        QString settings; // the settings in force when it was written
    };
    struct Chunk
    {
        quint32 delayMs; // after the write that triggers it
        QByteArray bytes;
    };
    // Answers a write: the chunks to deliver, each timed from the write.
    using Responder =
        std::function<QList<Chunk>(const QByteArray &written, const QString &settings)>;

    // SerialControl
    int CommPort() const override { return m_commPort; }
    int setCommPort(int port) override;
    QString Settings() const override { return m_settings; }
    int setSettings(const QString &settings) override;
    bool PortOpen() const override { return m_open; }
    int setPortOpen(bool open) override;
    int InBufferCount() override;
    void clearInBuffer() override;
    void clearOutBuffer() override;
    int OutBufferCount() override;
    qint64 outputQueued() override;
    QByteArray Input() override;
    int Output(const QByteArray &bytes) override;
    void waitForInput(int count, int ms) override;
    void waitForOutput(int ms) override;
    void drain() override {}
    int failure() const override { return m_open && m_vanished ? m_vanishError : 0; }
    int roundTripMs() override { return m_open ? m_roundTripMs : 0; }
    bool followsRate() const override { return m_followsRate; }
    bool keepsConnection() const override { return m_open && m_keepsConnection; }
    void dropInput() override;
    std::optional<NoAccess> openNoAccess() const override { return m_noAccess; }

    // Scripting
    // The next write is answered with these chunks (queued replies are used in order,
    // one list per write, before the responder is asked).
    void replyNext(QList<Chunk> chunks) { m_scripted.append(chunks); }
    void replyNext(const QByteArray &bytes, quint32 delayMs = 0) { replyNext({{delayMs, bytes}}); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Bytes that arrive at the given virtual time (absolute), whatever is written.
    void deliverAt(quint32 at, const QByteArray &bytes);
    // The open line's round trip, as a network line reports it (0: a serial device).
    // It only lengthens the program's waits: the scripted replies keep their times.
    void setRoundTripMs(int ms) { m_roundTripMs = ms; }
    // A line whose rate the program cannot set (a network server in raw TCP).
    void setFollowsRate(bool follows) { m_followsRate = follows; }
    // A line that keeps its connection across a rate change (a network server over
    // rfc2217): the program changes the rate on the open port.
    void setKeepsConnection(bool keeps) { m_keepsConnection = keeps; }
    // Settings given to the open port are refused with the error (the line takes them
    // only on a port opened anew, as a server that refuses a rate on its connection);
    // 0: taken, as at the start. The settings text is kept all the same.
    void refuseSettingsWhileOpen(int error) { m_openSettingsError = error; }
    // Opening this port number fails with the error (8002, 8005 ...).
    void failOpen(int port, int error) { m_openErrors[port] = error; }
    // Opening this port number is refused because the user may not read or write its
    // device: 8005, with the device and its group.
    void refuseAccess(int port, const NoAccess &denied)
    {
        m_openErrors[port] = ComError::PortHeld;
        m_accessRefusals[port] = denied;
    }
    // Choosing this port number fails with the error.
    void failCommPort(int port, int error) { m_portErrors[port] = error; }
    // Bytes still queued for sending after a write (0: the line takes them at once);
    // each look at the output queue takes one of them away.
    void setOutBacklog(int bytes) { m_backlog = bytes; }
    // Paced: the bytes written leave at the settings' rate, 10 bits a byte, in virtual
    // time, one write after the other. The output queue holds what has not gone yet; a
    // wait for output lets the clock run while they leave (to the end of the queue at
    // most); a write's chunks are timed from the moment its last byte has gone, as a
    // device answers what it has read whole; and a close throws away what is still
    // queued, counted in droppedAtClose.
    void setPaced(bool paced);
    // Only this many more bytes leave the output queue, paced or not; then nothing more
    // does, as on a line its flow control holds (-1: no limit, as at the start).
    void stallOutputAfter(qint64 bytes);
    // The port vanishes (an adapter pulled out) when the program writes again after
    // this many more writes have gone out (0: at the next write): that write and every
    // later one fail with the error (8020, or 8002) and never leave the output queue;
    // nothing more arrives; failure() reports the error until the port is closed; and
    // the port cannot be opened again (8002).
    void vanishAfter(int writes, int error = ComError::ReadFailed)
    {
        m_writesLeft = writes;
        m_vanishError = error;
    }

    // What the program did
    QList<Write> writes;
    // Each write's bytes in lower-case hex, in order.
    QList<QByteArray> hexWrites() const
    {
        QList<QByteArray> list;
        for (const Write &w : writes)
            list.append(w.bytes.toHex());
        return list;
    }
    // What the program did to the port besides writing, in order, with the virtual time:
    // "open", "close", "settings 19200,N,8,1" (those taken), "input dropped" (dropInput).
    struct Step
    {
        quint32 at;
        QString what;
    };
    QList<Step> steps;
    int opens = 0;
    int closes = 0;
    int failedWrites = 0;       // writes refused by a vanished port
    qint64 droppedAtClose = 0;  // bytes a close found still queued on a paced line
    qint64 clearedOutput = 0;   // bytes clearOutBuffer() threw away on a paced line
    QByteArray written() const; // every write joined
    void forgetWrites() { writes.clear(); }

private:
    struct Pending
    {
        quint32 at;
        QByteArray bytes;
        quint32 sentAt = 0; // when the write that it answers has gone whole (0: no write)
    };
    void deliverDue();
    void schedule(const Pending &pending);
    // Moves the paced line on to the clock's time: the bytes whose time has come leave.
    void carry();
    qint64 charNs() const;

    VirtualClock &m_clock;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    bool m_open = false;
    QByteArray m_input;
    QList<Pending> m_pending;
    QList<QList<Chunk>> m_scripted;
    Responder m_responder;
    QHash<int, int> m_openErrors;
    QHash<int, NoAccess> m_accessRefusals;
    std::optional<NoAccess> m_noAccess;
    QHash<int, int> m_portErrors;
    int m_backlog = 0;
    bool m_paced = false;
    qint64 m_queued = 0; // paced: bytes written that have not left yet
    qint64 m_lineNs = 0; // paced: the time up to which the line has carried them
    qint64 m_carryLeft = -1;
    int m_writesLeft = -1;
    int m_vanishError = 0;
    bool m_vanished = false;
    int m_stuck = 0; // bytes of the writes a vanished port refused
    int m_roundTripMs = 0;
    bool m_followsRate = true;
    bool m_keepsConnection = false;
    int m_openSettingsError = 0;
};
