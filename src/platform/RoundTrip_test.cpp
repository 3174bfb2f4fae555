/*
 * Replays each case's steps on a fresh RoundTrip, mapping each step kind to one member call, and
 * checks allowanceMs() after the last step. Server names are prefixed with the case's index.
 * Estimates kept by ended() live in a table shared across the process, and the prefix stops one
 * case's kept estimate from seeding another's.
 */
#include "platform/RoundTrip.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

constexpr qint64 ms(double m)
{
    // Truncates toward zero: 0.1 gives 100,000 ns and 85.2 gives 85,200,000.
    return qint64(m * 1'000'000);
}

// What the line saw of a connection, in the order it saw it; times in ms.
struct Step
{
    // Each kind maps to one RoundTrip member in the switch below; only Connect and Bytes use the
    // fields after it.
    enum Kind { Connect, Ask, Answer, Write, Bytes, End } kind;
    double at = 0;   // Connect: the handshake's time; Bytes: when they came
    double left = 0; // Bytes: when the request had left the server's serial side
    const char *server = "server:1";
};

struct Case
{
    const char *what;
    QList<Step> steps;
    int allowanceMs;
};

TEST(RoundTrip, AllowanceFromWhatTheLineSaw)
{
    using S = Step;
    const int start = RoundTrip::kServerStartMs;
    // Worked example for "the device's first byte": wrote() sets m_timeReply because nothing was
    // awaited, and Bytes at 95 ms with left 5 ms samples 90 ms. The server has then spoken, so no
    // kServerStartMs is added. In "the last samples only", nine answers fill the eight slots and
    // the ninth overwrites the 10 ms one, leaving a minimum of 80.
    const QList<Case> cases = {
        {"no connection: a serial device's", {}, 0},
        {"the handshake, and the server's start for the first request",
         {{S::Connect, 80}, {S::Write}},
         80 + start},
        {"the server's start only while it has said nothing, for the first request",
         {{S::Connect, 0.2}, {S::Write}, {S::Write}},
         1},
        {"the first answer to the commands sent together",
         {{S::Connect, 0.1}, {S::Ask, 0}, {S::Ask, 0.1}, {S::Answer, 82}, {S::Answer, 83}},
         82},
        {"an answer nothing asked for times nothing, but the server has spoken",
         {{S::Connect, 0.1}, {S::Answer, 5}, {S::Write}},
         1},
        {"a later command answered quicker",
         {{S::Connect, 0.1}, {S::Ask, 0}, {S::Answer, 300}, {S::Ask, 400}, {S::Answer, 481}},
         81},
        {"the device's first byte after the request has left",
         {{S::Connect, 0.1}, {S::Write}, {S::Bytes, 95, 5}},
         90},
        {"the smallest of the samples",
         {{S::Connect, 0.1},
          {S::Write},
          {S::Bytes, 135, 5},
          {S::Write},
          {S::Bytes, 300, 210},
          {S::Write},
          {S::Bytes, 500, 400}},
         90},
        {"never less than the handshake", {{S::Connect, 80}, {S::Ask, 0}, {S::Answer, 30}}, 80},
        {"bytes after a request that had none after it may be the late answer to that one",
         {{S::Connect, 0.1}, {S::Write}, {S::Write}, {S::Bytes, 20, 5}},
         1},
        {"bytes before the request has left are not its answer",
         {{S::Connect, 0.1}, {S::Write}, {S::Bytes, 3, 5}},
         1},
        {"rounded up to the next millisecond",
         {{S::Connect, 0.1}, {S::Write}, {S::Bytes, 85.2, 5}},
         81},
        {"the last samples only",
         {{S::Connect, 0.1},
          {S::Ask, 0},
          {S::Answer, 10},
          {S::Ask, 100},
          {S::Answer, 180},
          {S::Ask, 200},
          {S::Answer, 280},
          {S::Ask, 300},
          {S::Answer, 380},
          {S::Ask, 400},
          {S::Answer, 480},
          {S::Ask, 500},
          {S::Answer, 580},
          {S::Ask, 600},
          {S::Answer, 680},
          {S::Ask, 700},
          {S::Answer, 780},
          {S::Ask, 800},
          {S::Answer, 880}},
         80},
        {"a new connection to the server starts where the last one ended",
         {{S::Connect, 0.1, 0, "kept:1"},
          {S::Write},
          {S::Bytes, 95, 5},
          {S::End},
          {S::Connect, 0.1, 0, "kept:1"},
          {S::Write}},
         90 + start},
        {"... until it has a sample of its own",
         {{S::Connect, 0.1, 0, "again:1"},
          {S::Write},
          {S::Bytes, 95, 5},
          {S::End},
          {S::Connect, 0.1, 0, "again:1"},
          {S::Write},
          {S::Bytes, 45, 5}},
         40},
        {"another server starts afresh",
         {{S::Connect, 0.1, 0, "one:1"},
          {S::Write},
          {S::Bytes, 95, 5},
          {S::End},
          {S::Connect, 0.1, 0, "other:1"},
          {S::Write}},
         1 + start},
    };
    // Each case its own servers: what a connection ended with is kept for the next one.
    for (qsizetype k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        // Labels any failing expectation with the case's description.
        SCOPED_TRACE(c.what);
        RoundTrip trip;
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case S::Connect:
                // The "k/" prefix makes each case's server names unique within the run.
                trip.connected(QStringLiteral("%1/%2").arg(k).arg(QLatin1String(s.server)),
                               ms(s.at));
                break;
            case S::Ask:
                trip.asked(ms(s.at));
                break;
            case S::Answer:
                trip.answered(ms(s.at));
                break;
            case S::Write:
                trip.wrote();
                break;
            case S::Bytes:
                trip.deviceBytes(ms(s.at), ms(s.left));
                break;
            case S::End:
                trip.ended();
                break;
            }
        }
        EXPECT_EQ(trip.allowanceMs(), c.allowanceMs);
        // Stores this case's estimate in the shared table; the unique names keep it out of later
        // cases.
        trip.ended();
    }
}

} // namespace
