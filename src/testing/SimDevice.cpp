#include "testing/SimDevice.h"

#include "link/GuardBytes.h"
#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceReticle.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kSync1 = 0x5A;
constexpr std::uint8_t kSync2 = 0x5B;
// The target byte of a test frame: all devices, or the three fixed addresses that follow.
constexpr std::uint8_t kTargetAll = 0xFF;
constexpr std::uint8_t kTargetList = 0x03;
constexpr int kHeadAll = 4;  // 5A 5B cmd FF
constexpr int kHeadList = 7; // 5A 5B cmd 03 00 01 02
constexpr int kHeadAddress = 4;
// A frame that stops arriving for this long is abandoned: the next byte starts afresh.
constexpr std::int64_t kFrameGapNs = 200'000'000;
// How long the device waits for the first byte of a block that follows a request.
constexpr std::int64_t kDataWaitNs = 5'000'000'000;
constexpr std::int64_t kRateRecheckNs = 1'000'000;

struct SpeedRow
{
    speed_t speed;
    int rate;
};

constexpr std::array<SpeedRow, 20> kSpeeds{{
    {B0, 0},         {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},
    {B150, 150},     {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},
    {B1800, 1800},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
    {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
}};

int rateOfSpeed(speed_t speed)
{
    for (const auto &row : kSpeeds)
        if (row.speed == speed)
            return row.rate;
    return 0;
}

std::uint8_t xorOfAll(const QByteArray &bytes, int count)
{
    std::uint8_t x = 0;
    for (int i = 0; i < count; ++i)
        x ^= std::uint8_t(bytes.at(i));
    return x;
}

} // namespace

SimDevice::ParamCount SimDevice::fixedParams(int count)
{
    return [count](const QByteArray &, int) { return count; };
}

SimDevice::Handler SimDevice::answers(std::uint8_t byte)
{
    return [byte](SimDevice &, const Request &) { return answer(byte); };
}

SimDevice::Handler SimDevice::silent()
{
    return [](SimDevice &, const Request &) { return Response{}; };
}

