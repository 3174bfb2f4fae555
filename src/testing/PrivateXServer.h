#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <optional>

// A private X server (Xvfb) for the tests that need the real X11 platform: started when
// made, stopped when it goes. display() is ":N", or empty when Xvfb is not installed
// or did not start. The server keeps going when its last client goes (-noreset): one
// that resets then refuses, for as long as the reset takes, the connection of the next
// test, which on a busy machine comes before the reset is over.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_installed = true;
        m_server.setProgram(xvfb);
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_server.start();
        // It names its display once it listens; a minute is for a machine however busy.
        if (m_server.waitForReadyRead(60000))
            m_display = ":" + m_server.readLine().trimmed();
    }
    ~PrivateXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(1000);
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    QByteArray display() const { return m_display; }
    qint64 processId() const { return m_server.processId(); }

    // The exit code of a test program that finds no server, after a line that says why:
    // 0 when Xvfb is not installed (`skipped` says what is skipped), 1 when it did not
    // start; nothing when the server runs.
    std::optional<int> exitCodeWithout(const char *skipped) const
    {
        if (!m_installed) {
            std::printf("Xvfb is not installed: %s.\n", skipped);
            return 0;
        }
        if (m_display.isEmpty()) {
            std::puts("Xvfb did not start.");
            return 1;
        }
        return std::nullopt;
    }

private:
    QProcess m_server;
    QByteArray m_display;
    bool m_installed = false;
};
