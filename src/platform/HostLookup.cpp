/*
 * Turns a host into numeric addresses within a time limit. addressesOf tries, in order, a lookup
 * function set by setLookUp, then a host that already parses as a numeric address, then
 * getaddrinfo on a detached thread. The thread and the waiting caller share an Answer through a
 * shared_ptr. If the wait times out and the caller returns, the thread still writes to a live
 * object, and the last owner frees it.
 */
#include "platform/HostLookup.h"

#include <QHostAddress>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace {

HostLookup::LookUp s_lookUp;

// What the lookup's thread hands back; shared, as the thread may outlive the wait.
struct Answer
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QStringList addresses;
};

QStringList resolve(const QByteArray &name)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    QStringList addresses;
    if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return addresses;
    // Each result is turned back into numeric text, and a repeated address is kept once, in the
    // resolver's order.
    for (const addrinfo *a = found; a; a = a->ai_next) {
        char text[NI_MAXHOST] = {};
        if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0,
                        NI_NUMERICHOST) == 0 &&
            !addresses.contains(QString::fromLatin1(text)))
            addresses.append(QString::fromLatin1(text));
    }
    freeaddrinfo(found);
    return addresses;
}

} // namespace

void HostLookup::setLookUp(LookUp lookUp)
{
    s_lookUp = std::move(lookUp);
}

HostLookup::Result HostLookup::addressesOf(const QString &host, int ms)
{
    Result result;
    if (s_lookUp) {
        result.addresses = s_lookUp(host, ms);
    } else if (QHostAddress numeric; numeric.setAddress(host)) {
        result.addresses = {host};
    } else {
        auto answer = std::make_shared<Answer>();
        try {
            std::thread([answer, name = host.toUtf8()] {
                QStringList addresses = resolve(name);
                std::lock_guard lock(answer->mutex);
                answer->addresses = std::move(addresses);
                answer->finished = true;
                answer->done.notify_all();
            }).detach();
        } catch (const std::system_error &) {
            // No lookup was started, so the caller gets no addresses and the NoThread outcome at
            // once.
            result.outcome = Outcome::NoThread;
            return result;
        }
        std::unique_lock lock(answer->mutex);
        // A negative ms does not wait at all. An answer that comes after the wait is ignored, and
        // the outcome is NotFound.
        answer->done.wait_for(lock, std::chrono::milliseconds(qMax(ms, 0)),
                              [&] { return answer->finished; });
        if (answer->finished)
            result.addresses = answer->addresses;
    }
    result.outcome = result.addresses.isEmpty() ? Outcome::NotFound : Outcome::Found;
    return result;
}