namespace {

// ---- the device test functions' commands --------------------------------------------

// Whether the frame read so far ends in its XOR: the XOR of every byte is then 0.
bool closesWithXor(const QByteArray &frame)
{
    std::uint8_t x = 0;
    for (const char byte : frame)
        x ^= std::uint8_t(byte);
    return x == 0;
}

// A command whose frames come in several lengths (the same code with two, and with
// nine, parameter bytes): the frame ends at the first of the counts whose XOR fits.
SimDevice::ParamCount endsAtXor(QList<int> counts)
{
    return [counts](const QByteArray &frame, int head) {
        for (const int count : counts) {
            const int total = head + count + 1;
            if (frame.size() < total)
                return SimDevice::NeedMore;
            if (frame.size() == total && closesWithXor(frame))
                return count;
        }
        return counts.last();
    };
}

// A frame of any length from `least` parameter bytes on (a text): it ends at the first
// byte that makes the XOR fit.
SimDevice::ParamCount endsAtFirstXor(int least)
{
    return [least](const QByteArray &frame, int head) {
        const int count = int(frame.size()) - head - 1;
        if (count >= least && closesWithXor(frame))
            return count;
        return SimDevice::NeedMore;
    };
}

// An address-first frame whose parameters are `fixed` bytes, the last a count of queued
// addresses that follow.
SimDevice::ParamCount queueAfter(int fixed)
{
    return [fixed](const QByteArray &frame, int head) {
        if (frame.size() < head + fixed)
            return SimDevice::NeedMore;
        return fixed + std::uint8_t(frame.at(head + fixed - 1));
    };
}

std::uint16_t word(const QByteArray &params, int at)
{
    return std::uint16_t(std::uint8_t(params.at(at)) * 256 + std::uint8_t(params.at(at + 1)));
}

// What the device answers to the test functions: 88 for what it does, 77 for values it
// refuses, and its data for the read-outs. The clock keeps what was last written.
QList<SimDevice::CommandRow> testFunctionCommands()
{
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    const auto ok = S::answers(SimCode::Done);
    // Year, month, day, weekday, hour, minute, second, in BCD but the weekday.
    auto clock = std::make_shared<QByteArray>(QByteArray::fromHex("21010105000000"));
    auto clockMutex = std::make_shared<std::mutex>();

    return {
        {T, SimCode::SetVideoFmt, S::fixedParams(2), ok},
        {T, SimCode::Char16Test, endsAtXor({80}), ok},
        {T, SimCode::Char24, endsAtFirstXor(4), ok},
        {T, SimCode::Char32Test, endsAtXor({38}), ok},
        {T, SimCode::Char48Test, endsAtXor({22}), ok},
        // One glyph for the running digit, all 22 for the test.
        {T, SimCode::Char64Test, endsAtXor({1, 22}), ok},
        {T, SimCode::BlockFill, S::fixedParams(7), ok},
        {T, SimCode::LineFill, S::fixedParams(5), ok},
        {T, SimCode::LineBright, S::fixedParams(5), ok},
        // The brightness (two bytes), or the second capture recall (four, with its guard).
        {T, SimCode::SetBright, endsAtXor({2, 4}),
         [](S &, const S::Request &r) {
             if (r.params.size() == 2)
                 return S::answer(SimCode::Done);
             const bool guarded = std::uint8_t(r.params.at(1)) == Guard::Recall_1 &&
                                  std::uint8_t(r.params.at(2)) == Guard::Recall_2;
             if (!guarded)
                 return S::answer(SimCode::CommErr);
             return S::answer(std::uint8_t(r.params.at(0)) <= 3 ? SimCode::Done : SimCode::Limit);
         }},
        // The capture recall (two bytes), or a point or line (nine) inside the screen. A
        // point whose first bytes happen to close the shorter frame is read as a recall.
        {T, SimCode::PointLine, endsAtXor({2, 9}),
         [](S &, const S::Request &r) {
             if (r.params.size() == 2)
                 return S::answer(SimCode::Done);
             const bool inside = word(r.params, 0) < 960 && word(r.params, 2) < 576 &&
                                 word(r.params, 4) < 960 && word(r.params, 6) < 576;
             return S::answer(inside ? SimCode::Done : SimCode::Limit);
         }},
        {T, SimCode::SetOutline, S::fixedParams(2), ok},
        {T, SimCode::SetVideoSrc, S::fixedParams(1), ok},
        {T, SimCode::SetClock, S::fixedParams(7),
         [clock, clockMutex](S &, const S::Request &r) {
             std::lock_guard lock(*clockMutex);
             *clock = r.params;
             return S::answer(SimCode::Done);
         }},
        {T, SimCode::ClockPos, S::fixedParams(7), ok},
        {T, SimCode::ClockMode, S::fixedParams(2),
         [](S &, const S::Request &r) {
             return S::answer(std::uint8_t(r.params.at(0)) <= 4 ? SimCode::Done : SimCode::Limit);
         }},
        // Five bytes: the date as 20 YY MM DD weekday, the time as HH MM SS 00 00.
        {T, SimCode::ReadClock, S::fixedParams(1),
         [clock, clockMutex](S &, const S::Request &r) {
             std::lock_guard lock(*clockMutex);
             if (r.params.at(0) == 1)
                 return S::answer(QByteArray::fromHex("20") + clock->left(4));
             return S::answer(clock->mid(4, 3) + QByteArray(2, '\0'));
         }},
        // 43 diagnostic bytes, here counting up from 00.
        {T, SimCode::ReadDiag, S::fixedParams(0),
         [](S &, const S::Request &) {
             QByteArray block;
             for (int i = 0; i < 43; ++i)
                 block.append(char(i));
             return S::answer(block);
         }},
        {T, SimCode::SetTestXY, S::fixedParams(4), ok},
        // The address write takes the new address only behind the guard pair.
        {T, SimCode::SetDzM, S::fixedParams(3),
         [](S &, const S::Request &r) {
             const bool guarded = std::uint8_t(r.params.at(0)) == Guard::BtlDzM_1 &&
                                  std::uint8_t(r.params.at(1)) == Guard::BtlDzM_2;
             const auto address = std::uint8_t(r.params.at(2));
             if (!guarded || address == 0xFF)
                 return S::answer(SimCode::Limit);
             return S::Response{QByteArray(1, char(SimCode::Done)),
                                [address](S &device) { device.setAddress(address); }};
         }},
        // The product number: its length, then its text.
        {T, SimCode::ReadProductNo, S::fixedParams(0),
         [](S &, const S::Request &) {
             const QByteArray text("TMV-2021-0001");
             return S::answer(QByteArray(1, char(text.size())) + text);
         }},
        // The screen colour (source, queue count, the queue); the device says nothing.
        {A, SimCode::SetVideoColor, queueAfter(2), S::silent()},
        // A run of characters: start position, 2n, the codes, their XOR.
        {A, SimCode::CharRun,
         [](const QByteArray &frame, int head) {
             if (frame.size() < head + 2)
                 return S::NeedMore;
             return 2 + std::uint8_t(frame.at(head + 1)) + 1;
         },
         ok},
    };
}

// What the device answers to the network commands: the baud change (88 at the old rate,
// then, after a pause in which the program reopens its port, 88 again at the new one
// once the program listens there), the read-back of its
// rate and address, restart and factory reset. A wrong guard pair changes nothing.
QList<SimDevice::CommandRow> networkCommands()
{
    // Longer than the program's close, new settings and reopen take (about 110 ms), so
    // the second 88 never meets the emptying of the input queue on opening.
    constexpr int kSecondAckPauseMs = 200;
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    return {
        {T, SimCode::SetBTL, S::fixedParams(3),
         [](S &, const S::Request &r) {
             const std::uint8_t code = std::uint8_t(r.params.at(2));
             if (std::uint8_t(r.params.at(0)) != Guard::BtlDzM_1 ||
                 std::uint8_t(r.params.at(1)) != Guard::BtlDzM_2 || code >= SimCode::Rates.size())
                 return S::answer(SimCode::CommErr);
             S::Response reply = S::answer(SimCode::Done);
             reply.then = [code](S &device) {
                 device.setDeviceRate(SimCode::Rates[code]);
                 device.sendWhenRatesMatch(QByteArray(1, char(SimCode::Done)), 3000,
                                           kSecondAckPauseMs);
             };
             return reply;
         }},
        // Unused byte, address, video format P16:9, external video, 88.
        {T, SimCode::ReadBtlDzM, S::fixedParams(0),
         [](S &device, const S::Request &) {
             QByteArray reply(5, '\0');
             reply[1] = char(device.address());
             reply[4] = char(SimCode::Done);
             return S::answer(reply);
         }},
        {T, SimCode::Restart, S::fixedParams(0), S::answers(SimCode::Done)},
        {T, SimCode::FactoryReset, S::fixedParams(2),
         [](S &, const S::Request &r) {
             const bool guarded = std::uint8_t(r.params.at(0)) == Guard::Reset_1 &&
                                  std::uint8_t(r.params.at(1)) == Guard::Reset_2;
             return S::answer(guarded ? SimCode::Done : SimCode::CommErr);
         }},
    };
}

// The check byte of a block: the XOR of its bytes before the last.
std::uint8_t xorOfBitmap(const QByteArray &block)
{
    return xorOfAll(block, int(block.size()) - 1);
}

// What the device answers to the pictures and graphics. A picture for a graphic slot:
// the header answered 88 (77 for a slot or a size the device has no room for), then the
// bitmap with its XOR answered 88 when the XOR fits (99 when not). A static picture:
// the header unanswered, then the bitmap with its check byte answered with the XOR the
// device computed itself (the device takes no queued addresses behind this header).
// Call, move, the power-up mask and the test request: 88.
QList<SimDevice::CommandRow> pictureCommands()
{
    // The largest picture a slot holds: 50000 bitmap bytes and the XOR.
    constexpr int kSlotBlockMax = 50001;
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    const auto ok = S::answers(SimCode::Done);
    return {
        // X, Y, bytes per row, lines (16-bit each), 00 A5 00, slot.
        {T, SimCode::GraphPic, S::fixedParams(12),
         [](S &device, const S::Request &r) {
             const int size = word(r.params, 4) * word(r.params, 6) + 1;
             const bool fixed = r.params.mid(8, 3) == QByteArray("\x00\xA5\x00", 3);
             if (!fixed || std::uint8_t(r.params.at(11)) > 3 || size < 2 || size > kSlotBlockMax)
                 return S::answer(SimCode::Limit);
             device.expectData(SimCode::GraphPic, size, [](S &, const S::Request &block) {
                 const bool whole = xorOfBitmap(block.params) == std::uint8_t(block.params.back());
                 return S::answer(whole ? SimCode::Done : SimCode::CommErr);
             });
             return S::answer(SimCode::Done);
         }},
        // Slot, X, Y (16-bit), call or clear.
        {T, SimCode::CallGraph, S::fixedParams(6),
         [](S &, const S::Request &r) {
             return S::answer(std::uint8_t(r.params.at(0)) <= 3 ? SimCode::Done : SimCode::Limit);
         }},
        // Step (16-bit), button 0 to 4, slot.
        {T, SimCode::MoveGraphSlot, S::fixedParams(4),
         [](S &, const S::Request &r) {
             const bool known =
                 std::uint8_t(r.params.at(2)) <= 4 && std::uint8_t(r.params.at(3)) <= 3;
             return S::answer(known ? SimCode::Done : SimCode::Limit);
         }},
        {T, SimCode::GraphBoot, S::fixedParams(1), ok},
        {T, SimCode::Test7F, S::fixedParams(1), ok},
        // Bytes per row, lines (16-bit), offset (16-bit), position (16-bit), colour,
        // five 00, the XOR of the thirteen before it.
        {A, SimCode::PicHead, S::fixedParams(14),
         [](S &device, const S::Request &r) {
             if (xorOfAll(r.params, 13) != std::uint8_t(r.params.at(13)))
                 return S::Response{}; // a spoilt header: the bitmap that follows is noise
             const int size = std::uint8_t(r.params.at(0)) * word(r.params, 1) + 1;
             device.expectData(SimCode::PicHead, size, [](S &, const S::Request &block) {
                 return S::answer(xorOfBitmap(block.params));
             });
             return S::Response{};
         }},
    };
}

// What the device takes of the captions: the display switches (flag, code, then the
// queue inline), caption off and restore (one parameter, then a count of queued
// addresses that follow in a second write) and the scroll parameters (the count, the
// queue, then the 14-byte block), all in silence. The restart and the check after a send
// are among the network requests.
QList<SimDevice::CommandRow> captionCommands()
{
    using S = SimDevice;
    constexpr auto A = S::Family::Address;
    constexpr int kScrollBlock = 14;
    return {
        {A, SimCode::DisplaySwitch, queueAfter(3), S::silent()},
        {A, SimCode::ZmOnOff, queueAfter(2), S::silent()},
        {A, SimCode::ScrollParams,
         [](const QByteArray &frame, int head) {
             if (frame.size() < head + 1)
                 return S::NeedMore;
             return 1 + std::uint8_t(frame.at(head)) + kScrollBlock;
         },
         S::silent()},
    };
}

// The bytes per row the overlay read-back reports (960 dots).
constexpr std::uint8_t kScreenRowBytes = 120;

// What the device does with the logo and QR code panel's requests and the overlay
// read-back. The logo picture and its look are taken in silence; the overlay dots come
// in two parts, the dots counting up byte by byte, the bytes per row at byte 65280.
QList<SimDevice::CommandRow> logoCommands()
{
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    constexpr int kPart0 = 32767;
    constexpr int kPart1 = 32515;
    return {
        // 18 parameter bytes with the queue count at the tenth, the queued addresses,
        // then the bitmap of (bytes per row) × lines bytes and its XOR.
        {A, SimCode::LogoPic,
         [](const QByteArray &frame, int head) {
             constexpr int kFixed = 18;
             if (frame.size() < head + kFixed)
                 return S::NeedMore;
             const int queued = std::uint8_t(frame.at(head + 9));
             const int rowBytes = std::uint8_t(frame.at(head));
             const int lines = word(frame, head + 1);
             return kFixed + queued + rowBytes * lines + 1;
         },
         S::silent()},
        // Offsets, look, mode, 01 and the queue count, then the queued addresses.
        {A, SimCode::LogoLook, queueAfter(8), S::silent()},
        {T, SimCode::ReadScreen, S::fixedParams(1),
         [](S &, const S::Request &r) {
             QByteArray dump(kPart0 + kPart1, '\0');
             for (int i = 0; i < dump.size(); ++i)
                 dump[i] = char(i * 7);
             dump[kPart0 + kPart1 - 2] = char(kScreenRowBytes);
             if (r.params.at(0) == 0)
                 return S::answer(dump.left(kPart0));
             return S::answer(dump.mid(kPart0));
         }},
    };
}

// What the device answers to the address-first network requests: the send check and
// the verify after a send, the caption read-outs, its address and version, the scan's
// presence check, and the frames of the address-write and factory-reset dialogs, which
// it takes without a word. A request to another address is not for this device.
QList<SimDevice::CommandRow> addressNetworkCommands()
{
    using S = SimDevice;
    constexpr auto A = S::Family::Address;
    const auto forMe = [](const S &device, const S::Request &r) {
        return r.target == device.address();
    };
    const auto forMeOrAll = [forMe](const S &device, const S::Request &r) {
        return forMe(device, r) || r.target == SimCode::AllDevices;
    };
    return {
        {A, SimCode::FsCheck, S::fixedParams(0),
         [forMe](S &device, const S::Request &r) {
             return forMe(device, r) ? S::answer(SimCode::Arrived) : S::Response{};
         }},
        {A, SimCode::Verify, S::fixedParams(2),
         [forMe](S &device, const S::Request &r) {
             if (!forMe(device, r) || std::uint8_t(r.params.at(0)) != 0x55)
                 return S::Response{};
             const auto type = std::uint8_t(r.params.at(1));
             if (type == 5)
                 return S::answer(QByteArray::fromHex("010203"));
             return S::answer(device.readOut(SimCode::Verify, type));
         }},
        // Head and body written in one go, as a device does.
        {A, SimCode::ReadZm, S::fixedParams(1),
         [forMe](S &device, const S::Request &r) {
             if (!forMe(device, r))
                 return S::Response{};
             return S::answer(device.readOut(SimCode::ReadZm, std::uint8_t(r.params.at(0))));
         }},
        {A, SimCode::ReadDzM, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             return forMeOrAll(device, r) ? S::answer(device.address()) : S::Response{};
         }},
        {A, SimCode::Ping, S::fixedParams(2),
         [forMe](S &device, const S::Request &r) {
             return forMe(device, r) ? S::answer(device.address()) : S::Response{};
         }},
        {A, SimCode::ReadVer, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             return forMeOrAll(device, r) ? S::answer(device.version()) : S::Response{};
         }},
        {A, SimCode::WriteDzM, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             const auto address = std::uint8_t(r.params.at(1));
             if (forMeOrAll(device, r) && r.params.at(0) == 0 && address != SimCode::AllDevices)
                 device.setAddress(address);
             return S::Response{};
         }},
        // The new rate applies once the frame is in; a wrong guard changes nothing.
        {A, SimCode::SetBtlAll, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             const auto code = std::uint8_t(r.params.at(1));
             if (!forMeOrAll(device, r) || std::uint8_t(r.params.at(0)) != Guard::Sweep ||
                 code >= SimCode::Rates.size())
                 return S::Response{};
             return S::Response{{}, [code](S &d) { d.setDeviceRate(SimCode::Rates[code]); }};
         }},
        // Restart (05) and deleting the start-up captions (06): nothing is answered.
        {A, SimCode::DevCtl, queueAfter(2), S::silent()},
    };
}

} // namespace

