#include "platform/TelnetCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using namespace Telnet;
using Event = TelnetCodec::Event;
using Kind = Event::Kind;
using Rule = TelnetCodec::OptionRule;

void PrintTo(const Event &e, std::ostream *os)
{
    static const char *const kinds[] = {"Data",     "Option",  "ComPort", "Subnegotiation",
                                        "Overlong", "Command", "BadEnd"};
    *os << kinds[int(e.kind)] << "{bytes " << e.bytes.toHex().constData() << " verb " << int(e.verb)
        << " option " << int(e.option) << " code " << int(e.code) << " dropped " << e.dropped
        << "}";
}

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

Event data(const QByteArray &bytes)
{
    return {Kind::Data, bytes};
}
Event option(unsigned char verb, unsigned char opt)
{
    return {Kind::Option, {}, verb, opt};
}
Event comPort(unsigned char code, const char *value)
{
    return {Kind::ComPort, hex(value), 0, COM_PORT_OPTION, code};
}
Event sub(unsigned char opt, const char *payload)
{
    return {Kind::Subnegotiation, hex(payload), 0, opt};
}
Event overlong(unsigned char opt, unsigned char code, const QByteArray &kept, qsizetype dropped)
{
    return {Kind::Overlong, kept, 0, opt, code, dropped};
}
Event command(unsigned char verb)
{
    return {Kind::Command, {}, verb};
}
Event badEnd(unsigned char verb)
{
    return {Kind::BadEnd, {}, verb};
}

// A client's policy and a server's. The client takes binary transmission and the
// suppressed go-ahead both ways, refuses every other offer of the server (ECHO above all)
// and does COM-PORT-OPTION itself while refusing the server's own. The server does
// ECHO, SUPPRESS-GO-AHEAD, binary and COM-PORT-OPTION, lets the client do binary, and
// agrees to the client's COM-PORT-OPTION when it is ready (deferred).
const QList<Rule> kClient = {
    {TRANSMIT_BINARY, true, true},
    {SUPPRESS_GO_AHEAD, true, true},
    {COM_PORT_OPTION, false, true},
};
const QList<Rule> kServer = {
    {TRANSMIT_BINARY, true, true},
    {ECHO_OPTION, false, true},
    {SUPPRESS_GO_AHEAD, false, true},
    {COM_PORT_OPTION, true, true, true},
};

// Data that came in several calls comes as several events: joined for the comparison.
QList<Event> joinedData(const QList<Event> &events)
{
    QList<Event> out;
    for (const Event &e : events) {
        if (e.kind == Kind::Data && !out.isEmpty() && out.last().kind == Kind::Data)
            out.last().bytes.append(e.bytes);
        else
            out.append(e);
    }
    return out;
}

struct OptionState
{
    unsigned char option;
    bool weDo, peerDoes, refused;
};

struct Row
{
    const char *what;
    const QList<Rule> &policy;
    QList<std::pair<unsigned char, unsigned char>> requests; // ours, before the input
    QByteArray input;
    QList<Event> events;
    QByteArray answers; // queued for takeOutput()
    QList<OptionState> state = {};
};

// The server's offers at the accept: WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO BINARY,
// WILL COM-PORT-OPTION.
const QByteArray kServerOffers = hex("fffb01fffb03fffd00fffb2c");

// A sub-negotiation of COM-PORT-OPTION with a code and n value bytes of 0x11.
QByteArray longComPort(unsigned char code, int n)
{
    return hex("fffa2c") + char(code) + QByteArray(n, '\x11') + hex("fff0");
}

