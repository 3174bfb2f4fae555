#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

// A simulated caption device on a pseudo-terminal, answering on its own thread.
//
// The program opens slavePath() as its port (TEMVANE_COMn). The device reads and writes
// the master side; it sees each open and close of the port by the program (inotify on
// the slave's device node) and reads the line settings the program chose from the
// master (a pty master reports the slave's termios). It also holds the slave open, from
// before it watches the node until it goes, so that the pseudo-terminal's number is not
// given to another pseudo-terminal (a test's beside) while the program may still name it.
//
// Requests are framed by their lengths, per family:
//   test frames     5A 5B cmd target [00 01 02] params XOR   target FF (all) or 03
//   address frames  5A 5B address cmd params
// The byte after 5A 5B cmd tells them apart: FF or 03 there makes a test frame (no
// address-frame command code is FF or 03). The command table gives, per family and
// command, the number of parameter bytes and the reply. Without a row, a test frame
// has no parameters and is answered 88; an address frame is its four head bytes and
// gets no answer. A test frame with a wrong checksum is answered 99 (Reply_CommErr).
// A frame whose bytes stop coming for 200 ms is abandoned. The rows every device has
// are in the constructor (SimDevice.cpp); a test adds its own with addCommand().
//
// Some requests are followed by a block of raw bytes (a picture behind its header):
// their handler calls expectData(), and the next bytes make one request of the family
// Data whatever they hold.
//
// The device listens and answers at its own rate: bytes the program sends at another
// rate are garbage and dropped, and replies are written only while the rates match.
//
// Paced (setPaced), the device takes the program's bytes no faster than a line carries
// them, so the pseudo-terminal fills as a port's output queue does and the program's
// writes and drain wait block on it. The pseudo-terminal holds about 22 KB, which the
// program's output queue count (TIOCOUTQ reads 0 on it) does not see: the drain ends
// while that much may still be on its way, and the reply wait after it runs that much
// longer than on a port (at 115200 up to 1.9 s of a 3 s wait).
class SimDevice
{
public:
    enum class Family { Test, Address, Data };

    // One framed request, as the device read it.
    struct Request
    {
        Family family = Family::Test;
        std::uint8_t cmd = 0;
        std::uint8_t target = 0; // test frames: FF or 03; address frames: the address
        QByteArray params;       // the parameter bytes (no head, no checksum)
        QByteArray bytes;        // the whole frame
        bool checksumOk = true;  // test frames; address frames are always "ok"
        // CLOCK_MONOTONIC when its last byte was read; paced, when the line had carried it
        std::int64_t atNs = 0;
    };

    // One reply byte and the CLOCK_MONOTONIC time just before it was written.
    struct ReplyByte
    {
        std::uint8_t byte = 0;
        std::int64_t atNs = 0;
    };

    // What the device answers to a request. `then` runs on the device's thread once the
    // last byte has gone out (or was dropped for a rate mismatch): the place to change
    // the device's rate or address after answering.
    struct Response
    {
        QByteArray bytes; // empty: the device says nothing
        std::function<void(SimDevice &device)> then;
    };

    // Parameter bytes of a frame, decided from the frame read so far (head included,
    // headLength bytes of it). Returns the count, or NeedMore while it depends on bytes
    // that have not come yet (a length byte, say).
    static constexpr int NeedMore = -1;
    using ParamCount = std::function<int(const QByteArray &frame, int headLength)>;
    // Runs on the device's thread, without the device's lock: it may call any member.
    using Handler = std::function<Response(SimDevice &device, const Request &request)>;

    // One row of the command table.
    struct CommandRow
    {
        Family family;
        std::uint8_t cmd;
        ParamCount paramCount;
        Handler handler;
    };

    // Building blocks for rows.
    static ParamCount fixedParams(int count);
    static Response answer(std::uint8_t byte) { return {QByteArray(1, char(byte)), {}}; }
    static Response answer(const QByteArray &bytes) { return {bytes, {}}; }
    static Handler answers(std::uint8_t byte);
    static Handler silent();

    // Ways to misbehave. They spoil every reply until cleared, or only the next
    // `replies` replies.
    struct Faults
    {
        bool noReply = false;    // says nothing
        int lateMs = 0;          // answers this much later (on top of the reply delay)
        int wrongByte = -1;      // 0..255: sent in place of the reply's first byte
        QByteArray extraBytes{}; // sent after the reply (88 becomes 88 77)
        int trickleGapMs = 0;    // writes the reply a byte at a time, this far apart
        int replies = -1;        // how many replies they spoil; -1 every one
        // n > 0: the line drops (a cable pulled, an adapter removed) when the program
        // writes again after the n-th request from now has been answered: those bytes
        // are lost, the program's reads and writes fail from then on, and the device
        // node is gone, so the port cannot be opened again.
        int dropLineAfter = 0;
    };

