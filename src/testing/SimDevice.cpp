#include "testing/SimDevice.h"

#include "testing/SimDeviceCaptions.h"
#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceFontTool.h"
#include "testing/SimDeviceLogo.h"
#include "testing/SimDeviceNetwork.h"
#include "testing/SimDevicePictures.h"
#include "testing/SimDeviceReticle.h"
#include "testing/SimDeviceRows.h"
#include "testing/SimDeviceTestFunctions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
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

} // namespace

using SimRows::xorOfAll;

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
    m_table += fontToolCommands();
    m_table += addressNetworkCommands();

    // posix_openpt rather than openpty: the device opens the slave itself only through
    // the master, before it watches the slave's node, so every open the node shows is
    // the program's.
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

    // The device holds the slave open while it lives, as the other end of a cable is
    // there while the device is: the pseudo-terminal's number stays taken after the
    // program closes its port and after the line drops. Once free, the number goes at
    // once to the next pseudo-terminal made on the machine, a test's beside this one,
    // whose device the program would reach when it opens its port's node again, and
    // whose program, finding this program's lock on the node's name, would be refused.
    // Opened before the watch starts, so the watch sees none of it.
    m_slave = ::ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0)
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); // before Linux 4.13
    if (m_slave < 0) {
        m_error = QStringLiteral("cannot hold %1: %2")
                      .arg(m_slavePath, QString::fromLocal8Bit(strerror(errno)));
        return;
    }

    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0 ||
        inotify_add_watch(m_inotify, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        m_error = QStringLiteral("cannot watch %1: %2")
                      .arg(m_slavePath, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_gone = false;
    m_thread = std::thread([this] { run(); });
}

SimDevice::~SimDevice()
{
    stop();
    // The slave last: the number is free once both ends have gone.
    for (const int fd : {m_inotify, m_wake, m_master, m_slave})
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

void SimDevice::sendWhenRatesMatch(const QByteArray &bytes, int withinMs, int afterMs)
{
    const std::int64_t now = monotonicNs();
    const std::int64_t afterNs = std::int64_t(afterMs) * 1'000'000;
    Outgoing held{now, bytes, {}, now + afterNs + std::int64_t(withinMs) * 1'000'000};
    held.upForNs = afterNs;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.append(held);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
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
        const int dueMs = writeDue(monotonicNs());
        bool paced = false;
        {
            std::lock_guard lock(m_mutex);
            paced = m_paced;
        }
        if (!paced)
            m_lineBusy = false;
        // A master whose slave nobody holds reports a hang-up on every poll; it is
        // left out until the slave node reports an open or close again.
        const bool masterOpen = !m_masterHungUp && !m_lineDropped;
        // While paced bytes are on the line the master stays readable: the device sleeps
        // until the next of them has had its time instead.
        const bool onLine = m_lineBusy && masterOpen;
        std::int64_t waitNs = dueMs < 0 ? -1 : std::int64_t(dueMs) * 1'000'000;
        if (onLine) {
            const std::int64_t untilNext = std::max<std::int64_t>(0, m_lineNextNs - monotonicNs());
            waitNs = waitNs < 0 ? untilNext : std::min(waitNs, untilNext);
        }
        const timespec wait{time_t(waitNs / 1'000'000'000), long(waitNs % 1'000'000'000)};
        m_lookAgainNs = onLine ? m_lineNextNs : 0;
        m_working = false;
        std::array<pollfd, 3> fds{{
            {m_wake, POLLIN, 0},
            {m_inotify, POLLIN, 0},
            {masterOpen && !onLine ? m_master : -1, POLLIN, 0},
        }};
        const int polled = ppoll(fds.data(), fds.size(), waitNs < 0 ? nullptr : &wait, nullptr);
        m_working = true;
        if (polled < 0 && errno != EINTR)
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
        if (onLine) {
            if (const std::int64_t now = monotonicNs(); now >= m_lineNextNs)
                takeFromLine(now);
        } else if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (paced)
                startLine(monotonicNs(), fds[2].revents);
            else
                readMaster(-1);
        }
        if (fds[1].revents & POLLIN)
            readPortEvents();
    }
    // A device that has stopped is behind with nothing.
    m_gone = true;
}

