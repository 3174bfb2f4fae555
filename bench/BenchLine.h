#pragma once

// The line a benchmark reaches the simulated device by: its pseudo-terminal directly,
// or a local server in front of it, as --line pty|raw|rfc2217|testserver names it:
// ser2net as raw TCP or RFC 2217, or the project's own RFC 2217 test server (which takes
// 40 ms over each command, as servers of other makers do). Over raw TCP the server's
// serial side stays at the rate it was started at; over RFC 2217 the program sets it at
// each open.

#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"

#include <QString>
#include <cstring>
#include <memory>

class BenchLine
{
public:
    enum class Kind { PseudoTerminal, Raw, Rfc2217, TestServer };

    // Takes "--line NAME" at argv[i] (moving i past it); false for another argument or
    // an unknown name.
    bool parse(int argc, char **argv, int &i)
    {
        if (std::strcmp(argv[i], "--line") != 0 || i + 1 >= argc)
            return false;
        const char *name = argv[++i];
        if (std::strcmp(name, "pty") == 0)
            m_kind = Kind::PseudoTerminal;
        else if (std::strcmp(name, "raw") == 0)
            m_kind = Kind::Raw;
        else if (std::strcmp(name, "rfc2217") == 0)
            m_kind = Kind::Rfc2217;
        else if (std::strcmp(name, "testserver") == 0)
            m_kind = Kind::TestServer;
        else
            return false;
        return true;
    }
    static const char *usage() { return "--line pty|raw|rfc2217|testserver"; }

    void select(Kind kind) { m_kind = kind; }
    Kind kind() const { return m_kind; }
    bool carriesTheRate() const { return m_kind != Kind::Raw; }

    // Starts the server in front of the device (none for the pseudo-terminal), its
    // serial side at `rate`; false with error() when it did not start.
    bool start(const SimDevice &device, int rate)
    {
        m_device = device.slavePath();
        if (m_kind == Kind::PseudoTerminal)
            return true;
        if (m_kind == Kind::TestServer) {
            m_testServer = std::make_unique<Rfc2217Server>(
                m_device, Rfc2217Server::Options{.answerDelayMs = 40});
            if (!m_testServer->start()) {
                m_error = m_testServer->error();
                return false;
            }
            return true;
        }
        m_server = std::make_unique<Ser2Net>(
            m_device, m_kind == Kind::Raw ? Ser2Net::Mode::RawTcp : Ser2Net::Mode::Rfc2217,
            Ser2NetOptions{.rate = rate});
        if (!m_server->start()) {
            m_error = m_server->error();
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }
    // The port's device as the program names it.
    QString device() const
    {
        return m_server ? m_server->address() : m_testServer ? m_testServer->address() : m_device;
    }
    // For the report: "pseudo-terminal", "tcp://127.0.0.1:PORT (ser2net)" ...
    QString name() const
    {
        return m_server       ? m_server->address() + QStringLiteral(" (ser2net)")
               : m_testServer ? m_testServer->address() + QStringLiteral(" (test server)")
                              : QStringLiteral("pseudo-terminal");
    }

private:
    Kind m_kind = Kind::PseudoTerminal;
    QString m_device;
    QString m_error;
    std::unique_ptr<Ser2Net> m_server;
    std::unique_ptr<Rfc2217Server> m_testServer;
};
