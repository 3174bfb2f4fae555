#include "platform/Rfc2217Client.h"

#include "platform/Rfc2217Setting.h"
#include "platform/SerialControl.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

// The RFC 2217 client in literal bytes: the settings' values both ways, the commands it
// sends, the answers it takes (in order or not, spare, missing, late, longer than asked),
// and what it keeps of the device's bytes around the open and the purges. Every case fed
// whole and byte by byte.

namespace {

using Event = Rfc2217Client::Event;
using Kind = Event::Kind;

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

LineSettings settingsOf(const char *text)
{
    LineSettings settings;
    EXPECT_EQ(LineSettings::parse(QString::fromLatin1(text), &settings), 0) << text;
    return settings;
}

// The server's DO of COM-PORT-OPTION, its answer to the purge of its receive buffer and
// its answers to the settings of 9600,N,8,1 (SET-BAUDRATE 101, SET-DATASIZE 102,
// SET-PARITY 103, SET-STOPSIZE 104).
const char *const kDo = "fffd2c";
const char *const kPurged = "fffa2c7001fff0";
const char *const kRate9600 = "fffa2c6500002580fff0";
const char *const kRate19200 = "fffa2c6500004b00fff0";
const char *const kRate38400 = "fffa2c6500009600fff0";
const char *const kEightBits = "fffa2c6608fff0";
const char *const kNoParity = "fffa2c6701fff0";
const char *const kOneStopBit = "fffa2c6801fff0";
const std::string kHeld9600N81 = std::string(kRate9600) + kEightBits + kNoParity + kOneStopBit;
// A notification, and a command of the server's own (a client carries out none): they
// answer nothing.
const char *const kLineState = "fffa2c6a60fff0";
const char *const kServersOwnCommand = "fffa2c0100002580fff0";

// The client's bytes at each step and the device's bytes it kept, fed to it whole or a
// byte at a time.
struct Session
{
    Rfc2217Client client;
    bool byByte = false;
    QByteArray kept;
    QByteArray dropped; // and why, each time
    QStringList droppedWhy;
    QList<Event> events;

