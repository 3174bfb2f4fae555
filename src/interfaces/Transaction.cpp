/*
 * Carries out the guard declared in Transaction.h. The constructor may empty the last-reply label,
 * then takes a PortSession on the link's port and records in m_began whether it opened; the
 * destructor closes and optionally echoes only in that case. send and keep store the frame as the
 * link's TxBuf first, so a later echo shows the frame that went out.
 */
#include "interfaces/Transaction.h"

#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "platform/Events.h"
#include "port/ComLink.h"

Transaction::Transaction(LinkServices &link, unsigned options) : m_link(link), m_options(options)
{
    if (m_options & ClearReply) {
        m_link.setLastReply(QString());
        processPendingEvents();
    }
    m_port.emplace(m_link.port());
    m_began = m_port->isOpen();
}

Transaction::~Transaction()
{
    if (!m_began)
        return;
    close();
    if (m_options & EchoAtEnd)
        echo();
}

void Transaction::send(const QByteArray &frame)
{
    m_link.keepTxBuf(frame);
    transport().writeDrained(frame);
}

void Transaction::keep(const QByteArray &frame)
{
    m_link.keepTxBuf(frame);
}

void Transaction::sendQueue(const QByteArray &queue)
{
    transport().writeDrained(queue, ComLink::InQueue::Kept, ComLink::Slices::Of64);
}

QString Transaction::reply(int n, int ms)
{
    const QString reply = transport().Get_RxHex(n, ms);
    // Only with KeepReply; a time-out's empty reply also replaces the label.
    if (m_options & KeepReply)
        m_link.setLastReply(reply);
    return reply;
}

bool Transaction::replied(std::uint8_t code, int ms)
{
    return isReply(reply(1, ms), code);
}

void Transaction::close()
{
    m_port->close();
}

void Transaction::reopen()
{
    m_port->reopen(PortSession::AtEnd::CloseAlways);
}

int Transaction::reopenAt(const QString &settings)
{
    return m_port->reopenAt(settings);
}

void Transaction::echo()
{
    m_link.TX_msgbox();
}

void Transaction::echoSent(LinkServices &link, const QByteArray &frame)
{
    link.keepTxBuf(frame);
    link.TX_msgbox();
}
