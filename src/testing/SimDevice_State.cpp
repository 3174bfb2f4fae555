/*
 * Every method here takes m_mutex, and the two waits hold it through m_changed. Command rows are
 * keyed by family and code, and read-outs by command and selector.
 */
#include "testing/SimDevice.h"

#include "testing/SimDeviceCodes.h"

#include <unistd.h>

// The device's command table, its own state, its faults and what it saw, as the tests
// set and read them from other threads: every one under the device's lock.

void SimDevice::addCommand(CommandRow row)
{
    std::lock_guard lock(m_mutex);
    // A row with the same family and code replaces the old one in place, so a test can override a
    // row already in the table; otherwise the row is appended.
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
    // Code 0 is a placeholder; this row is kept apart from m_table.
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
    // The command goes in the high byte and the selector in the low: command 0x12 with selector
    // 0x03 gives key 0x1203.
    const auto key = quint16(cmd << 8 | selector);
    // A reply set through setReadOut wins; otherwise Verify and the current-scroll ReadZm get
    // built-in replies, and every other pair gets three zero bytes.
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
    // A second call for the same pair replaces the reply.
    m_readOuts.insert(quint16(cmd << 8 | selector), reply);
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

bool SimDevice::portOpenByProgram() const
{
    std::lock_guard lock(m_mutex);
    return m_openNow > 0;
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
    // The predicate is tested before any sleep, so a count already reached returns true at once;
    // false means the count was not reached within ms.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_closes >= count; });
}

bool SimDevice::waitForRequests(int count, int ms) const
{
    std::unique_lock lock(m_mutex);
    // Works as waitForCloses does, counting recorded requests.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_requests.size() >= count; });
}

void SimDevice::setLogger(std::function<void(const QString &)> logger)
{
    std::lock_guard lock(m_mutex);
    m_logger = std::move(logger);
}
