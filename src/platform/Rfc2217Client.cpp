#include "platform/Rfc2217Client.h"

#include "platform/Rfc2217Setting.h"

#include <algorithm>

namespace {

// The client's options, a row an option (RFC 855): it takes binary transmission and the
// suppressed go-ahead both ways; it offers COM-PORT-OPTION itself and refuses the server's
// own offer of it; everything else, ECHO above all (which would send the program's own
// bytes back as the device's), it refuses both ways.
const QList<TelnetCodec::OptionRule> kClientOptions = {
    {Telnet::TRANSMIT_BINARY, true, true},
    {Telnet::SUPPRESS_GO_AHEAD, true, true},
    {Telnet::COM_PORT_OPTION, false, true},
};

// RFC 2217's names of the client's commands, for the notes.
const char *const kCommandNames[] = {
    "SIGNATURE",           "SET-BAUDRATE",       "SET-DATASIZE",       "SET-PARITY",
    "SET-STOPSIZE",        "SET-CONTROL",        "NOTIFY-LINESTATE",   "NOTIFY-MODEMSTATE",
    "FLOWCONTROL-SUSPEND", "FLOWCONTROL-RESUME", "SET-LINESTATE-MASK", "SET-MODEMSTATE-MASK",
    "PURGE-DATA",
};

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// An answer carries the command's value when it is the value, or begins with it.
bool carries(const QByteArray &answer, const QByteArray &value, bool overlong)
{
    return !overlong && answer.startsWith(value);
}

} // namespace

Rfc2217Client::Rfc2217Client() : m_codec(kClientOptions) {}

void Rfc2217Client::reset()
{
    m_codec.reset();
    m_sequence = 0;
    m_unanswered.clear();
    m_asked = {};
    m_held = {};
    m_dropping = true;
    m_dropFrom = 0;
    m_answeredAny = false;
    m_answersPurges = false;
    m_droppedBeforeFirstAnswer = 0;
    m_notedLonger.reset();
}

QByteArray Rfc2217Client::offer()
{
    return m_codec.request(Telnet::WILL, Telnet::COM_PORT_OPTION);
}

bool Rfc2217Client::agreed() const
{
    return m_codec.weDo(Telnet::COM_PORT_OPTION);
}

bool Rfc2217Client::refused() const
{
    return m_codec.refused(Telnet::COM_PORT_OPTION);
}

QByteArray Rfc2217Client::takeOutput()
{
    return m_codec.takeOutput();
}

QByteArray Rfc2217Client::encodeData(const QByteArray &data)
{
    return TelnetCodec::encodeData(data);
}

QList<Rfc2217Client::Event> Rfc2217Client::decode(const QByteArray &bytes)
{
    QList<Event> events;
    for (const TelnetCodec::Event &event : m_codec.decode(bytes)) {
        switch (event.kind) {
        case TelnetCodec::Event::Kind::Data:
            if (!m_dropping) {
                events.append({Event::Kind::Data, event.bytes});
                break;
            }
            if (!m_answeredAny)
                m_droppedBeforeFirstAnswer += event.bytes.size();
            events.append({Event::Kind::Dropped, event.bytes, 0,
                           m_answeredAny ? QStringLiteral("from before the server's answer to the purge")
                                         : QStringLiteral("from before the server's first answer")});
            break;
        case TelnetCodec::Event::Kind::ComPort:
        case TelnetCodec::Event::Kind::Overlong:
            // An answer too long to keep still answers its command, with a value that is
            // not the one asked for.
            if (event.option == Telnet::COM_PORT_OPTION)
                answered(event.code, event.bytes, event.kind == TelnetCodec::Event::Kind::Overlong,
                         &events);
            break;
        default:
            break; // another option's sub-negotiation, a two-byte command: nothing to do
        }
    }
    return events;
}

