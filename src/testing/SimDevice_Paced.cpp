#include "testing/SimDevice.h"

#include "testing/TermiosRates.h"

#include <algorithm>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// The line between the program and the device: the rate the program's port is set to,
// and the paced mode, in which the device takes the program's bytes no faster than that
// rate carries them (10 bits a byte), so that the pseudo-terminal fills as a port's
// output queue does.

int SimDevice::programRate() const
{
    // A pty master answers TCGETS with the slave's termios: the program's settings.
    termios tio{};
    if (m_master < 0 || tcgetattr(m_master, &tio) != 0)
        return 0;
    return termiosRateOf(cfgetospeed(&tio));
}

void SimDevice::setPaced(bool paced)
{
    {
        std::lock_guard lock(m_mutex);
        m_paced = paced;
    }
    // The device's thread may sleep on the master or on the line's time: it looks again.
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

std::int64_t SimDevice::lineDueNs(std::int64_t count) const
{
    // 10 bits a byte: count bytes take count * 10 / rate seconds.
    const std::int64_t rate = std::max(m_lineRate, 1);
    return m_lineStartNs + (count * 10'000'000'000 + rate - 1) / rate;
}

void SimDevice::startLine(std::int64_t now, short events)
{
    int pending = 0;
    if (::ioctl(m_master, FIONREAD, &pending) != 0)
        pending = 0;
    if (pending <= 0 && (events & (POLLHUP | POLLERR))) {
        m_masterHungUp = true; // no slave open, nothing left to read
        return;
    }
    // The line was idle (its last byte was taken once it was through): it carries the
    // new bytes from now, at the rate the program sends at.
    const int program = programRate();
    m_lineStartNs = now;
    m_lineTaken = 0;
    m_lineRate = program > 0 ? program : deviceRate();
    m_lineBusy = true;
    m_lineNextNs = lineDueNs(1);
}

void SimDevice::takeFromLine(std::int64_t now)
{
    // What the line has carried by now, split so that the product cannot overflow.
    const std::int64_t rate = std::max(m_lineRate, 1);
    const std::int64_t since = now - m_lineStartNs;
    const std::int64_t tenSeconds = 10'000'000'000;
    const std::int64_t carried = since / tenSeconds * rate + since % tenSeconds * rate / tenSeconds;
    if (carried > m_lineTaken)
        m_lineTaken += readMaster(carried - m_lineTaken, m_lineTaken);
    int pending = 0;
    if (m_masterHungUp || m_lineDropped || ::ioctl(m_master, FIONREAD, &pending) != 0 ||
        pending <= 0) {
        // Nothing more waits: the line is idle once its last byte is through.
        m_lineBusy = false;
        return;
    }
    // Looks again when the next millisecond's bytes, or all that wait when fewer, have
    // had their time, so the last byte of a request is taken when it is due.
    const std::int64_t perMs = std::max<std::int64_t>(1, rate / 10'000);
    m_lineNextNs = lineDueNs(m_lineTaken + std::min<std::int64_t>(pending, perMs));
}
