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
        if (s.deferred)
            break; // waiting for agree(): nothing to answer
        if (s.him.q != Q::No) {
            peerOn(s.him, DONT, option);
        } else if (rule && rule->peerMay && rule->deferPeer) {
            s.deferred = true;
        } else if (rule && rule->peerMay) {
            s.him.q = Q::Yes;
            answer(DO, option);
        } else {
            answer(DONT, option);
        }
        break;
    case WONT:
        if (s.deferred) {
            // The peer withdraws an offer not yet agreed: its WILL is answered DONT.
            s.deferred = false;
            s.refused = true;
            answer(DONT, option);
        } else {
            peerOff(s.him, s.refused, DO, DONT, option);
        }
        break;
    case DO:
        if (s.us.q != Q::No) {
            peerOn(s.us, WONT, option);
        } else if (rule && rule->weWill) {
            s.us.q = Q::Yes;
            answer(WILL, option);
        } else {
            answer(WONT, option);
        }
        break;
    case DONT:
        peerOff(s.us, s.refused, WILL, WONT, option);
        break;
    }
}

void TelnetCodec::peerOn(Side &side, unsigned char offVerb, unsigned char option)
{
    switch (side.q) {
    case Q::No:
    case Q::Yes:
        break; // No is the policy's to answer; Yes is so already
    case Q::WantNo:
        // Our DONT (WONT) answered by WILL (DO): a peer that breaks the rule; its word is
        // taken, and a request held is then already met.
        side.q = side.opposite ? Q::Yes : Q::No;
        side.opposite = false;
        break;
    case Q::WantYes:
        // The peer agrees to our request; withdrawn meanwhile, it is turned off again now.
        if (side.opposite) {
            side.q = Q::WantNo;
            side.opposite = false;
            answer(offVerb, option);
        } else {
            side.q = Q::Yes;
        }
        break;
    }
}

void TelnetCodec::peerOff(Side &side, bool &refused, unsigned char onVerb, unsigned char offVerb,
                          unsigned char option)
{
    switch (side.q) {
    case Q::No:
        break; // off already: nothing to answer
    case Q::Yes:
        side.q = Q::No;
        refused = true;
        answer(offVerb, option);
        break;
    case Q::WantNo:
        // The answer to our DONT (WONT); a request to turn it on again, held till now, goes.
        if (side.opposite) {
            side.q = Q::WantYes;
            side.opposite = false;
            answer(onVerb, option);
        } else {
            side.q = Q::No;
        }
        break;
    case Q::WantYes:
        // The peer refuses our request (withdrawn meanwhile or not).
        side.q = Q::No;
        side.opposite = false;
        refused = true;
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

bool TelnetCodec::askOn(Side &side, bool &refused)
{
    switch (side.q) {
    case Q::No:
        side.q = Q::WantYes;
        refused = false;
        return true;
    case Q::Yes:
        return false;
    case Q::WantNo:
        // Our DONT (WONT) waits for its answer: the request follows it.
        side.opposite = true;
        refused = false;
        return false;
    case Q::WantYes:
        side.opposite = false; // a withdrawal held is taken back; else asked already
        return false;
    }
    return false;
}

bool TelnetCodec::askOff(Side &side)
{
    switch (side.q) {
    case Q::No:
        return false;
    case Q::Yes:
        // Off at once: the peer's answer finds it off and is not answered.
        side.q = Q::WantNo;
        return true;
    case Q::WantNo:
        side.opposite = false; // a request held is taken back; else asked already
        return false;
    case Q::WantYes:
        // Our request waits for its answer: the withdrawal follows it.
        side.opposite = true;
        return false;
    }
    return false;
}

QByteArray TelnetCodec::request(unsigned char verb, unsigned char option)
{
    State &s = m_state[option];
    bool send = false;
    switch (verb) {
    case WILL:
        send = askOn(s.us, s.refused);
        break;
    case DO:
        // The peer's WILL waits for our answer: this is it.
        if (s.deferred)
            return agree(option);
        send = askOn(s.him, s.refused);
        break;
    case WONT:
        send = askOff(s.us);
        break;
    case DONT:
        // The peer's WILL waits for our answer: this refuses it.
        if (s.deferred) {
            s.deferred = false;
            send = true;
        } else {
            send = askOff(s.him);
        }
        break;
    default:
        break;
    }
    return send ? command(verb, option) : QByteArray();
}

QByteArray TelnetCodec::agree(unsigned char option)
{
    State &s = m_state[option];
    if (!s.deferred)
        return {};
    s.deferred = false;
    s.him.q = Q::Yes;
    return command(DO, option);
}

QByteArray TelnetCodec::takeOutput()
{
    return std::exchange(m_output, {});
}

bool TelnetCodec::weDo(unsigned char option) const
{
    return m_state[option].us.q == Q::Yes;
}

bool TelnetCodec::peerDoes(unsigned char option) const
{
    return m_state[option].him.q == Q::Yes;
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