void Rfc2217Client::answered(unsigned char serverCode, const QByteArray &value, bool overlong,
                             QList<Event> *events)
{
    if (serverCode < ComPort::SERVER_OFFSET ||
        serverCode > ComPort::SERVER_OFFSET + ComPort::PURGE_DATA)
        return; // a command of the server's own, which a client does not carry out
    // Notifications come at any time; they answer nothing.
    if (ComPort::isNotification(serverCode))
        return;
    const unsigned char code = serverCode - ComPort::SERVER_OFFSET;
    events->append({Event::Kind::Answer, {}, code});
    // The command it answers: the first awaited one with the answer's value, else the
    // first whose wait is over with it, else the oldest of the code (a refusal).
    const auto ofCode = [&](const Command &c) { return c.code == code; };
    const auto first = [&](auto &&which) {
        return std::find_if(m_unanswered.begin(), m_unanswered.end(), which);
    };
    auto it = first([&](const Command &c) {
        return ofCode(c) && c.awaited && carries(value, c.value, overlong);
    });
    if (it == m_unanswered.end())
        it =
            first([&](const Command &c) { return ofCode(c) && carries(value, c.value, overlong); });
    const bool granted = it != m_unanswered.end();
    if (!granted)
        it = first(ofCode);
    if (it == m_unanswered.end())
        return; // a spare answer: no command of its code is waiting for one
    const Command command = *it;
    // The server answers the commands of a code in order: those before this one whose
    // wait is over will not be answered now.
    const qsizetype at = it - m_unanswered.begin();
    for (qsizetype i = at; i >= 0; --i) {
        if (i == at || (ofCode(m_unanswered[i]) && !m_unanswered[i].awaited))
            m_unanswered.removeAt(i);
    }

    if (granted && value.size() > command.value.size() && !m_notedLonger[code]) {
        m_notedLonger[code] = true;
        events->append({Event::Kind::Note,
                        {},
                        code,
                        QStringLiteral("%1 %2 answered with %3 more bytes: %4")
                            .arg(QLatin1String(kCommandNames[code]), hex(command.value))
                            .arg(value.size() - command.value.size())
                            .arg(hex(value.mid(command.value.size())))});
    }
    for (Asked &asked : m_asked) {
        if (asked.sequence == command.sequence) {
            asked.answered = true;
            asked.granted = granted;
        }
    }
    // The server has carried out a command sent after the open's or the purge's start:
    // what comes now is the device's.
    m_answeredAny = true;
    if (code == ComPort::PURGE_DATA)
        m_answersPurges = true;
    if (command.sequence >= m_dropFrom)
        m_dropping = false;
}

QByteArray Rfc2217Client::send(unsigned char code, const QByteArray &value)
{
    // A server that leaves a code unanswered: its oldest commands are forgotten.
    qsizetype ofCode = 0;
    for (const Command &c : m_unanswered)
        ofCode += c.code == code;
    for (qsizetype i = 0; ofCode >= kMostUnanswered && i < m_unanswered.size();) {
        if (m_unanswered[i].code == code) {
            m_unanswered.removeAt(i);
            --ofCode;
        } else {
            ++i;
        }
    }
    m_unanswered.append({m_sequence++, code, value, true});
    return TelnetCodec::comPort(code, value);
}

QByteArray Rfc2217Client::setSettings(const LineSettings &settings)
{
    // All the changed settings go out at once; the answers come back in one round trip
    // from a server that answers at once, and one after the other from one that takes
    // its time over each.
    QByteArray bytes;
    for (size_t i = 0; i < kRfc2217Settings.size(); ++i) {
        const QByteArray value = kRfc2217Settings[i].valueOf(settings);
        m_asked[i] = {};
        if (m_held[i] == value)
            continue;
        m_asked[i] = {m_sequence, value};
        bytes += send(kRfc2217Settings[i].code, value);
    }
    return bytes;
}

bool Rfc2217Client::settingsAnswered() const
{
    return std::all_of(m_asked.begin(), m_asked.end(),
                       [](const Asked &a) { return a.sequence < 0 || a.answered; });
}

int Rfc2217Client::settingsOutcome()
{
    int error = 0;
    for (size_t i = 0; i < kRfc2217Settings.size(); ++i) {
        const Asked asked = std::exchange(m_asked[i], Asked());
        if (asked.sequence < 0)
            continue;
        // Unanswered, it waits no more: its answer, should it come, is late.
        for (Command &c : m_unanswered)
            if (c.sequence == asked.sequence)
                c.awaited = false;
        // A server that keeps another value than the one asked for has refused it.
        if (asked.answered && asked.granted) {
            m_held[i] = asked.value;
        } else {
            m_held[i].clear();
            if (error == 0)
                error = kRfc2217Settings[i].refused;
        }
    }
    return error;
}

QByteArray Rfc2217Client::purge(bool inLine)
{
    const int sequence = m_sequence;
    const QByteArray bytes = send(ComPort::PURGE_DATA, QByteArray(1, char(ComPort::PURGE_RECEIVE)));
    // What comes before its answer came before the purge.
    if ((inLine && m_answersPurges) || m_dropping) {
        m_dropping = true;
        m_dropFrom = sequence;
    }
    return bytes;
}

QByteArray Rfc2217Client::purgeTransmit()
{
    return send(ComPort::PURGE_DATA, QByteArray(1, char(ComPort::PURGE_TRANSMIT)));
}

bool Rfc2217Client::dropping() const
{
    return m_dropping;
}

void Rfc2217Client::stopDropping()
{
    // The purges waiting for an answer wait no more: an answer that comes is a later
    // purge's, or late.
    m_dropping = false;
    m_answersPurges = false;
    for (Command &c : m_unanswered)
        if (c.code == ComPort::PURGE_DATA)
            c.awaited = false;
}
