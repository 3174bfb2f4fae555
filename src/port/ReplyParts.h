#pragma once

#include <QByteArray>
#include <QString>

class ComLink;

// Reads one reply that the device sends in parts (a length byte, then the text it
// announces). A USB adapter or a pseudo-terminal often hands the parts over together;
// a part read here takes exactly its own bytes and keeps what came with it for the next
// part, where a plain Get_RxHex would see too many bytes and discard them all.
//
// Each part waits under a gap time-out of ms, restarted whenever more bytes have come,
// as Get_RxHex does, and leaves its bytes in the link's RxBuf (n zero bytes when it
// failed). The last part needs its count exactly: a reply longer than all its parts
// together fails, as it does for Get_RxHex. A failed part, and the last one, empty the
// input queue.
class ReplyParts
{
public:
    explicit ReplyParts(ComLink &link) : m_link(link) {}

    // A part that more parts follow: its n bytes as hexadecimal text, "" when they did
    // not come.
    QString next(int n, int ms) { return read(n, ms, false); }
    // The last part.
    QString last(int n, int ms) { return read(n, ms, true); }

    // Bytes kept for the next part.
    const QByteArray &kept() const { return m_kept; }
    // More came than the parts read so far: bytes kept, or bytes still in the queue.
    bool more() const;
    // Ends the reply: what was kept and what is queued is discarded.
    void discard();

private:
    QString read(int n, int ms, bool last);

    ComLink &m_link;
    QByteArray m_kept;
};
