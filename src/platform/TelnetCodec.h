#pragma once

#include <QByteArray>
#include <QList>

#include <array>

// Telnet (RFC 854, 855) and the Com Port Control Option (RFC 2217), by the RFCs' names.
namespace Telnet {
enum Byte : unsigned char {
    SE = 240,
    NOP = 241,
    DM = 242,
    BRK = 243,
    IP = 244,
    AO = 245,
    AYT = 246,
    EC = 247,
    EL = 248,
    GA = 249,
    SB = 250,
    WILL = 251,
    WONT = 252,
    DO = 253,
    DONT = 254,
    IAC = 255
};
// ECHO is ECHO_OPTION here: <termios.h> defines ECHO as a macro.
enum Option : unsigned char {
    TRANSMIT_BINARY = 0,
    ECHO_OPTION = 1,
    SUPPRESS_GO_AHEAD = 3,
    COM_PORT_OPTION = 44
};
} // namespace Telnet

namespace ComPort {
// RFC 2217's command codes as a client sends them; a server sends the same command's
// answer (and its own notifications) as the code + SERVER_OFFSET.
enum Command : unsigned char {
    SIGNATURE = 0,
    SET_BAUDRATE = 1,
    SET_DATASIZE = 2,
    SET_PARITY = 3,
    SET_STOPSIZE = 4,
    SET_CONTROL = 5,
    NOTIFY_LINESTATE = 6,
    NOTIFY_MODEMSTATE = 7,
    FLOWCONTROL_SUSPEND = 8,
    FLOWCONTROL_RESUME = 9,
    SET_LINESTATE_MASK = 10,
    SET_MODEMSTATE_MASK = 11,
    PURGE_DATA = 12
};
constexpr unsigned char SERVER_OFFSET = 100;
// PURGE-DATA's values.
enum Purge : unsigned char { PURGE_RECEIVE = 1, PURGE_TRANSMIT = 2, PURGE_BOTH = 3 };
// Of the codes a server sends: the notifications, which come at any time and answer
// nothing (NOTIFY-LINESTATE, NOTIFY-MODEMSTATE, FLOWCONTROL-SUSPEND, FLOWCONTROL-RESUME
// from a server: 106..109), and the answers to a client's commands (the others, 100..112).
bool isNotification(unsigned char serverCode);
} // namespace ComPort

// One side of a Telnet connection, client or server: bytes from the peer in, events out
// in the order they came; data and commands in, the bytes to send out. No socket and no
// time: the line or the server above it owns the connection and the waits.
//
// Options are negotiated by RFC 1143's rules (the "Q method"): each side of an option is
// NO, YES, WANTNO or WANTYES (asked, not yet answered), with one more request held for
// when the answer comes. A request that would change an option's state is answered
// (agreed or refused), one that would not is not answered, the answer to a request of
// our own is taken without an answer of ours, and a request withdrawn before its answer
// waits for that answer and is then sent: two sides never ask each other for ever.
class TelnetCodec
{
public:
    // What this side does when the peer asks about an option: the policy, one row an
    // option; an option with no row is refused both ways.
    struct OptionRule
    {
        unsigned char option;
        bool peerMay;           // the peer's WILL is answered DO (else DONT)
        bool weWill;            // the peer's DO is answered WILL (else WONT)
        bool deferPeer = false; // the peer's WILL is reported and answered later, by agree()
    };

    explicit TelnetCodec(QList<OptionRule> policy);

    struct Event
    {
        enum class Kind {
            Data,           // bytes: the peer's data, IAC IAC undone
            Option,         // verb (WILL/WONT/DO/DONT as received) and option, after the
                            // state has been updated and any answer queued
            ComPort,        // code (as on the wire) and bytes (its value, unescaped)
            Subnegotiation, // another option's sub-negotiation: option and bytes (those
                            // after the option); a COM-PORT-OPTION one without a code
                            // comes as this too, with no bytes
            Overlong,       // a sub-negotiation longer than kMaxSubnegotiation: option,
                            // code (when COM-PORT-OPTION), the bytes kept (as above) and
                            // how many bytes were dropped in `dropped`; reported once it
                            // ends, in place of the sub-negotiation, not cut in silence
            Command,        // a two-byte command (NOP, GA, AYT, ...): verb
            BadEnd,         // a sub-negotiation ended by IAC and a byte other than SE:
                            // verb holds that byte; the sub-negotiation is reported
                            // after it, and IAC and that byte are then read as the
                            // command they begin (the SE taken as missing)
        };
        Kind kind = Kind::Data;
        QByteArray bytes{};
        unsigned char verb = 0;
        unsigned char option = 0;
        unsigned char code = 0;
        qsizetype dropped = 0;