const QList<Row> &rows()
{
    const qsizetype valueKept = TelnetCodec::kMaxSubnegotiation - 1; // after the code
    static const QList<Row> table = {
        // Data, and 0xFF doubled in it.
        {"data", kClient, {}, hex("0102"), {data(hex("0102"))}, {}},
        {"0xFF doubled", kClient, {}, hex("41ffff42"), {data(hex("41ff42"))}, {}},
        {"0xFF doubled, twice", kClient, {}, hex("ffffffff"), {data(hex("ffff"))}, {}},
        // Two-byte commands are reported and answered by nothing.
        {"NOP and GA in data",
         kClient,
         {},
         hex("41fff142fff9"),
         {data("A"), command(NOP), data("B"), command(GA)},
         {}},
        {"AYT, DM, BRK, a stray SE",
         kClient,
         {},
         hex("fff6fff2fff3fff0"),
         {command(AYT), command(DM), command(BRK), command(SE)},
         {}},
        // COM-PORT-OPTION: answers and notifications, anywhere in the data.
        {"SET-BAUDRATE's answer",
         kClient,
         {},
         hex("fffa2c6500002580fff0"),
         {comPort(101, "00002580")},
         {}},
        {"0xFF doubled inside a sub-negotiation",
         kClient,
         {},
         hex("fffa2c65ffff00ffff00fff0"),
         {comPort(101, "ff00ff00")},
         {}},
        {"NOTIFY-LINESTATE between data bytes",
         kClient,
         {},
         hex("41fffa2c6a60fff042"),
         {data("A"), comPort(106, "60"), data("B")},
         {}},
        {"NOTIFY-MODEMSTATE, FLOWCONTROL-SUSPEND and -RESUME",
         kClient,
         {},
         hex("fffa2c6b00fff0fffa2c6cfff0fffa2c6dfff0"),
         {comPort(107, "00"), comPort(108, ""), comPort(109, "")},
         {}},
        {"another option's sub-negotiation", kClient, {}, hex("fffa1801fff0"), {sub(24, "01")}, {}},
        {"COM-PORT-OPTION without a code", kClient, {}, hex("fffa2cfff0"), {sub(44, "")}, {}},
        {"no option at all", kClient, {}, hex("41fffafff042"), {data("AB")}, {}},
        // Longer than the codec keeps: reported with what was dropped.
        {"as long as is kept",
         kClient,
         {},
         longComPort(101, int(valueKept)),
         {{Kind::ComPort, QByteArray(valueKept, '\x11'), 0, 44, 101}},
         {}},
        {"one byte longer",
         kClient,
         {},
         longComPort(101, int(valueKept) + 1) + "A",
         {overlong(44, 101, QByteArray(valueKept, '\x11'), 1), data("A")},
         {}},
        {"much longer, 0xFF doubled",
         kClient,
         {},
         hex("fffa18") + QByteArray(300, '\xff').replace("\xff", "\xff\xff") + hex("fff0"),
         {overlong(24, 0, QByteArray(256, '\xff'), 44)},
         {}},
        // Ended by IAC and another byte than SE: reported, and the byte read as the
        // command it begins.
        {"ended by IAC WILL",
         kClient,
         {},
         hex("fffa2c6a60fffb01"),
         {badEnd(WILL), comPort(106, "60"), option(WILL, ECHO_OPTION)},
         hex("fffe01")},
        {"ended by IAC NOP",
         kClient,
         {},
         hex("fffa2c6a60fff141"),
         {badEnd(NOP), comPort(106, "60"), command(NOP), data("A")},
         {}},
        {"ended by IAC SB",
         kClient,
         {},
         hex("fffa2c6a60fffa2c6b00fff0"),
         {badEnd(SB), comPort(106, "60"), comPort(107, "00")},
         {}},
        // Options: a request that changes the state is answered, once.
        {"the server's offers",
         kClient,
         {},
         kServerOffers,
         {option(WILL, ECHO_OPTION), option(WILL, SUPPRESS_GO_AHEAD), option(DO, TRANSMIT_BINARY),
          option(WILL, COM_PORT_OPTION)},
         hex("fffe01fffd03fffb00fffe2c"),
         {{ECHO_OPTION, false, false, false},
          {SUPPRESS_GO_AHEAD, false, true, false},
          {TRANSMIT_BINARY, true, false, false},
          {COM_PORT_OPTION, false, false, false}}},
        {"an offer taken is not answered again",
         kClient,
         {},
         hex("fffb03fffb03fffd03fffd03"),
         {option(WILL, 3), option(WILL, 3), option(DO, 3), option(DO, 3)},
         hex("fffd03fffb03"),
         {{SUPPRESS_GO_AHEAD, true, true, false}}},
        {"a refused offer is refused each time",
         kClient,
         {},
         hex("fffb01fffb01fffd01"),
         {option(WILL, ECHO_OPTION), option(WILL, ECHO_OPTION), option(DO, ECHO_OPTION)},
         hex("fffe01fffe01fffc01"),
         {{ECHO_OPTION, false, false, false}}},
        {"WONT and DONT of what is on, once",
         kClient,
         {},
         hex("fffb00fffd00fffc00fffc00fffe00fffe00"),
         {option(WILL, 0), option(DO, 0), option(WONT, 0), option(WONT, 0), option(DONT, 0),
          option(DONT, 0)},
         hex("fffd00fffb00fffe00fffc00"),
         {{TRANSMIT_BINARY, false, false, true}}},
        {"WONT and DONT of what is off: no answer",
         kClient,
         {},
         hex("fffc01fffe01"),
         {option(WONT, ECHO_OPTION), option(DONT, ECHO_OPTION)},
         {}},
        {"our WILL agreed: not answered again",
         kClient,
         {{WILL, COM_PORT_OPTION}},
         hex("fffd2cfffd2c"),
         {option(DO, 44), option(DO, 44)},
         {},
         {{COM_PORT_OPTION, true, false, false}}},
        {"our WILL refused: not answered",
         kClient,
         {{WILL, COM_PORT_OPTION}},
         hex("fffe2c"),
         {option(DONT, 44)},
         {},
         {{COM_PORT_OPTION, false, false, true}}},
        {"our WILL agreed, then turned off",
         kClient,
         {{WILL, COM_PORT_OPTION}},
         hex("fffd2cfffe2c"),
         {option(DO, 44), option(DONT, 44)},
         hex("fffc2c"),
         {{COM_PORT_OPTION, false, false, true}}},
        {"the server's own offer refused beside the client's",
         kClient,
         {{WILL, COM_PORT_OPTION}},
         hex("fffb2cfffd2c"),
         {option(WILL, 44), option(DO, 44)},
         hex("fffe2c"),
         {{COM_PORT_OPTION, true, false, false}}},
        // The server's side: its offers answered by the client, the client's offers.
        {"the client's answers to the server's offers",
         kServer,
         {{WILL, ECHO_OPTION},
          {WILL, SUPPRESS_GO_AHEAD},
          {DO, TRANSMIT_BINARY},
          {WILL, COM_PORT_OPTION}},
         hex("fffe01fffd03fffb00fffe2c"),
         {option(DONT, ECHO_OPTION), option(DO, 3), option(WILL, 0), option(DONT, 44)},
         {},
         {{ECHO_OPTION, false, false, true},
          {SUPPRESS_GO_AHEAD, true, false, false},
          {TRANSMIT_BINARY, false, true, false},
          {COM_PORT_OPTION, false, false, true}}},
        {"the client's offers",
         kServer,
         {},
         hex("fffb00fffb03fffb2cfffb2c"),
         {option(WILL, 0), option(WILL, 3), option(WILL, 44), option(WILL, 44)},
         hex("fffd00fffe03"), // COM-PORT-OPTION waits for agree()
         {{TRANSMIT_BINARY, false, true, false}, {COM_PORT_OPTION, false, false, false}}},
    };
    return table;
}