SimDevice::SimDevice(int rate)
    : m_defaultTest{Family::Test, 0, fixedParams(0), answers(SimCode::Done)}, m_rate(rate)
{
    // The rows every device has. A later command gets its row here: its parameter count
    // (or a rule over the bytes read so far) and its handler.
    m_table = {
        {Family::Test, SimCode::ClearScreen, fixedParams(0), answers(SimCode::Done)},
    };
    m_table += testFunctionCommands();
    m_table += networkCommands();
    m_table += reticleCommands();
    m_table += pictureCommands();
    m_table += logoCommands();
    m_table += captionCommands();
    m_table += addressNetworkCommands();

    // posix_openpt rather than openpty: the device never opens the slave itself, so
    // every open the slave node sees is the program's.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        m_error =
            QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);

    // A raw line at rate 0 until the program sets its own. The port restores this on
    // close, so programRate() reads 0 while the port is closed, and no echo of the
    // line discipline can turn a reply into a request.
    termios tio{};
    if (tcgetattr(m_master, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetospeed(&tio, B0);
        cfsetispeed(&tio, B0);
        tcsetattr(m_master, TCSANOW, &tio);
    }

    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0 ||
        inotify_add_watch(m_inotify, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        m_error = QStringLiteral("cannot watch %1: %2")
                      .arg(m_slavePath, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_thread = std::thread([this] { run(); });
}

SimDevice::~SimDevice()
{
    stop();
    for (const int fd : {m_master, m_inotify, m_wake})
        if (fd >= 0)
            ::close(fd);
}

bool SimDevice::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_error.isEmpty() && !m_stopping;
}

QString SimDevice::error() const
{
    return m_error;
}

void SimDevice::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SimDevice::expectData(std::uint8_t cmd, int count, Handler handler)
{
    if (count <= 0)
        return;
    m_data = {cmd, count, std::move(handler), monotonicNs() + kDataWaitNs};
    m_inData = true;
}

void SimDevice::addCommand(CommandRow row)
{
    std::lock_guard lock(m_mutex);
    for (auto &existing : m_table) {
        if (existing.family == row.family && existing.cmd == row.cmd) {
            existing = std::move(row);
            return;
        }
    }
    m_table.append(std::move(row));
}

void SimDevice::setDefaultTestCommand(ParamCount paramCount, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_defaultTest = {Family::Test, 0, std::move(paramCount), std::move(handler)};
}

int SimDevice::deviceRate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

void SimDevice::setDeviceRate(int rate)
{
    {
        std::lock_guard lock(m_mutex);
        m_rate = rate;
    }
    log(QStringLiteral("device rate now %1").arg(rate));
}

std::uint8_t SimDevice::address() const
{
    std::lock_guard lock(m_mutex);
    return m_address;
}

void SimDevice::setAddress(std::uint8_t address)
{
    std::lock_guard lock(m_mutex);
    m_address = address;
}

std::uint8_t SimDevice::version() const
{
    std::lock_guard lock(m_mutex);
    return m_version;
}

void SimDevice::setVersion(std::uint8_t version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

QByteArray SimDevice::readOut(std::uint8_t cmd, std::uint8_t selector) const
{
    std::lock_guard lock(m_mutex);
    const auto key = quint16(cmd << 8 | selector);
    if (const auto at = m_readOuts.constFind(key); at != m_readOuts.constEnd())
        return *at;
    if (cmd == SimCode::Verify)
        return selector == SimCode::StaticCaption ? QByteArray::fromHex("01200000")
                                                  : QByteArray(3, '\0');
    if (cmd == SimCode::ReadZm && selector == SimCode::CurrentScroll)
        return QByteArray(3 + SimCode::ZmCsBlockSize, '\0');
    return QByteArray(3, '\0'); // a record without text
}

void SimDevice::setReadOut(std::uint8_t cmd, std::uint8_t selector, const QByteArray &reply)
{
    std::lock_guard lock(m_mutex);
    m_readOuts.insert(quint16(cmd << 8 | selector), reply);
}

int SimDevice::programRate() const
{
    // A pty master answers TCGETS with the slave's termios: the program's settings.
    termios tio{};
    if (m_master < 0 || tcgetattr(m_master, &tio) != 0)
        return 0;
    return rateOfSpeed(cfgetospeed(&tio));
}

void SimDevice::setFaults(const Faults &faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

void SimDevice::setReplyDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_replyDelayMs = ms;
}

void SimDevice::sendWhenRatesMatch(const QByteArray &bytes, int withinMs, int afterMs)
{
    const std::int64_t due = monotonicNs() + std::int64_t(afterMs) * 1'000'000;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.append({due, bytes, {}, due + std::int64_t(withinMs) * 1'000'000});
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

int SimDevice::opens() const
{
    std::lock_guard lock(m_mutex);
    return m_opens;
}

int SimDevice::closes() const
{
    std::lock_guard lock(m_mutex);
    return m_closes;
}

QList<SimDevice::Request> SimDevice::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<SimDevice::ReplyByte> SimDevice::replyBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_replyBytes;
}

int SimDevice::droppedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void SimDevice::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_replyBytes.clear();
    m_dropped = 0;
    m_opens = 0;
    m_closes = 0;
}

bool SimDevice::waitForCloses(int count, int ms) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_closes >= count; });
}