        friend bool operator==(const Event &, const Event &) = default;
    };
    // The most a sub-negotiation keeps after its option byte (for COM-PORT-OPTION, the
    // code and its value), unescaped.
    static constexpr qsizetype kMaxSubnegotiation = 256;

    // Decodes bytes from the peer (split anywhere: a command may span calls; the data of
    // one call comes as one Data event between the others). Answers the policy gives are
    // queued for takeOutput(). A sub-negotiation with no option byte at all
    // (IAC SB IAC SE) says nothing and is passed over.
    QList<Event> decode(const QByteArray &bytes);

    // Bytes to send: data with IAC doubled; a request of ours (WILL/DO/WONT/DONT, tracked so
    // that its answer is not answered again); a COM-PORT-OPTION command or answer
    // (IAC SB 44 code value IAC SE, IAC in the value doubled); another sub-negotiation.
    // A request that would not change the option's state (WILL of what we do or have
    // already asked to do, WONT of what we do not do; DO and DONT alike) is not sent: it
    // returns nothing. Nor is one made while the opposite request of ours still waits for
    // its answer (WONT after our WILL, WILL after our WONT): it is held, and once the
    // answer comes, decode() queues it for takeOutput() if it would still change the state.
    // Made again before then, the first request takes back the one held (WILL, WONT, WILL
    // sends one WILL). DO while the peer's WILL waits for agree() is that agreement; DONT
    // then refuses the WILL.
    static QByteArray encodeData(const QByteArray &data);
    QByteArray request(unsigned char verb, unsigned char option);
    static QByteArray comPort(unsigned char code, const QByteArray &value);
    static QByteArray subnegotiation(unsigned char option, const QByteArray &payload);
    // The deferred DO for a peer's WILL (deferPeer), after which the peer does the option;
    // empty when nothing is pending (not asked, already agreed, or withdrawn by the peer's
    // WONT meanwhile). The bytes are returned, not queued for takeOutput().
    QByteArray agree(unsigned char option);

    // The answers queued by decode(), to send; emptied by the call.
    QByteArray takeOutput();

    // Option state: whether this side does the option (we said WILL and got DO, or
    // answered DO with WILL), whether the peer does it (it said WILL and we answered DO,
    // or agreed; or we said DO and got WILL), and whether the peer refused the option on
    // our side since our last request of it: DONT to our WILL, or DONT while we did it
    // (WONT to our DO, or WONT while it did it, for the peer's side).
    bool weDo(unsigned char option) const;
    bool peerDoes(unsigned char option) const;
    bool refused(unsigned char option) const;

    // Back to the start of a connection (no options, no partial command, no output).
    void reset();

private:
    // One side of an option: off, on, or asked to go off or on and not yet answered; with
    // the opposite request held for when the answer comes (RFC 1143's queue bit).
    enum class Q : unsigned char { No, Yes, WantNo, WantYes };
    struct Side
    {
        Q q = Q::No;
        bool opposite = false;
    };
    struct State
    {
        Side us;  // this side's doing of the option (WILL/WONT of ours, DO/DONT of the peer)
        Side him; // the peer's (DO/DONT of ours, WILL/WONT of the peer)
        bool deferred = false; // the peer's WILL, waiting for agree(); him is No meanwhile
        bool refused = false;
    };
    enum class Read { Data, Iac, Verb, Sub, SubIac };

    const OptionRule *ruleOf(unsigned char option) const;
    void received(unsigned char verb, unsigned char option);
    // As RFC 1143 settles them: the peer's WILL or DO (on) for a side we have asked about
    // (No is the policy's to answer, Yes is so already), and its WONT or DONT (off) for a
    // side in any state; `onVerb` and `offVerb` are what we send on that side (DO/DONT
    // for the peer's, WILL/WONT for ours).
    void peerOn(Side &side, unsigned char offVerb, unsigned char option);
    void peerOff(Side &side, bool &refused, unsigned char onVerb, unsigned char offVerb,
                 unsigned char option);
    // Our request to turn a side on or off: whether to send it now (else it is held, or
    // changes nothing).
    static bool askOn(Side &side, bool &refused);
    static bool askOff(Side &side);
    void answer(unsigned char verb, unsigned char option);
    // The byte after an IAC in the data.
    void afterIac(unsigned char b, QByteArray &data, QList<Event> &events);
    void keepInSubnegotiation(char c);
    // Reports the sub-negotiation read so far and starts over.
    void endSubnegotiation(QList<Event> &events);
    static void flushData(QByteArray &data, QList<Event> &events);

    QList<OptionRule> m_policy;
    std::array<State, 256> m_state{};
    Read m_read = Read::Data;
    unsigned char m_verb = 0;
    // The sub-negotiation so far: its option byte and at most kMaxSubnegotiation after it,
    // and how many more came.
    QByteArray m_sub;
    qsizetype m_subDropped = 0;
    QByteArray m_output;
};