    void feed(const QByteArray &bytes)
    {
        const auto take = [&](const QByteArray &part) {
            for (const Event &e : client.decode(part)) {
                if (e.kind == Kind::Data) {
                    kept += e.bytes;
                } else if (e.kind == Kind::Dropped) {
                    dropped += e.bytes;
                    if (droppedWhy.isEmpty() || droppedWhy.last() != e.text)
                        droppedWhy.append(e.text);
                } else {
                    events.append(e);
                }
            }
        };
        if (!byByte) {
            take(bytes);
            return;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i)
            take(bytes.mid(i, 1));
    }
    QList<QString> notes() const
    {
        QList<QString> texts;
        for (const Event &e : events)
            if (e.kind == Kind::Note)
                texts.append(e.text);
        return texts;
    }
};

TEST(Rfc2217Setting, ValuesBothWays)
{
    // Each setting's wire value from the settings, and the settings from it.
    struct Case
    {
        size_t row;
        const char *settings;
        const char *value;
    };
    const Case cases[] = {
        {0, "9600,N,8,1", "00002580"},   {0, "1200,N,8,1", "000004b0"},
        {0, "115200,N,8,1", "0001c200"}, {0, "921600,N,8,1", "000e1000"},
        {1, "9600,N,5,1", "05"},         {1, "9600,N,7,1", "07"},
        {1, "9600,N,8,1", "08"},         {2, "9600,N,8,1", "01"},
        {2, "9600,O,8,1", "02"},         {2, "9600,E,8,1", "03"},
        {2, "9600,M,8,1", "04"},         {2, "9600,S,8,1", "05"},
        {3, "9600,N,8,1", "01"},         {3, "9600,N,8,2", "02"},
        {3, "9600,N,8,1.5", "03"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.settings);
        const Rfc2217Setting &row = kRfc2217Settings[c.row];
        const LineSettings settings = settingsOf(c.settings);
        EXPECT_EQ(row.valueOf(settings).toHex(), QByteArray(c.value));
        LineSettings read = settingsOf("300,S,6,1.5");
        ASSERT_TRUE(row.read(hex(c.value), &read));
        EXPECT_EQ(row.valueOf(read).toHex(), QByteArray(c.value));
        EXPECT_EQ(Rfc2217Setting::of(row.code), &row);
    }
    EXPECT_EQ(Rfc2217Setting::of(ComPort::PURGE_DATA), nullptr);
}

TEST(Rfc2217Setting, ValuesThatNameNoSettingLeaveTheSettings)
{
    // 0 asks for the value the server holds; a value too short or out of the range names
    // none. A longer one is read by its first bytes.
    struct Case
    {
        size_t row;
        const char *value;
        bool names;
    };
    const Case cases[] = {
        {0, "00000000", false},
        {0, "002580", false},
        {0, "80000000", false},
        {0, "", false},
        {0, "0000258000000000", true},
        {1, "00", false},
        {1, "04", false},
        {1, "09", false},
        {2, "00", false},
        {2, "06", false},
        {3, "00", false},
        {3, "04", false},
        {1, "0700", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.value);
        const LineSettings before = settingsOf("1200,E,6,2");
        LineSettings read = before;
        EXPECT_EQ(kRfc2217Settings[c.row].read(hex(c.value), &read), c.names);
        if (!c.names) {
            EXPECT_EQ(read, before);
        } else {
            EXPECT_NE(read, before);
        }
    }
}

TEST(Rfc2217Client, SendsTheSettingsTheServerDoesNotHold)
{
    // At the connection's start the server holds nothing: all four go; after its answers,
    // only those that change. A value holding 0xFF has it doubled.
    struct Step
    {
        const char *settings;
        const char *sent;
        const char *answers;
    };
    const Step steps[] = {
        {"9600,N,8,1",
         "fffa2c0100002580fff0"
         "fffa2c0208fff0"
         "fffa2c0301fff0"
         "fffa2c0401fff0",
         "fffa2c6500002580fff0fffa2c6608fff0fffa2c6701fff0fffa2c6801fff0"},
        {"9600,N,8,1", "", ""},
        {"19200,E,7,2",
         "fffa2c0100004b00fff0"
         "fffa2c0207fff0"
         "fffa2c0303fff0"
         "fffa2c0402fff0",
         "fffa2c6500004b00fff0fffa2c6607fff0fffa2c6703fff0fffa2c6802fff0"},
        {"19200,E,8,2", "fffa2c0208fff0", "fffa2c6608fff0"},
        {"65535,E,8,2", "fffa2c010000fffffffffff0", "fffa2c650000fffffffffff0"},
        {"65535,E,8,2", "", ""},
    };
    Rfc2217Client client;
    EXPECT_EQ(client.offer().toHex(), QByteArray("fffb2c"));
    EXPECT_FALSE(client.agreed());
    client.decode(hex(kDo));
    ASSERT_TRUE(client.agreed());
    for (const Step &s : steps) {
        SCOPED_TRACE(s.settings);
        EXPECT_EQ(client.setSettings(settingsOf(s.settings)).toHex(), QByteArray(s.sent));
        client.decode(hex(s.answers));
        EXPECT_TRUE(client.settingsAnswered());
        EXPECT_EQ(client.settingsOutcome(), 0);
    }
}

TEST(Rfc2217Client, AnswersSettleTheirOwnCommands)
{
    // From the open on (9600,N,8,1 asked), each step asks for settings, or none, takes
    // the server's bytes and says whether every setting asked has its answer; a step
    // with an outcome ends the wait there. A spare or missing answer costs its own
    // command only; a refusal is the value the server keeps.
    constexpr int kWaiting = -1;
    struct Step
    {
        const char *settings; // null: nothing asked
        std::string answers;
        bool answered;
        int outcome;
    };
    struct Case
    {
        const char *what;
        QList<Step> steps;
    };
    const std::string lineState = kLineState;
    const QList<Case> cases = {
        {"in order", {{"9600,N,8,1", kHeld9600N81, true, 0}}},
        {"in another order across the codes",
         {{"9600,N,8,1", std::string(kOneStopBit) + kNoParity + kRate9600 + kEightBits, true, 0}}},
        {"among notifications and a command of the server's own",
         {{"9600,N,8,1", lineState + kServersOwnCommand + kHeld9600N81 + lineState, true, 0},
          {"19200,N,8,1", lineState + kServersOwnCommand, false, ComError::BadRate}}},
        {"each SET-BAUDRATE answered twice",
         {{"9600,N,8,1", std::string(kRate9600) + kHeld9600N81, true, 0},
          {"19200,N,8,1", std::string(kRate19200) + kRate19200, true, 0},
          {"38400,N,8,1", std::string(kRate38400) + kRate38400, true, 0}}},
        {"a spare answer while nothing is asked",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {nullptr, kRate9600, true, 0},
          {"19200,N,8,1", kRate19200, true, 0}}},
        {"one answer left out",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"19200,N,8,1", "", false, ComError::BadRate},
          {"38400,N,8,1", kRate38400, true, 0},
          {"19200,N,8,1", kRate19200, true, 0}}},
        {"a refusal after an answer left out, in order the one left out's",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"19200,N,8,1", "", false, ComError::BadRate},
          {"14400,N,8,1", kRate9600, false, ComError::BadRate},
          {"19200,N,8,1", kRate19200, true, 0}}},
        {"a refusal after an answer left out and a later one",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"19200,N,8,1", "", false, ComError::BadRate},
          {"38400,N,8,1", kRate38400, true, 0},
          {"14400,N,8,1", kRate38400, true, ComError::BadRate}}},
        {"a late answer, after its wait ended",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"19200,N,8,1", "", false, ComError::BadRate},
          {"38400,N,8,1", kRate19200, false, kWaiting},
          {nullptr, kRate38400, true, 0},
          {"14400,N,8,1", kRate38400, true, ComError::BadRate}}},
        {"the rate refused",
         {{"14400,N,8,1", kHeld9600N81, true, ComError::BadRate},
          {"14400,N,8,1", kRate9600, true, ComError::BadRate}}},
        {"the data bits refused",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"9600,N,7,1", kEightBits, true, ComError::BadByteSize},
          {"9600,N,8,1", kEightBits, true, 0}}},
        {"the parity refused",
         {{"9600,M,8,1", std::string(kRate9600) + kEightBits + kNoParity + kOneStopBit, true,
           ComError::SetStateFailed}}},
        {"the stop bits refused", {{"9600,N,8,1.5", kHeld9600N81, true, ComError::SetStateFailed}}},
        {"the first refusal in the rows' order",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"9600,E,7,1", std::string(kNoParity) + kEightBits, true, ComError::BadByteSize}}},
        {"a longer value that begins with the one asked",
         {{"9600,N,8,1",
           std::string("fffa2c650000258000000000fff0") + kEightBits + kNoParity + kOneStopBit, true,
           0},
          {"19200,N,8,1", "fffa2c6500004b0000000000fff0", true, 0}}},
        {"a longer value that begins with another",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"14400,N,8,1", "fffa2c650000258000000000fff0", true, ComError::BadRate}}},
        {"an answer too long to keep",
         {{"9600,N,8,1", kHeld9600N81, true, 0},
          {"19200,N,8,1", "fffa2c6500004b00" + std::string(600, '0') + "fff0", true,
           ComError::BadRate}}},
        {"no answer at all", {{"9600,N,8,1", "", false, ComError::BadRate}}},
    };
    for (const bool byByte : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byByte ? ", a byte at a time" : ""));
            Session run;
            run.byByte = byByte;
            run.feed(hex(kDo));
            for (const Step &s : c.steps) {
                SCOPED_TRACE(s.settings ? s.settings : "nothing asked");
                if (s.settings)
                    run.client.setSettings(settingsOf(s.settings));
                run.feed(hex(s.answers.c_str()));
                EXPECT_EQ(run.client.settingsAnswered(), s.answered);
                if (s.outcome != kWaiting) {
                    EXPECT_EQ(run.client.settingsOutcome(), s.outcome);
                }
            }
            EXPECT_EQ(run.kept, QByteArray());
        }
    }
}