    // Starts the device at `rate` on a fresh pseudo-terminal. isRunning() is false when
    // no pseudo-terminal could be had (error() says why).
    explicit SimDevice(int rate = 9600);
    ~SimDevice();
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    bool isRunning() const;
    QString error() const;
    // Stops the device's thread; safe to call twice. The pseudo-terminal stays until
    // the device is destroyed, so the accessors keep working.
    void stop();

    // The device node the program opens (/dev/pts/N).
    QString slavePath() const { return m_slavePath; }

    // From a handler: the next `count` bytes the device reads are one block, a request
    // of the family Data with cmd `cmd` and the bytes as params, handed to `handler`.
    // A block whose first byte has not come within 5 s, or whose bytes stop for 200 ms,
    // is abandoned (counted as dropped).
    void expectData(std::uint8_t cmd, int count, Handler handler);

    // The command table: a row replaces the row of the same family and command.
    void addCommand(CommandRow row);
    // The row used for test-frame commands without a row of their own.
    void setDefaultTestCommand(ParamCount paramCount, Handler handler);

    // The device's own state.
    int deviceRate() const;
    void setDeviceRate(int rate);
    std::uint8_t address() const;
    void setAddress(std::uint8_t address);
    std::uint8_t version() const;
    void setVersion(std::uint8_t version);
    // What the device reports of what it holds, per address-first request and its
    // selector byte: the verify request (90) by type, the caption record request (84)
    // by record. A device fresh from the factory has received nothing (types 0-4 give a
    // sum and count of 0), holds no static caption (type 9: 01 20 00 00) and an empty
    // scroll caption with a zero parameter block (record FE).
    QByteArray readOut(std::uint8_t cmd, std::uint8_t selector) const;
    void setReadOut(std::uint8_t cmd, std::uint8_t selector, const QByteArray &reply);

    // The rate the program's port is set to now (the slave's termios). 0 before the
    // program opens the port and again after each close: the device leaves the line at
    // rate 0 and the port restores that when it closes.
    int programRate() const;

    // Misbehaviour.
    void setFaults(const Faults &faults);
    void clearFaults() { setFaults({}); }
    // The device's ordinary time to answer, kept when the faults are cleared.
    void setReplyDelayMs(int ms);
    // Drops the line now, as dropLineAfter does when it comes due. Only on the device's
    // thread: from a reply's `then`, the line drops in the middle of a reply that the
    // program reads in parts.
    void dropLine();
    // Paced: the device takes at most rate/10 bytes a second (10 bits a byte) at the rate
    // of the program's port, each byte once the line has had its time for it. The pace
    // counts the bytes taken since the line was last idle against the time since then,
    // so late wake-ups do not add up, and an idle line saves up no time. Off by default
    // (the bytes are taken as they come); kept when the faults are cleared. The replies
    // go out as they do unpaced.
    void setPaced(bool paced);

    // Queues bytes that go out once the line is up at the device's rate: the port open
    // (by the program, or by a server between it and the device) at the rate the device
    // has, checked every millisecond. With afterMs the line must have been up that long
    // without a break, as a device that answers again a while after the program has
    // followed its rate change; a program that closes and opens its port again in
    // between, however long that takes on a busy machine, has its port open again and
    // emptied before the bytes come. The line must come up within afterMs + withinMs,
    // or the bytes are dropped.
    void sendWhenRatesMatch(const QByteArray &bytes, int withinMs, int afterMs = 0);

    // What the device saw. The program holds one open at a time, so its opens and
    // closes alternate; two opens with no close between (a second program ignoring
    // the lock) may count as one, as inotify merges equal events not yet read.
    // Whether the port is open now does not go by the counts, which clearRecords() sets
    // to 0 while a server may still be letting go of the port of the session before.
    int opens() const;
    int closes() const;
    bool portOpenByProgram() const;
    QList<Request> requests() const;
    QList<ReplyByte> replyBytes() const;
    int droppedBytes() const; // garbage: wrong rate, or no 5A 5B in front
    void clearRecords();      // also the open and close counts

    // Block until the counts are reached, or ms pass; true when they were. Without ms
    // the wait is bounded by kHangMs: what the program does, the device sees, however
    // busy the machine is, and the wait ends as soon as it has.
    static constexpr int kHangMs = 60000;
    bool waitForCloses(int count, int ms = kHangMs) const;
    bool waitForRequests(int count, int ms = kHangMs) const;

    // Every request, reply and port event as one line of text, called on the device's
    // thread (the runnable device prints them on stderr).
    void setLogger(std::function<void(const QString &line)> logger);

