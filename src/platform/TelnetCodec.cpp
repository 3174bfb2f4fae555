#include "platform/TelnetCodec.h"

#include <utility>

using namespace Telnet;

bool ComPort::isNotification(unsigned char serverCode)
{
    return serverCode >= SERVER_OFFSET + NOTIFY_LINESTATE &&
           serverCode <= SERVER_OFFSET + FLOWCONTROL_RESUME;
}

TelnetCodec::TelnetCodec(QList<OptionRule> policy) : m_policy(std::move(policy)) {}

const TelnetCodec::OptionRule *TelnetCodec::ruleOf(unsigned char option) const
{
    for (const OptionRule &rule : m_policy)
        if (rule.option == option)
            return &rule;
    return nullptr;
}

namespace {

QByteArray command(unsigned char verb, unsigned char option)
{
    const char bytes[3] = {char(IAC), char(verb), char(option)};
    return QByteArray(bytes, 3);
}

} // namespace

void TelnetCodec::answer(unsigned char verb, unsigned char option)
{
    m_output.append(command(verb, option));
}

void TelnetCodec::received(unsigned char verb, unsigned char option)
{
    State &s = m_state[option];
    const OptionRule *rule = ruleOf(option);
    switch (verb) {
    case WILL:
        if (s.peerDoes || s.deferred)
            break; // already so, or waiting for agree(): nothing to answer
        if (s.peerAsked) {
            // The peer agrees to our DO.
            s.peerAsked = false;
            s.peerDoes = true;
        } else if (rule && rule->peerMay && rule->deferPeer) {
            s.deferred = true;
        } else if (rule && rule->peerMay) {
            s.peerDoes = true;
            answer(DO, option);
        } else {
            answer(DONT, option);
        }
        break;
    case WONT:
        if (s.peerAsked) {
            // The peer refuses our DO.
            s.peerAsked = false;
            s.refused = true;
        } else if (s.peerDoes || s.deferred) {
            s.peerDoes = s.deferred = false;
            s.refused = true;
            answer(DONT, option);
        }
        break;
    case DO:
        if (s.weDo)
            break;
        if (s.weAsked) {
            // The peer agrees to our WILL.
            s.weAsked = false;
            s.weDo = true;
        } else if (rule && rule->weWill) {
            s.weDo = true;
            answer(WILL, option);
        } else {
            answer(WONT, option);
        }
        break;
    case DONT:
        if (s.weAsked) {
            // The peer refuses our WILL.
            s.weAsked = false;
            s.refused = true;
        } else if (s.weDo) {
            s.weDo = false;
            s.refused = true;
            answer(WONT, option);
        }
        break;
    }
}

void TelnetCodec::flushData(QByteArray &data, QList<Event> &events)
{
    if (data.isEmpty())
        return;
    Event event{Event::Kind::Data};
    event.bytes.swap(data);
    events.append(std::move(event));
}

void TelnetCodec::endSubnegotiation(QList<Event> &events)
{
    const QByteArray sub = std::exchange(m_sub, {});
    const qsizetype dropped = std::exchange(m_subDropped, 0);
    if (sub.isEmpty())
        return;
    Event event{Event::Kind::Subnegotiation};
    event.option = static_cast<unsigned char>(sub[0]);
    event.bytes = sub.mid(1);
    if (event.option == COM_PORT_OPTION && !event.bytes.isEmpty()) {
        event.kind = Event::Kind::ComPort;
        event.code = static_cast<unsigned char>(event.bytes[0]);
        event.bytes.remove(0, 1);
    }
    if (dropped > 0) {
        event.kind = Event::Kind::Overlong;
        event.dropped = dropped;
    }
    events.append(std::move(event));
}

void TelnetCodec::afterIac(unsigned char b, QByteArray &data, QList<Event> &events)
{
    m_read = Read::Data;
    if (b == IAC) {
        data.append(char(b)); // a data byte 0xFF, doubled on the connection
    } else if (b == SB) {
        m_read = Read::Sub;
    } else if (b >= WILL) {
        m_verb = b;
        m_read = Read::Verb;
    } else {
        // NOP, GA, data mark and the like (and a byte that is no command at all)
        flushData(data, events);
        Event event{Event::Kind::Command};
        event.verb = b;
        events.append(std::move(event));
    }
}