TEST(Rfc2217Client, AnswerLongerThanItsValueIsNotedOnceACodeAndConnection)
{
    // As sredird answers SET-BAUDRATE: the rate, then four bytes more.
    Rfc2217Client client;
    const auto notesOf = [&](const char *answers) {
        QList<QString> notes;
        for (const Event &e : client.decode(hex(answers)))
            if (e.kind == Kind::Note)
                notes.append(e.text);
        return notes;
    };
    const QString note =
        QStringLiteral("SET-BAUDRATE 00 00 25 80 answered with 4 more bytes: 00 00 00 00");
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE(connection);
        client.reset();
        client.decode(hex(kDo));
        client.setSettings(settingsOf("9600,N,8,1"));
        EXPECT_EQ(notesOf("fffa2c650000258000000000fff0"), QList<QString>{note});
        EXPECT_EQ(notesOf("fffa2c660800fff0fffa2c6701fff0fffa2c6801fff0"),
                  QList<QString>{QStringLiteral("SET-DATASIZE 08 answered with 1 more bytes: 00")});
        EXPECT_EQ(client.settingsOutcome(), 0);
        client.setSettings(settingsOf("19200,N,8,1"));
        EXPECT_EQ(notesOf("fffa2c6500004b0000000000fff0"), QList<QString>());
        EXPECT_EQ(client.settingsOutcome(), 0);
    }
}