bool SimDevice::waitForRequests(int count, int ms) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_requests.size() >= count; });
}

void SimDevice::setLogger(std::function<void(const QString &)> logger)
{
    std::lock_guard lock(m_mutex);
    m_logger = std::move(logger);
}

std::int64_t SimDevice::monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

QString SimDevice::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void SimDevice::log(const QString &line)
{
    std::function<void(const QString &)> logger;
    {
        std::lock_guard lock(m_mutex);
        logger = m_logger;
    }
    if (logger)
        logger(line);
}

const SimDevice::CommandRow *SimDevice::rowFor(Family family, std::uint8_t cmd) const
{
    for (const auto &row : m_table)
        if (row.family == family && row.cmd == cmd)
            return &row;
    return family == Family::Test ? &m_defaultTest : nullptr;
}

void SimDevice::run()
{
    for (;;) {
        const int timeout = writeDue(monotonicNs());
        // Once the slave has been closed the master reports a hang-up on every poll;
        // it is left out until the slave node reports an open or close again.
        std::array<pollfd, 3> fds{{
            {m_wake, POLLIN, 0},
            {m_inotify, POLLIN, 0},
            {m_masterHungUp || m_lineDropped ? -1 : m_master, POLLIN, 0},
        }};
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
        }
        // The program's bytes first: a request written just before a close still counts.
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0 && m_dropOnInput) {
                    dropLine();
                    break;
                }
                if (n > 0) {
                    handleInput(QByteArray(buffer, int(n)));
                    continue;
                }
                if (n < 0 && errno == EIO)
                    m_masterHungUp = true; // no slave open
                break;
            }
        }
        if (fds[1].revents & POLLIN)
            readPortEvents();
    }
}

