#pragma once

#include "platform/NetworkLine.h"
#include "platform/SerialLine.h"

// The network line as one of the serial control's lines: the device name is the
// server's address (NetworkAddress.h), the rest goes to the NetworkLine it holds, whose
// reads go to onRead from the first one on, and its notes to onNote.
class NetworkSerialLine final : public SerialLine
{
public:
    NetworkSerialLine();
    int open(const QString &device, const LineSettings &settings, LineOpenFailure *failure) override;
    int setSettings(const LineSettings &settings) override { return m_line.setSettings(settings); }
    int available() override { return m_line.available(); }
    void clearInput() override { m_line.purgeInput(); }
    void dropInput() override { m_line.dropInput(); }
    QByteArray takeAll() override { return m_line.takeAll(); }
    qint64 queued() override { return m_line.queued(); }
    int write(const QByteArray &bytes) override { return m_line.write(bytes); }
    void waitForInput(int count, int ms) override { m_line.waitForInput(count, ms); }
    void waitForOutput(int ms) override { m_line.waitForOutput(ms); }
    void drain() override { m_line.drain(); }
    void clearOutput() override { m_line.clearOutput(); }
    int failure() const override { return m_line.failure(); }
    std::optional<LineDropped> dropped() const override;
    int roundTripMs() override { return m_line.roundTripMs(); }

private:
    NetworkLine m_line;
    QString m_address; // the device name the line was opened with
};