TEST(TelnetCodec, DecodesEachRuleSplitAnywhere)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.what);
        // Whole, split at each point, and a byte at a time.
        QList<QList<QByteArray>> feeds;
        for (qsizetype at = 0; at <= row.input.size(); ++at)
            feeds.append({row.input.left(at), row.input.mid(at)});
        QList<QByteArray> bytes;
        for (const char c : row.input)
            bytes.append(QByteArray(1, c));
        feeds.append(bytes);
        for (const QList<QByteArray> &feed : feeds) {
            SCOPED_TRACE(feed.first().size());
            TelnetCodec codec(row.policy);
            for (const auto &[verb, opt] : row.requests)
                EXPECT_FALSE(codec.request(verb, opt).isEmpty());
            QList<Event> events;
            for (const QByteArray &part : feed)
                events.append(codec.decode(part));
            EXPECT_EQ(joinedData(events), row.events);
            EXPECT_EQ(codec.takeOutput().toHex(), row.answers.toHex());
            EXPECT_EQ(codec.takeOutput(), QByteArray());
            for (const OptionState &s : row.state) {
                SCOPED_TRACE(int(s.option));
                EXPECT_EQ(codec.weDo(s.option), s.weDo);
                EXPECT_EQ(codec.peerDoes(s.option), s.peerDoes);
                EXPECT_EQ(codec.refused(s.option), s.refused);
            }
        }
    }
}