void SimDevice::readPortEvents()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const bool opened = event->mask & IN_OPEN;
            const bool closed = event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
            {
                std::lock_guard lock(m_mutex);
                m_opens += opened ? 1 : 0;
                m_closes += closed ? 1 : 0;
            }
            m_changed.notify_all();
            if (opened)
                log(QStringLiteral("port opened by the program"));
            if (closed)
                log(QStringLiteral("port closed by the program"));
        }
        m_masterHungUp = false;
    }
}

void SimDevice::handleInput(const QByteArray &chunk)
{
    const std::int64_t now = monotonicNs();
    const int program = programRate();
    const int device = deviceRate();
    if (program != device) {
        // Sent at another rate, the bytes reach the device as noise.
        {
            std::lock_guard lock(m_mutex);
            m_dropped += int(chunk.size());
        }
        m_frame.clear();
        m_inData = false;
        log(QStringLiteral("dropped %1 (program at %2, device at %3)")
                .arg(hex(chunk))
                .arg(program)
                .arg(device));
        return;
    }
    for (const char byte : chunk)
        frameByte(std::uint8_t(byte), now);
}

bool SimDevice::takeDataByte(std::uint8_t byte, std::int64_t now)
{
    if (now > m_data.deadlineNs) {
        // The block never came whole: what came of it was noise, and this byte starts
        // afresh.
        {
            std::lock_guard lock(m_mutex);
            m_dropped += int(m_frame.size());
        }
        log(QStringLiteral("block of %1 bytes abandoned after %2")
                .arg(m_data.count)
                .arg(m_frame.size()));
        m_frame.clear();
        m_inData = false;
        return false;
    }
    m_frame.append(char(byte));
    m_data.deadlineNs = now + kFrameGapNs;
    if (m_frame.size() < m_data.count)
        return true;
    Request request;
    request.family = Family::Data;
    request.cmd = m_data.cmd;
    request.params = m_frame;
    request.bytes = m_frame;
    request.atNs = now;
    Handler handler = std::move(m_data.handler);
    m_frame.clear();
    m_inData = false;
    dispatch(std::move(request), std::move(handler));
    return true;
}