TEST(Rfc2217Client, DropsTheDevicesBytesBeforeTheAnswerToThePurge)
{
    // The device's bytes that come before the server's first answer, and after a purge
    // before its answer or the answer to a command sent after it, came from before: they
    // come out as dropped, with why. The others are the device's, 0xFF undoubled. Each
    // case after the open (DO, purge, 9600,N,8,1 asked) unless it says so.
    struct Step
    {
        enum class Do { Feed, Purge, PurgeOutOfLine, Settings, Outcome, StopDropping } what;
        std::string bytes{}; // Feed: the server's; Settings: the settings
    };
    using D = Step::Do;
    const auto feed = [](std::string bytes) { return Step{D::Feed, std::move(bytes)}; };
    const Step purge{D::Purge};
    // A purge to a server whose answers do not keep their place among the device's bytes,
    // as the open's purge goes (the line knows no better yet).
    const Step purgeOutOfLine{D::PurgeOutOfLine};
    const Step outcome{D::Outcome};
    const Step stop{D::StopDropping};
    const auto settings = [](const char *text) { return Step{D::Settings, text}; };
    const QList<Step> opening = {feed(kDo), purgeOutOfLine, settings("9600,N,8,1")};
    struct Case
    {
        const char *what;
        bool opens; // starts with the open's steps
        QList<Step> steps;
        const char *kept;
        const char *dropped;
        QStringList why; // of the dropped bytes, in turn
    };
    const QString first = QStringLiteral("from before the server's first answer");
    const QString purged = QStringLiteral("from before the server's answer to the purge");
    const QList<Case> cases = {
        {"before the connection's first answer",
         false,
         {feed(std::string("41") + kDo + "42"), purgeOutOfLine, settings("9600,N,8,1"),
          feed(std::string("43") + kPurged + "44ffff45" + kHeld9600N81 + "46")},
         "44ff4546",
         "414243",
         {first}},
        {"before the open's purge's answer, read apart from it",
         true,
         {feed("88"), feed("88"), feed(kPurged), feed(kHeld9600N81), feed("01")},
         "01",
         "8888",
         {first}},
        {"before the settings' answers, from a server that answers no purge",
         true,
         {feed(std::string("88") + kHeld9600N81 + "01")},
         "01",
         "88",
         {first}},
        {"a request's late reply before a later purge's answer",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, feed("01"), purge,
          feed(std::string("88") + kPurged + "02")},
         "0102",
         "88",
         {purged}},
        {"before the answer to a command sent after the purge",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, purge, settings("19200,N,8,1"),
          feed(std::string("88") + kRate19200 + "02")},
         "02",
         "88",
         {purged}},
        {"a late answer to a command sent before the purge does not end it",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, settings("19200,N,8,1"), outcome,
          purge, feed(std::string("88") + kRate19200 + "88" + kPurged + "02")},
         "02",
         "8888",
         {purged}},
        {"two purges: until the answer to the later one",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, purge, purge,
          feed(std::string("88") + kPurged + "88" + kPurged + "02")},
         "02",
         "8888",
         {purged}},
        {"a server whose answers lag the device's bytes is not waited on",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, purgeOutOfLine,
          feed(std::string("02") + kPurged + "03")},
         "0203",
         "",
         {}},
        {"a server that did not answer the open's purge is not waited on",
         true,
         {feed(kHeld9600N81), outcome, purge, feed("01")},
         "01",
         "",
         {}},
        {"past the line's bound for the answer, and not waited on after",
         true,
         {feed(std::string(kPurged) + kHeld9600N81), outcome, purge, feed("88"), stop, feed("01"),
          purge, feed("02"), feed(kPurged), purge, feed("88"), feed(kPurged), feed("03")},
         "010203",
         "8888",
         {purged}},
    };
    for (const bool byByte : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byByte ? ", a byte at a time" : ""));
            Session run;
            run.byByte = byByte;
            QList<Step> steps = c.opens ? opening : QList<Step>();
            steps += c.steps;
            for (const Step &s : steps) {
                switch (s.what) {
                case D::Feed:
                    run.feed(hex(s.bytes.c_str()));
                    break;
                case D::Purge:
                case D::PurgeOutOfLine:
                    EXPECT_EQ(run.client.purge(s.what == D::Purge).toHex(),
                              QByteArray("fffa2c0c01fff0"));
                    break;
                case D::Settings:
                    run.client.setSettings(settingsOf(s.bytes.c_str()));
                    break;
                case D::Outcome:
                    run.client.settingsOutcome();
                    break;
                case D::StopDropping:
                    run.client.stopDropping();
                    break;
                }
            }
            EXPECT_EQ(run.kept.toHex(), QByteArray(c.kept));
            EXPECT_EQ(run.dropped.toHex(), QByteArray(c.dropped));
            EXPECT_EQ(run.droppedWhy, c.why);
            EXPECT_FALSE(run.client.flooded());
        }
    }
}