void TelnetCodec::keepInSubnegotiation(char c)
{
    if (m_sub.size() <= kMaxSubnegotiation)
        m_sub.append(c);
    else
        ++m_subDropped;
}

QList<TelnetCodec::Event> TelnetCodec::decode(const QByteArray &bytes)
{
    QList<Event> events;
    QByteArray data;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (m_read) {
        case Read::Data:
            if (b == IAC)
                m_read = Read::Iac;
            else
                data.append(c);
            break;
        case Read::Iac:
            afterIac(b, data, events);
            break;
        case Read::Verb: {
            flushData(data, events);
            received(m_verb, b);
            Event event{Event::Kind::Option};
            event.verb = m_verb;
            event.option = b;
            events.append(std::move(event));
            m_read = Read::Data;
            break;
        }
        case Read::Sub:
            if (b == IAC)
                m_read = Read::SubIac;
            else
                keepInSubnegotiation(c);
            break;
        case Read::SubIac:
            if (b == IAC) {
                keepInSubnegotiation(c); // 0xFF inside, doubled on the connection
                m_read = Read::Sub;
                break;
            }
            flushData(data, events);
            if (b != SE) {
                Event event{Event::Kind::BadEnd};
                event.verb = b;
                events.append(std::move(event));
            }
            endSubnegotiation(events);
            m_read = Read::Data;
            // Without its SE: IAC and this byte begin the command that follows.
            if (b != SE)
                afterIac(b, data, events);
            break;
        }
    }
    flushData(data, events);
    return events;
}

QByteArray TelnetCodec::encodeData(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (const char c : data) {
        out.append(c);
        if (static_cast<unsigned char>(c) == IAC)
            out.append(c);
    }
    return out;
}

QByteArray TelnetCodec::subnegotiation(unsigned char option, const QByteArray &payload)
{
    QByteArray out;
    out.append(char(IAC)).append(char(SB)).append(char(option));
    out.append(encodeData(payload));
    return out.append(char(IAC)).append(char(SE));
}

QByteArray TelnetCodec::comPort(unsigned char code, const QByteArray &value)
{
    return subnegotiation(COM_PORT_OPTION, char(code) + value);
}

QByteArray TelnetCodec::request(unsigned char verb, unsigned char option)
{
    State &s = m_state[option];
    switch (verb) {
    case WILL:
        if (s.weDo || s.weAsked)
            return {};
        s.weAsked = true;
        s.refused = false;
        break;
    case DO:
        if (s.peerDoes || s.peerAsked)
            return {};
        s.peerAsked = true;
        s.refused = false;
        break;
    case WONT:
        // Off at once: the peer's DONT in answer finds it off and is not answered.
        if (!s.weDo && !s.weAsked)
            return {};
        s.weDo = s.weAsked = false;
        break;
    case DONT:
        if (!s.peerDoes && !s.peerAsked && !s.deferred)
            return {};
        s.peerDoes = s.peerAsked = s.deferred = false;
        break;
    default:
        return {};
    }
    return command(verb, option);
}

QByteArray TelnetCodec::agree(unsigned char option)
{
    State &s = m_state[option];
    if (!s.deferred)
        return {};
    s.deferred = false;
    s.peerDoes = true;
    return command(DO, option);
}

QByteArray TelnetCodec::takeOutput()
{
    return std::exchange(m_output, {});
}

bool TelnetCodec::weDo(unsigned char option) const
{
    return m_state[option].weDo;
}

bool TelnetCodec::peerDoes(unsigned char option) const
{
    return m_state[option].peerDoes;
}

bool TelnetCodec::refused(unsigned char option) const
{
    return m_state[option].refused;
}

void TelnetCodec::reset()
{
    m_state.fill(State{});
    m_read = Read::Data;
    m_verb = 0;
    m_sub.clear();
    m_subDropped = 0;
    m_output.clear();
}