void SimDevice::frameByte(std::uint8_t byte, std::int64_t now)
{
    if (m_inData && takeDataByte(byte, now))
        return;
    int dropped = 0;
    if (!m_frame.isEmpty() && now - m_lastByteNs > kFrameGapNs) {
        dropped += int(m_frame.size());
        m_frame.clear();
    }
    m_lastByteNs = now;
    m_frame.append(char(byte));

    // Hunt for 5A 5B; anything else in front of it is noise.
    if (m_frame.size() == 1 && byte != kSync1) {
        ++dropped;
        m_frame.clear();
    } else if (m_frame.size() == 2 && byte != kSync2) {
        ++dropped;
        m_frame = byte == kSync1 ? QByteArray(1, char(kSync1)) : QByteArray();
    }
    if (dropped > 0) {
        std::lock_guard lock(m_mutex);
        m_dropped += dropped;
    }
    if (m_frame.size() < 4)
        return;

    const auto third = std::uint8_t(m_frame.at(2));
    const auto fourth = std::uint8_t(m_frame.at(3));
    const bool test = fourth == kTargetAll || fourth == kTargetList;
    const Family family = test ? Family::Test : Family::Address;
    const std::uint8_t cmd = test ? third : fourth;
    const int head = !test ? kHeadAddress : fourth == kTargetList ? kHeadList : kHeadAll;
    if (m_frame.size() < head)
        return;

    ParamCount paramCount;
    {
        std::lock_guard lock(m_mutex);
        const CommandRow *row = rowFor(family, cmd);
        paramCount = row ? row->paramCount : fixedParams(0);
    }
    const int count = paramCount(m_frame, head);
    if (count == NeedMore)
        return;
    const int total = head + count + (test ? 1 : 0);
    if (m_frame.size() < total)
        return;

    Request request;
    request.family = family;
    request.cmd = cmd;
    request.target = test ? fourth : third;
    request.params = m_frame.mid(head, count);
    request.bytes = m_frame;
    request.checksumOk = !test || xorOfAll(m_frame, total - 1) == std::uint8_t(m_frame.back());
    request.atNs = now;
    m_frame.clear();
    dispatch(std::move(request));
}

