/*
 * Adapts the network line to the serial control's interface: the device name is parsed as a server
 * address, and open failures and drops are reported under that name with the server's parting
 * text.
 */
#include "platform/NetworkSerialLine.h"

NetworkSerialLine::NetworkSerialLine()
{
    // The forwarders look up the outer handlers at each call, so handlers set after construction
    // still get reads and notes.
    m_line.onRead = [this](const QByteArray &bytes) {
        if (onRead)
            onRead(bytes);
    };
    m_line.onNote = [this](const QString &text) {
        if (onNote)
            onNote(text);
    };
}

int NetworkSerialLine::open(const QString &device, const LineSettings &settings,
                            LineOpenFailure *failure)
{
    const std::optional<NetworkAddress> address = parseNetworkAddress(device);
    if (!address)
        return ComError::BadDevice; // a malformed address, or another scheme
    m_address = device;
    std::optional<OpenUnreachable::Why> why;
    const int error = m_line.open(*address, settings, &why);
    // Only an unreachable failure with a known reason fills *failure, and the parting text only
    // when the server closed.
    if (error == ComError::NoSuchPort && why) {
        failure->unreachable = OpenUnreachable{device, *why};
        if (*why == OpenUnreachable::Why::Closed)
            failure->unreachable->partingText = m_line.partingText();
    }
    return error;
}

std::optional<LineDropped> NetworkSerialLine::dropped() const
{
    if (m_line.failure() != ComError::ReadFailed)
        return std::nullopt;
    return LineDropped{m_address, m_line.closedByServer(), m_line.partingText()};
}