TEST(TelnetCodec, EncodesDataAndSubnegotiations)
{
    const struct
    {
        QByteArray encoded, expected;
    } cases[] = {
        {TelnetCodec::encodeData(hex("41ff42ff")), hex("41ffff42ffff")},
        {TelnetCodec::encodeData({}), {}},
        {TelnetCodec::comPort(ComPort::SET_BAUDRATE, hex("00002580")), hex("fffa2c0100002580fff0")},
        {TelnetCodec::comPort(ComPort::SET_BAUDRATE, hex("ff0000ff")),
         hex("fffa2c01ffff0000fffffff0")},
        {TelnetCodec::comPort(ComPort::PURGE_DATA, QByteArray(1, char(ComPort::PURGE_RECEIVE))),
         hex("fffa2c0c01fff0")},
        {TelnetCodec::comPort(ComPort::FLOWCONTROL_SUSPEND, {}), hex("fffa2c08fff0")},
        {TelnetCodec::comPort(ComPort::SERVER_OFFSET + ComPort::NOTIFY_LINESTATE, hex("60")),
         hex("fffa2c6a60fff0")},
        {TelnetCodec::subnegotiation(24, hex("00ff")), hex("fffa1800fffffff0")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.encoded.toHex(), c.expected.toHex());
}

TEST(TelnetCodec, RequestsOnlyWhatChangesTheState)
{
    // A request is sent once; what is already so is not asked again; WONT and DONT turn
    // an option off at once, and the peer's answer to them is not answered.
    TelnetCodec codec(kClient);
    EXPECT_EQ(codec.request(WILL, COM_PORT_OPTION), hex("fffb2c"));
    EXPECT_EQ(codec.request(WILL, COM_PORT_OPTION), QByteArray());
    codec.decode(hex("fffd2c"));
    EXPECT_TRUE(codec.weDo(COM_PORT_OPTION));
    EXPECT_EQ(codec.request(WILL, COM_PORT_OPTION), QByteArray());
    EXPECT_EQ(codec.request(WONT, COM_PORT_OPTION), hex("fffc2c"));
    EXPECT_FALSE(codec.weDo(COM_PORT_OPTION));
    EXPECT_EQ(codec.request(WONT, COM_PORT_OPTION), QByteArray());
    codec.decode(hex("fffe2c"));
    EXPECT_EQ(codec.takeOutput(), QByteArray());

    EXPECT_EQ(codec.request(DO, ECHO_OPTION), hex("fffd01"));
    codec.decode(hex("fffc01")); // refused
    EXPECT_TRUE(codec.refused(ECHO_OPTION));
    EXPECT_EQ(codec.request(DO, ECHO_OPTION), hex("fffd01"));
    EXPECT_FALSE(codec.refused(ECHO_OPTION));
    codec.decode(hex("fffb01")); // agreed
    EXPECT_TRUE(codec.peerDoes(ECHO_OPTION));
    EXPECT_EQ(codec.request(DONT, ECHO_OPTION), hex("fffe01"));
    codec.decode(hex("fffc01"));
    EXPECT_EQ(codec.takeOutput(), QByteArray());
    EXPECT_FALSE(codec.peerDoes(ECHO_OPTION));

    // reset(): a new connection, nothing on and nothing asked.
    codec.request(WILL, COM_PORT_OPTION);
    codec.decode(hex("fffb03fffa2c"));
    codec.reset();
    EXPECT_EQ(codec.takeOutput(), QByteArray());
    EXPECT_FALSE(codec.peerDoes(SUPPRESS_GO_AHEAD));
    EXPECT_EQ(codec.decode(hex("41")), QList<Event>{data("A")});
    EXPECT_EQ(codec.request(WILL, COM_PORT_OPTION), hex("fffb2c"));
}

TEST(TelnetCodec, DeferredOfferIsAgreedLater)
{
    TelnetCodec codec(kServer);
    EXPECT_EQ(codec.agree(COM_PORT_OPTION), QByteArray()); // nothing asked
    codec.decode(hex("fffb2c"));
    EXPECT_EQ(codec.takeOutput(), QByteArray());
    EXPECT_FALSE(codec.peerDoes(COM_PORT_OPTION));
    EXPECT_EQ(codec.agree(COM_PORT_OPTION), hex("fffd2c"));
    EXPECT_TRUE(codec.peerDoes(COM_PORT_OPTION));
    EXPECT_EQ(codec.agree(COM_PORT_OPTION), QByteArray());
    codec.decode(hex("fffb2c"));
    EXPECT_EQ(codec.takeOutput(), QByteArray());

    // Withdrawn before it was agreed: refused, and nothing left to agree.
    codec.reset();
    codec.decode(hex("fffb2cfffc2c"));
    EXPECT_EQ(codec.takeOutput(), hex("fffe2c"));
    EXPECT_EQ(codec.agree(COM_PORT_OPTION), QByteArray());
    EXPECT_FALSE(codec.peerDoes(COM_PORT_OPTION));
}

// One step of a withdrawal: a request of ours and the bytes it sends at once, or bytes
// from the peer and the answer they leave for takeOutput().
struct NegotiationStep
{
    unsigned char verb; // our request; 0 when the peer's bytes come in
    QByteArray input;
    QByteArray sent;
};
NegotiationStep ask(unsigned char verb, const char *sent)
{
    return {verb, {}, hex(sent)};
}
NegotiationStep from(const char *input, const char *answer)
{
    return {0, hex(input), hex(answer)};
}

TEST(TelnetCodec, SettlesRequestsWithdrawnBeforeTheirAnswer)
{
    // A request turned back before its answer came is held until it does, and then
    // sent if it would still change the option: the answer to the first request is never
    // taken for a new request of the peer's, so two sides do not ask each other for ever.
    const struct
    {
        const char *what;
        const QList<Rule> &policy;
        QList<NegotiationStep> steps;
        OptionState state;
    } cases[] = {
        {"our WILL withdrawn, then agreed: turned off again",
         kClient,
         {ask(WILL, "fffb00"), ask(WONT, ""), from("fffd00", "fffc00"), from("fffe00", "")},
         {TRANSMIT_BINARY, false, false, false}},
        {"our WILL withdrawn, then refused: off, nothing more",
         kClient,
         {ask(WILL, "fffb00"), ask(WONT, ""), from("fffe00", ""), from("fffe00", "")},
         {TRANSMIT_BINARY, false, false, true}},
        {"our WILL withdrawn and asked again before the answer",
         kClient,
         {ask(WILL, "fffb00"), ask(WONT, ""), ask(WILL, ""), from("fffd00", "")},
         {TRANSMIT_BINARY, true, false, false}},
        {"our WONT, then WILL before its answer: asked once the answer comes",
         kClient,
         {ask(WILL, "fffb00"), from("fffd00", ""), ask(WONT, "fffc00"), ask(WILL, ""),
          from("fffe00", "fffb00"), from("fffd00", "")},
         {TRANSMIT_BINARY, true, false, false}},
        {"our WONT, WILL and WONT again before the answer",
         kClient,
         {ask(WILL, "fffb00"), from("fffd00", ""), ask(WONT, "fffc00"), ask(WILL, ""),
          ask(WONT, ""), from("fffe00", "")},
         {TRANSMIT_BINARY, false, false, false}},
        {"our WILL held behind a WONT, then refused",
         kClient,
         {ask(WILL, "fffb00"), from("fffd00", ""), ask(WONT, "fffc00"), ask(WILL, ""),
          from("fffe00", "fffb00"), from("fffe00", "")},
         {TRANSMIT_BINARY, false, false, true}},
        {"our DO withdrawn, then agreed: turned off again",
         kClient,
         {ask(DO, "fffd00"), ask(DONT, ""), from("fffb00", "fffe00"), from("fffc00", "")},
         {TRANSMIT_BINARY, false, false, false}},
        {"our DO withdrawn, then refused: off, nothing more",
         kClient,
         {ask(DO, "fffd00"), ask(DONT, ""), from("fffc00", "")},
         {TRANSMIT_BINARY, false, false, true}},
        {"our DONT, then DO before its answer: asked once the answer comes",
         kClient,
         {ask(DO, "fffd00"), from("fffb00", ""), ask(DONT, "fffe00"), ask(DO, ""),
          from("fffc00", "fffd00"), from("fffb00", "")},
         {TRANSMIT_BINARY, false, true, false}},
        {"an option the policy refuses, asked and withdrawn by us",
         kClient,
         {ask(DO, "fffd01"), ask(DONT, ""), from("fffb01", "fffe01"), from("fffc01", "")},
         {ECHO_OPTION, false, false, false}},
        {"WILL in answer to our DONT: taken, not answered",
         kClient,
         {ask(DO, "fffd00"), from("fffb00", ""), ask(DONT, "fffe00"), from("fffb00", ""),
          from("fffc00", "")},
         {TRANSMIT_BINARY, false, false, false}},
        {"DO in answer to our WONT: taken, not answered",
         kClient,
         {ask(WILL, "fffb00"), from("fffd00", ""), ask(WONT, "fffc00"), from("fffd00", ""),
          from("fffe00", "")},
         {TRANSMIT_BINARY, false, false, false}},
        // A deferred offer: our DO is the agreement, our DONT the refusal.
        {"DO to a deferred offer agrees to it",
         kServer,
         {from("fffb2c", ""), ask(DO, "fffd2c"), from("fffb2c", "")},
         {COM_PORT_OPTION, false, true, false}},
        {"DONT to a deferred offer refuses it",
         kServer,
         {from("fffb2c", ""), ask(DONT, "fffe2c"), from("fffc2c", "")},
         {COM_PORT_OPTION, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TelnetCodec codec(c.policy);
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const NegotiationStep &step = c.steps[i];
            if (step.verb != 0) {
                EXPECT_EQ(codec.request(step.verb, c.state.option).toHex(), step.sent.toHex());
            } else {
                codec.decode(step.input);
                EXPECT_EQ(codec.takeOutput().toHex(), step.sent.toHex());
            }
        }
        EXPECT_EQ(codec.weDo(c.state.option), c.state.weDo);
        EXPECT_EQ(codec.peerDoes(c.state.option), c.state.peerDoes);
        EXPECT_EQ(codec.refused(c.state.option), c.state.refused);
    }
}

TEST(TelnetCodec, TwoCodecsSettleEverySequenceOfRequests)
{
    // Two codecs over one option, with every pair of option rules, after every sequence
    // of four steps: a request of either side (WILL, WONT, DO, DONT), the first side's
    // agreement to a deferred offer, or the delivery of what is in flight one way. (An
    // agreement needs an offer and its delivery before it, so both sides' in one sequence
    // would take six steps: the first side's with every pair of rules covers the second's
    // with the sides swapped.) Shorter sequences are among them, as a step may change
    // nothing. Whatever the steps, the two go quiet within a few deliveries and end
    // agreeing on who does the option.
    constexpr unsigned char kOption = 44;
    constexpr int kSteps = 4;
    constexpr int kMostRounds = 16;
    enum Kind { Request, Agree, Deliver };
    struct Step
    {
        Kind kind;
        int side;
        unsigned char verb = 0;
    };
    QList<Step> kinds;
    for (int side = 0; side < 2; ++side)
        for (const unsigned char verb : {WILL, WONT, DO, DONT})
            kinds.append({Request, side, verb});
    kinds.append({Agree, 0});
    kinds.append({Deliver, 0});
    kinds.append({Deliver, 1});
    const auto nameOf = [](const Step &step) {
        static const char *const verbs[] = {"WILL", "WONT", "DO", "DONT"};
        const QByteArray side = step.side == 0 ? "A " : "B ";
        switch (step.kind) {
        case Request:
            return side + verbs[step.verb - WILL];
        case Agree:
            return side + "agree";
        case Deliver:
            return side + "delivers";
        }
        return QByteArray();
    };

    struct End
    {
        TelnetCodec codec;
        QByteArray inFlight; // sent towards the other end, not yet delivered
    };
    const auto deliver = [](End &from, End &to) {
        if (from.inFlight.isEmpty())
            return;
        to.codec.decode(std::exchange(from.inFlight, {}));
        to.inFlight.append(to.codec.takeOutput());
    };

    int sequenceCount = 1;
    for (int i = 0; i < kSteps; ++i)
        sequenceCount *= int(kinds.size());
    const auto stepOf = [&](int sequence, int i) {
        for (int k = 0; k < i; ++k)
            sequence /= int(kinds.size());
        return kinds[sequence % kinds.size()];
    };
    const auto describe = [&](int rules, int sequence) {
        // The rules as peerMay, weWill and deferPeer of each side, 0 or 1.
        QByteArray text = "A ";
        for (int bit = 0; bit < 6; ++bit)
            text += (bit == 3 ? ", B " : "") + QByteArray::number((rules >> bit) & 1);
        text += ":";
        for (int i = 0; i < kSteps; ++i)
            text += " " + nameOf(stepOf(sequence, i)) + ",";
        return text;
    };
    int runs = 0, loud = 0, disagreeing = 0;
    QByteArray firstLoud, firstDisagreeing;
    for (int rules = 0; rules < 64; ++rules) {
        const Rule a{kOption, bool(rules & 1), bool(rules & 2), bool(rules & 4)};
        const Rule b{kOption, bool(rules & 8), bool(rules & 16), bool(rules & 32)};
        End ends[2] = {{TelnetCodec({a}), {}}, {TelnetCodec({b}), {}}};
        for (int sequence = 0; sequence < sequenceCount; ++sequence) {
            for (End &end : ends) {
                end.codec.reset();
                end.inFlight.clear();
            }
            for (int i = 0, rest = sequence; i < kSteps; ++i, rest /= int(kinds.size())) {
                const Step &step = kinds[rest % kinds.size()];
                End &end = ends[step.side];
                if (step.kind == Request)
                    end.inFlight.append(end.codec.request(step.verb, kOption));
                else if (step.kind == Agree)
                    end.inFlight.append(end.codec.agree(kOption));
                else
                    deliver(end, ends[1 - step.side]);
            }
            for (int round = 0; round < kMostRounds; ++round) {
                if (ends[0].inFlight.isEmpty() && ends[1].inFlight.isEmpty())
                    break;
                deliver(ends[0], ends[1]);
                deliver(ends[1], ends[0]);
            }
            ++runs;
            if (!ends[0].inFlight.isEmpty() || !ends[1].inFlight.isEmpty()) {
                if (loud++ == 0)
                    firstLoud = describe(rules, sequence);
            } else if (ends[0].codec.weDo(kOption) != ends[1].codec.peerDoes(kOption) ||
                       ends[0].codec.peerDoes(kOption) != ends[1].codec.weDo(kOption)) {
                if (disagreeing++ == 0)
                    firstDisagreeing = describe(rules, sequence);
            }
        }
    }
    EXPECT_EQ(runs, 64 * 14641);
    EXPECT_EQ(loud, 0) << "of " << runs << " never go quiet; the first: " << firstLoud.constData();
    EXPECT_EQ(disagreeing, 0) << "of " << runs
                              << " end disagreeing; the first: " << firstDisagreeing.constData();
}

TEST(TelnetCodec, NotificationsAreTheServersCodes106To109)
{
    for (int code = 100; code <= 112; ++code)
        EXPECT_EQ(ComPort::isNotification(static_cast<unsigned char>(code)),
                  code >= 106 && code <= 109)
            << code;
    EXPECT_FALSE(ComPort::isNotification(ComPort::NOTIFY_LINESTATE));
}

} // namespace