std::int64_t SimDevice::readMaster(std::int64_t limit, std::int64_t lineFrom)
{
    char buffer[4096];
    std::int64_t taken = 0;
    while (limit < 0 || taken < limit) {
        const auto room = std::int64_t(sizeof buffer);
        const ssize_t n =
            ::read(m_master, buffer, std::size_t(limit < 0 ? room : std::min(room, limit - taken)));
        if (n > 0 && m_dropOnInput) {
            dropLine();
            break;
        }
        if (n > 0) {
            handleInput(QByteArray(buffer, int(n)), lineFrom < 0 ? -1 : lineFrom + taken);
            taken += n;
            continue;
        }
        if (n < 0 && errno == EIO)
            m_masterHungUp = true; // no slave open
        break;
    }
    return taken;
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
                m_openNow = qMax(0, m_openNow + (opened ? 1 : 0) - (closed ? 1 : 0));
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

void SimDevice::handleInput(const QByteArray &chunk, std::int64_t lineFrom)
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
    for (qsizetype i = 0; i < chunk.size(); ++i)
        frameByte(std::uint8_t(chunk[i]),
                  lineFrom < 0 ? now : std::min(now, lineDueNs(lineFrom + i + 1)));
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
    publishNextDue();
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
        if (item.holdUntilNs > 0) {
            // Waits for the program to follow the device's rate, and for the line to stay
            // up at it as long as asked.
            const bool up = match && portOpenByProgram();
            if (!up)
                item.upSinceNs = 0;
            else if (item.upSinceNs == 0)
                item.upSinceNs = now;
            const bool waiting = up ? now - item.upSinceNs < item.upForNs : item.holdUntilNs > now;
            if (waiting) {
                const std::int64_t recheck = now + kRateRecheckNs;
                if (nextNs < 0 || recheck < nextNs)
                    nextNs = recheck;
                ++i;
                continue;
            }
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
                // queue: the rest goes out as the port's holder reads, however long a
                // busy machine keeps it from reading; once nobody holds the port, or
                // nothing was read for a minute, the rest is lost.
                qsizetype sent = 0;
                std::int64_t stalledFromNs = 0;
                while (sent < out.bytes.size()) {
                    const ssize_t n =
                        ::write(m_master, out.bytes.constData() + sent, out.bytes.size() - sent);
                    if (n > 0) {
                        sent += n;
                        stalledFromNs = 0;
                        continue;
                    }
                    if (n < 0 && errno != EAGAIN && errno != EINTR)
                        break;
                    const std::int64_t stalledAt = monotonicNs();
                    if (stalledFromNs == 0)
                        stalledFromNs = stalledAt;
                    else if (stalledAt - stalledFromNs > std::int64_t(kHangMs) * 1'000'000)
                        break;
                    std::array<pollfd, 2> fds{{{m_master, POLLOUT, 0}, {m_inotify, POLLIN, 0}}};
                    ::poll(fds.data(), fds.size(), 100);
                    if (fds[1].revents & POLLIN)
                        readPortEvents();
                    std::lock_guard lock(m_mutex);
                    if (m_stopping || m_openNow == 0)
                        break;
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
    publishNextDue();
    if (nextNs < 0)
        return -1;
    return int((nextNs - now + 999'999) / 1'000'000);
}

void SimDevice::publishNextDue()
{
    std::int64_t next = kNever;
    for (const Outgoing &item : m_outgoing)
        if (item.holdUntilNs == 0 && item.dueNs < next)
            next = item.dueNs;
    m_nextDueNs = next;
}

bool SimDevice::behind(std::int64_t now) const
{
    if (m_gone)
        return false;
    if (m_working || m_nextDueNs <= now)
        return true;
    // Paced, the device looks at the line again when its next bytes are through.
    if (const std::int64_t lookAgain = m_lookAgainNs; lookAgain > 0)
        return now > lookAgain;
    // Unpaced, it takes the program's bytes as they come.
    int pending = 0;
    return m_master >= 0 && ::ioctl(m_master, FIONREAD, &pending) == 0 && pending > 0;
}
