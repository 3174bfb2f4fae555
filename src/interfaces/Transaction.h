#pragma once

#include "port/PortSession.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class LinkServices;

// One transaction with the devices: the port is opened when the guard is made and
// closed (100 ms pause before, 5 ms after) when it goes, on every path out of the
// handler; the port guard it holds (PortSession) does both. In between the handler
// builds its frame, sends it (written whole, then drained) and reads the reply. With
// EchoAtEnd the frame is echoed after the close. When the port could not be opened (its
// message has been shown) nothing is sent, nothing closed and nothing echoed. A handler
// that writes and reads more than one frame runs its sequence on the guard's transport.
class Transaction
{
public:
    enum Option : unsigned {
        Plain = 0,
        ClearReply = 1, // the last-reply label is emptied and events processed first
        KeepReply = 2,  // each reply goes into the last-reply label
        EchoAtEnd = 4,  // TX_msgbox after the close
        TestReply = ClearReply | KeepReply,
    };

    explicit Transaction(LinkServices &link, unsigned options = Plain);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The port is open; false when it could not be opened.
    bool isOpen() const { return m_port->isOpen(); }
    // The transport of the port the guard holds, for a sequence of the handler's own:
    // valid while the guard lives, and written to only while isOpen().
    ComLink &transport() const { return m_port->transport(); }
    // TxBuf becomes the frame; it is written whole and drained.
    void send(const QByteArray &frame);
    // TxBuf becomes a frame the handler sent through the transport itself.
    void keep(const QByteArray &frame);
    // Queued addresses after a head frame: in 64-byte slices, then drained.
    void sendQueue(const QByteArray &queue);
    // Get_RxHex: exactly n reply bytes under a gap time-out of ms; "" when they did not
    // come.
    QString reply(int n, int ms);
    // Whether reply(n, ms) is the one-byte reply code.
    bool replied(std::uint8_t code, int ms);
    // Close_Com now (before a rate change or a report that follows the close).
    void close();
    // Open_Com again after close(); the guard closes it again at the end, even when
    // the open failed.
    void reopen();
    // Close_Com, the new settings, Open_Com, between a rate change's two acknowledgements
    // (PortSession::reopenAt: a line that keeps its connection stays open); the serial
    // control's error for the settings, not shown, the port then closed.
    int reopenAt(const QString &settings);
    // TX_msgbox now.
    void echo();

    // For a sequence under a port guard of its own: TxBuf becomes the frame it sent,
    // and TX_msgbox echoes it.
    static void echoSent(LinkServices &link, const QByteArray &frame);

private:
    LinkServices &m_link;
    unsigned m_options;
    std::optional<PortSession> m_port;
    bool m_began = false;
};
