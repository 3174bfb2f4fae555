#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A server's host as the numeric addresses a connection tries, in order. A name is
// looked up on a thread of the program's own, which the caller waits for no longer than
// it has: a name server that does not answer cannot hold an open past its time. A
// numeric address is its own answer, without a thread.
class HostLookup
{
public:
    enum class Outcome {
        Found,
        NotFound, // not found in time (or not at all)
        NoThread, // the system would start no thread for the lookup
    };
    struct Result
    {
        Outcome outcome = Outcome::NotFound;
        QStringList addresses; // numeric, in the resolver's order, each once
    };

    // Looks the host up within ms.
    static Result addressesOf(const QString &host, int ms);

    // How a name becomes its addresses instead of the system's resolver (tests give a name
    // several addresses): the addresses within ms, none when it is not found. An empty
    // function restores the resolver.
    using LookUp = std::function<QStringList(const QString &host, int ms)>;
    static void setLookUp(LookUp lookUp);
};