void SimDevice::dispatch(Request request, Handler handler)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        if (!handler)
            if (const CommandRow *row = rowFor(request.family, request.cmd))
                handler = row->handler;
    }
    m_changed.notify_all();
    if (request.family == Family::Data)
        log(QStringLiteral("-> block of %1 bytes").arg(request.bytes.size()));
    else
        log(QStringLiteral("-> %1%2").arg(hex(request.bytes),
                                          request.checksumOk ? QString()
                                                             : QStringLiteral(" (bad checksum)")));
    Response reply;
    if (!request.checksumOk)
        reply = answer(SimCode::CommErr);
    else if (handler)
        reply = handler(*this, request);
    bool drop = false;
    {
        std::lock_guard lock(m_mutex);
        drop = m_faults.dropLineAfter > 0 && --m_faults.dropLineAfter == 0;
    }
    if (drop)
        reply.then = [then = std::move(reply.then)](SimDevice &device) {
            if (then)
                then(device);
            device.m_dropOnInput = true;
        };
    queueReply(std::move(reply), request.atNs);
}

void SimDevice::dropLine()
{
    // The master goes: the terminal hangs up on the program's side and its device node
    // disappears. The descriptor number stays valid (now /dev/null), so no other thread
    // sees it change.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, m_master);
        ::close(null);
    }
    m_lineDropped = true;
    log(QStringLiteral("line dropped"));
}

