#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

// Files larger than memory, for the readers that must not take them whole.

// A file of `size` bytes that begins with `head`, the rest a hole: cheap to make
// whatever its size (a sparse file), and that large to every reader.
inline bool makeSparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(head) == head.size() && file.resize(size);
}

// For the child of a death test: caps this process's address space at what it maps now
// plus `headroom` bytes, so that reading whole a file larger than that fails there and
// then (std::bad_alloc, the child aborts) instead of filling the machine's memory.
inline bool limitAddressSpace(qint64 headroom)
{
    long long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0)
        return false;
    const auto limit = rlim_t(pages * sysconf(_SC_PAGESIZE) + headroom);
    const rlimit cap{limit, limit};
    return setrlimit(RLIMIT_AS, &cap) == 0;
}

// Larger than the headroom the tests give their children.
constexpr qint64 kLargerThanMemory = qint64(4) << 30;
constexpr qint64 kChildHeadroom = qint64(1) << 30;

// The child of a death test: within kChildHeadroom of what it maps now, runs `body` and
// exits 0 when it holds, 1 when not (2 when the address space cannot be capped).
[[noreturn]] inline void exitWithinHeadroom(const std::function<bool()> &body)
{
    if (!limitAddressSpace(kChildHeadroom))
        std::_Exit(2);
    std::_Exit(body() ? 0 : 1);
}
