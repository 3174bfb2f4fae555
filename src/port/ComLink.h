#pragma once

#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The byte transport under every device command: opening and closing the port around
// a transaction (for the port guard and the link window, nobody else), the drain wait,
// the reply readers and the 64-byte slice writer. It drives the main window's serial
// control and keeps the last reply in RxBuf.
class ComLink
{
public:
    explicit ComLink(SerialControl &comm) : m_comm(comm) {}

    // Shows a serial control error to the operator (the main window's Show_ComErr).
    std::function<void(int error)> showComErr;
    // Shows the port's error through the hook, when one is set. The drop of a connection
    // to a network server is shown once (the close tells it, see Close_Com).
    void showError(int error);

    // Processes pending events while the output queue empties, for as long as bytes
    // still leave the port, however long the write: it gives up only once nothing has
    // left for kDrainStallMs, so a port that does not drain cannot hang the window (the
    // reply wait then fails in the ordinary way). A port that has failed (portFailure)
    // ends it at once.
    void Wait_TxEnd();
    // How long the drain waits while nothing leaves the port before it gives up.
    static constexpr quint32 kDrainStallMs = 5000;
    // Waits for exactly n reply bytes under a gap time-out of ms (restarted whenever
    // the input queue has grown), the wait for the first byte longer by the line's round
    // trip (SerialControl::roundTripMs, 0 on a serial device). Returns them as
    // hexadecimal text, or "" for no reply, a short one, or more than n bytes. RxBuf
    // holds the bytes, or n zero bytes. The input queue is empty afterwards. Blocks on
    // the port; never spins.
    QString Get_RxHex(int n, int ms);
    // The wait under the reply readers: returns true once `held` bytes already taken
    // plus the input queue come to exactly n (exact) or to at least n, false when the
    // line has been quiet for more than ms since the last new byte (ms and the line's
    // round trip before the first), or at once when the port has failed. The queue is
    // left as it is.
    bool waitGap(int n, int ms, int held, bool exact);
    // Waits, processing events, for at least n bytes within a fixed window of ms and the
    // line's round trip (a port that has failed ends it at once). RxBuf takes
    // everything that came (it may be more than n); queue emptied.
    bool Wait_RxBytes(int n, int ms);
    // The input queue: the bytes waiting in it, taking them all, and emptying it
    // (InBufferCount = 0).
    int InBufferCount() { return m_comm.InBufferCount(); }
    QByteArray Input() { return m_comm.Input(); }
    void clearInBuffer() { m_comm.clearInBuffer(); }
    // The port's state and line settings as the serial control has them: whether it is
    // open, its settings text ("9600,N,8,1") and setting it (0, or the error number,
    // not shown), and the receive threshold.
    bool PortOpen() const { return m_comm.PortOpen(); }
    QString Settings() const { return m_comm.Settings(); }
    int setSettings(const QString &settings) { return m_comm.setSettings(settings); }
    void setRThreshold(int threshold) { m_comm.setRThreshold(threshold); }
    // Whether a rate set on the port reaches the line (SerialControl::followsRate).
    bool followsRate() const { return m_comm.followsRate(); }
    // Counted passes instead of time: "FF" after 5000 passes without n bytes.
    QString Get_RxHexPass(int n);
    // Writes data in one write when it is at most 64 bytes, else in 64-byte slices
    // 2 ms apart; 2 ms pauses before and after. No drain, no reply.
    void Fs_Data64(const QByteArray &data);
    // Writes the bytes whole, in one write, to the open port; returns the serial
    // control's error number, 0 when they went. A port that fails here (an adapter
    // pulled out) makes the drain and the reply wait end at once, empty-handed.
    int write(const QByteArray &bytes);
    // What is in the input queue when a request is written: kept, or emptied first, so
    // that a late answer to the request before never counts for this one.
    enum class InQueue { Kept, Cleared };
    // How a request is written: whole, in one write, or as Fs_Data64 writes it (in
    // 64-byte slices 2 ms apart, with its pauses before and after).
    enum class Slices { Whole, Of64 };
    // A request written and drained: the bytes written, then Wait_TxEnd. Once the port
    // has failed nothing more is written (nor the input queue touched, nor any pause
    // made), and the reply wait after it ends at once, empty.
    void writeDrained(const QByteArray &bytes, InQueue inQueue = InQueue::Kept,
                      Slices slices = Slices::Whole);

    // The failure of the open port: 8002 the device is gone, 8020 a read or write was
    // refused (a line hung up); 0 while it works, and again once the port is closed.
    // A loop over devices ends on it at once and shows it through showComErr.
    int portFailure() const { return m_comm.failure(); }

    // Sending time of nByte bytes at the rate text btl (10 bits a byte), in ms.
    static qint32 CommTxTime(const QString &btl, int nByte);

    // Receive buffer of the last read.
    QByteArray RxBuf;

private:
    // Only the port guard and the link window's two owners of the port open and close
    // it (the main window's end of a session through the link window); a sequence gets
    // the port from a guard (PortSession, PortAccess). Tests open and close it by hand
    // through their one door.
    friend class PortSession;
    friend class Form1Link;
    friend class Form2Link;
    friend struct PortDoor;

    // Opens the port when it is closed, then pauses 5 ms; an open port is left alone.
    // An error is shown and not passed on: callers check PortOpen afterwards.
    void Open_Com();
    // As Open_Com without the pause; returns 0, or the error number after showing it.
    int Open_ComErr();
    // Pauses 100 ms, closes the port, pauses 5 ms; errors are ignored. A connection to a
    // network server that dropped while the port was open is then told to the operator
    // as the drop it is (8020, with the server's address and what happened), whatever
    // bytes came before it, unless its failure has been shown already.
    void Close_Com();
    // The steps between a rate change's two acknowledgements: Close_Com, the new settings
    // ("19200,N,8,1"), Open_Com. On a port whose line keeps its connection across a rate
    // change (SerialControl::keepsConnection: a network server over rfc2217) the
    // connection stays, so that the server's serial side is at the new rate before the
    // device, which answers there without being asked, does: Close_Com's pause (100 ms),
    // the input queue emptied as an open leaves it (nothing asked of the server, whose
    // answer would drop what comes meanwhile), the settings given to the line at once,
    // Open_Com's pause (5 ms). Settings the line does not take on its connection (a
    // server that refuses the rate, a connection that dropped) are given as on any other
    // line: the port closed, the settings, a new open, whose failure is shown. Returns 0,
    // or the serial control's error for the settings text on the closed port (not shown;
    // the port then stays closed).
    int reopenAt(const QString &settings);
    // The end of a session, which cannot wait for the operation under way: what the port
    // still had to send is thrown away (a serial device's close would wait for it to go
    // out at the line's rate), then the port is closed with Close_Com's pauses. No
    // message: nobody may be there to answer it. A closed port is left alone.
    void closeAtSessionEnd();
    // Close_Com's pauses around the close; the port's failure as it was just before it.
    int closeWithPauses();
    // The close and the pause after it; the port's failure as it was just before it.
    int closeThenPause();
    // Tells the drop of a network server's connection after the close (Close_Com).
    void tellDrop(int failure);

    SerialControl &m_comm;
    int m_dropShown = 0; // the failure of the last line's drop, once shown
};