void SimDevice::queueReply(Response reply, std::int64_t now)
{
    Faults faults;
    int delayMs = 0;
    {
        std::lock_guard lock(m_mutex);
        delayMs = m_replyDelayMs;
        if (!reply.bytes.isEmpty()) {
            faults = m_faults;
            if (m_faults.replies > 0 && --m_faults.replies == 0)
                m_faults = {};
        }
    }
    QByteArray bytes = reply.bytes;
    if (faults.noReply)
        bytes.clear();
    if (!bytes.isEmpty() && faults.wrongByte >= 0)
        bytes[0] = char(faults.wrongByte);
    if (!bytes.isEmpty())
        bytes.append(faults.extraBytes);

    const std::int64_t due = now + std::int64_t(delayMs + faults.lateMs) * 1'000'000;
    QList<Outgoing> parts;
    if (faults.trickleGapMs > 0 && bytes.size() > 1) {
        for (int i = 0; i < bytes.size(); ++i)
            parts.append(
                {due + std::int64_t(i) * faults.trickleGapMs * 1'000'000, bytes.mid(i, 1), {}, 0});
    } else {
        parts.append({due, bytes, {}, 0});
    }
    parts.last().then = std::move(reply.then);
    for (auto &part : parts) {
        auto at = m_outgoing.begin();
        while (at != m_outgoing.end() && at->dueNs <= part.dueNs)
            ++at;
        m_outgoing.insert(at, std::move(part));
    }
}

void SimDevice::takeIncoming()
{
    std::lock_guard lock(m_mutex);
    m_outgoing.append(m_incoming);
    m_incoming.clear();
}

int SimDevice::writeDue(std::int64_t now)
{
    takeIncoming();
    std::int64_t nextNs = -1;
    for (int i = 0; i < m_outgoing.size();) {
        Outgoing &item = m_outgoing[i];
        if (item.dueNs > now) {
            if (nextNs < 0 || item.dueNs < nextNs)
                nextNs = item.dueNs;
            ++i;
            continue;
        }
        const int program = programRate();
        const int device = deviceRate();
        const bool match = program == device;
        if (!match && item.holdUntilNs > now) {
            // Waits for the program to follow the device's rate.
            const std::int64_t recheck = now + kRateRecheckNs;
            if (nextNs < 0 || recheck < nextNs)
                nextNs = recheck;
            ++i;
            continue;
        }
        Outgoing out = m_outgoing.takeAt(i);
        if (!out.bytes.isEmpty()) {
            if (match) {
                const std::int64_t at = monotonicNs();
                {
                    std::lock_guard lock(m_mutex);
                    for (const char byte : out.bytes)
                        m_replyBytes.append({std::uint8_t(byte), at});
                }
                // A long reply (the overlay read-back's parts) fills the terminal's
                // queue: the rest goes out as the program reads, within a second.
                qsizetype sent = 0;
                int stalledMs = 0;
                while (sent < out.bytes.size() && stalledMs < 1000) {
                    const ssize_t n =
                        ::write(m_master, out.bytes.constData() + sent, out.bytes.size() - sent);
                    if (n > 0) {
                        sent += n;
                        stalledMs = 0;
                    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                        break;
                    } else {
                        pollfd writable{m_master, POLLOUT, 0};
                        ::poll(&writable, 1, 10);
                        stalledMs += 10;
                    }
                }
                log(QStringLiteral("<- %1").arg(hex(out.bytes)));
            } else {
                log(QStringLiteral("reply %1 lost (program at %2, device at %3)")
                        .arg(hex(out.bytes))
                        .arg(program)
                        .arg(device));
            }
        }
        if (out.then)
            out.then(*this);
        // `then` may have queued more: start the pass again.
        now = monotonicNs();
        takeIncoming();
        i = 0;
        nextNs = -1;
    }
    if (nextNs < 0)
        return -1;
    return int((nextNs - now + 999'999) / 1'000'000);
}