TEST(Rfc2217Client, FloodBeforeAnyAnswer)
{
    // More than kMostBeforeAnswer of data before the server has answered anything: not a
    // server that follows RFC 2217. Dropped bytes after its first answer do not count.
    Rfc2217Client client;
    client.decode(hex(kDo));
    client.decode(QByteArray(Rfc2217Client::kMostBeforeAnswer, 'x'));
    EXPECT_FALSE(client.flooded());
    client.decode("x");
    EXPECT_TRUE(client.flooded());

    client.reset();
    client.decode(hex(kDo));
    client.purge(true);
    client.decode(hex(kPurged));
    client.purge(true);
    client.decode(QByteArray(2 * Rfc2217Client::kMostBeforeAnswer, 'x'));
    EXPECT_TRUE(client.dropping());
    EXPECT_FALSE(client.flooded());
}

TEST(Rfc2217Client, AnswersTheServersOptionsAndRefusesItsComPortOffer)
{
    // The options as the codec's policy has them: binary and the suppressed go-ahead
    // taken, ECHO refused, the server's own COM-PORT-OPTION refused (it offers one to a
    // client); a server's DONT of the client's offer is a refusal.
    Rfc2217Client client;
    client.offer();
    client.decode(hex("fffb00fffd00fffb01fffb03fffb2c"));
    EXPECT_EQ(client.takeOutput().toHex(), QByteArray("fffd00fffb00fffe01fffd03fffe2c"));
    EXPECT_FALSE(client.agreed());
    client.decode(hex("fffe2c"));
    EXPECT_TRUE(client.refused());
    EXPECT_FALSE(client.agreed());
    EXPECT_EQ(Rfc2217Client::encodeData(hex("5aff5b")).toHex(), QByteArray("5affff5b"));
}

} // namespace