    // Whether the device is behind now (CLOCK_MONOTONIC): it has bytes of the program's
    // to take, or a reply whose time has come, and has not got to them yet, or it is at
    // work on them; on a busy machine its thread waits for a core meanwhile. A device
    // that waits (its reply delay, a late or trickling reply, silence, a paced line
    // carrying bytes) is not behind. From any thread (SimDeviceClock).
    bool behind(std::int64_t now) const;

    static std::int64_t monotonicNs();
    static QString hex(const QByteArray &bytes); // "5A 5B 60 FF 9E"

private:
    struct Outgoing
    {
        std::int64_t dueNs = 0;
        QByteArray bytes;
        std::function<void(SimDevice &)> then;
        std::int64_t holdUntilNs = 0; // > 0: waits for the line up at the device's rate
        std::int64_t upForNs = 0;     // that long without a break
        std::int64_t upSinceNs = 0;   // when it came up; 0 while it is not
    };

    void run();
    // Frames the program's bytes. Paced, lineFrom is the number of the line's bytes before
    // the chunk: each byte counts from the time the line brought it, not from when this
    // thread, late on a busy machine, got round to it; unpaced (-1), from now.
    void handleInput(const QByteArray &chunk, std::int64_t lineFrom = -1);
    void frameByte(std::uint8_t byte, std::int64_t now);
    // Answers a request with the handler given, or else with its row's.
    void dispatch(Request request, Handler handler = {});
    void queueReply(Response reply, std::int64_t now);
    void takeIncoming();
    int writeDue(std::int64_t now); // returns the poll time-out until the next due byte
    void readPortEvents();
    // Reads and frames what the program has written, at most limit bytes (-1: all of
    // it); returns how many it took. A hang-up or a dropped line ends it. Paced, the
    // bytes are the line's from number lineFrom on.
    std::int64_t readMaster(std::int64_t limit, std::int64_t lineFrom = -1);
    // Paced reading: the first bytes after an idle line start it, takeFromLine() takes
    // what the line has carried by now and says when to look again.
    void startLine(std::int64_t now, short events);
    void takeFromLine(std::int64_t now);
    std::int64_t lineDueNs(std::int64_t count) const; // the count-th byte has come
    void log(const QString &line);
    const CommandRow *rowFor(Family family, std::uint8_t cmd) const;
    // Publishes when the first reply that waits only for its time is due, for behind().
    void publishNextDue();

    // Fixed after construction.
    int m_master = -1;
    int m_slave = -1; // held while the device lives
    int m_inotify = -1;
    int m_wake = -1;
    QString m_slavePath;
    QString m_error;

    // A block of raw bytes the device waits for.
    struct DataBlock
    {
        std::uint8_t cmd = 0;
        int count = 0;
        Handler handler;
        std::int64_t deadlineNs = 0; // abandoned when no byte has come by then
    };
    bool takeDataByte(std::uint8_t byte, std::int64_t now);

    // The device's thread only.
    QByteArray m_frame;
    bool m_inData = false;
    DataBlock m_data;
    std::int64_t m_lastByteNs = 0;
    QList<Outgoing> m_outgoing; // waiting to be written; writeDue() takes what is due
    bool m_masterHungUp = false;
    bool m_dropOnInput = false;
    bool m_lineDropped = false;
    // Paced: the line has carried bytes at m_lineRate since m_lineStartNs, of which the
    // device has taken m_lineTaken; it looks again at m_lineNextNs while m_lineBusy.
    bool m_lineBusy = false;
    int m_lineRate = 0;
    std::int64_t m_lineStartNs = 0;
    std::int64_t m_lineTaken = 0;
    std::int64_t m_lineNextNs = 0;

    // What behind() reads from other threads.
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    std::atomic<bool> m_gone{true};             // its thread has not started, or ended
    std::atomic<bool> m_working{false};         // awake, taking bytes or answering
    std::atomic<std::int64_t> m_nextDueNs{kNever}; // the first reply due that waits for no rate
    std::atomic<std::int64_t> m_lookAgainNs{0};    // paced: the next look at a busy line

    // Shared, under m_mutex.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QList<CommandRow> m_table;
    CommandRow m_defaultTest;
    int m_rate;
    std::uint8_t m_address = 0;
    std::uint8_t m_version = 0x21;
    QHash<quint16, QByteArray> m_readOuts; // cmd << 8 | selector
    Faults m_faults;
    int m_replyDelayMs = 0;
    bool m_paced = false;
    QList<Outgoing> m_incoming; // queued from other threads (sendWhenRatesMatch)
    int m_opens = 0;
    int m_closes = 0;
    int m_openNow = 0; // opens less closes since the device began
    int m_dropped = 0;
    QList<Request> m_requests;
    QList<ReplyByte> m_replyBytes;
    std::function<void(const QString &)> m_logger;
    bool m_stopping = false;

    std::thread m_thread;
};
