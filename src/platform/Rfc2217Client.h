#pragma once

#include "platform/LineSettings.h"
#include "platform/TelnetCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <bitset>

// The client of Telnet with the Com Port Control Option (RFC 2217), with no socket and no
// clock: bytes from the server in, events out in the order they came (the device's data
// among the answers); settings and purges in, the bytes to send out. The network line
// owns the connection and the time, and says when a wait is over.
//
// Each command sent stays the server's to answer until its answer comes. An answer is
// its command's when it carries the value the command sent (a server answers a setting
// with the value it then holds, a purge with the purge asked for; one still waited for
// first), the oldest command of its code otherwise (the server keeps another value: a
// refusal). A command whose wait is
// over stays known, so that a late answer stands for it alone; an answer for no command
// is a spare and is dropped; a server that has answered a later command of a code has
// left the earlier ones out. An answer longer than its command's value that begins with
// it carries that value; the rest is noted once a code and connection.
//
// The device's bytes that come before the server has answered a command of the
// connection are what it held from before the open, and are dropped; so are those that
// come after a purge before the server has answered it (or a command sent after it), from
// a server whose answers keep their place among the device's bytes. Dropped bytes still
// come out, as such, for the line log.
class Rfc2217Client
{
public:
    struct Event
    {
        enum class Kind {
            Data,    // bytes: the device's, IAC IAC undone
            Dropped, // bytes: the device's, from before the server's answer, which the
                     // client drops; text: why ("from before the server's first answer")
            Answer,  // code: an answer to a command of that code (the code as the client
                     // sends it), whether it settled one or was a spare
            Note,    // text: what the line log should hold of what the server did
        };
        Kind kind = Kind::Data;
        QByteArray bytes{};
        unsigned char code = 0;
        QString text{};

        friend bool operator==(const Event &, const Event &) = default;
    };

    // Commands of one code kept unanswered at most, the oldest forgotten first: a server
    // that never answers a code does not grow the client.
    static constexpr qsizetype kMostUnanswered = 16;

    Rfc2217Client();

    // A new connection: no option agreed, no command sent, no value held, and the device's
    // bytes dropped until the server answers a command.
    void reset();
    // The client's offer of COM-PORT-OPTION (WILL), its first bytes on a connection; its
    // commands wait for the server's DO.
    QByteArray offer();
    // The server does COM-PORT-OPTION with us; the server has refused it.
    bool agreed() const;
    bool refused() const;

    // Bytes from the server, split anywhere. The codec's answers to the server's options
    // are queued for takeOutput().
    QList<Event> decode(const QByteArray &bytes);
    QByteArray takeOutput();
    // The device's bytes as they go on the connection (IAC doubled).
    static QByteArray encodeData(const QByteArray &data);

    // The commands for the settings that differ from those the server holds (none held
    // at the start of a connection, or after a refusal), to send at once; their answers
    // are waited for until settingsOutcome().
    QByteArray setSettings(const LineSettings &settings);
    // Every setting of the last setSettings() has its answer.
    bool settingsAnswered() const;
    // Ends the wait: 0 when the server holds every setting asked for, else the error
    // number of the first (in the rows' order) it refused or left unanswered.
    int settingsOutcome();

    // PURGE-DATA of the server's receive buffer. With inLine (the server answers its
    // commands in line with the device's bytes, as the line judges by their time), what
    // the device sends until the server has answered it is dropped, unless the server has
    // not yet answered a purge of this connection (a server that does not answer purges is
    // not waited on).
    QByteArray purge(bool inLine);
    // PURGE-DATA of the server's transmit buffer: what it still has to send to the device
    // is thrown away. The device's bytes are kept as they are.
    QByteArray purgeTransmit();
    // The device's bytes are being dropped (after the connection's start or a purge).
    bool dropping() const;
    // The purge's answer has not come within the line's bound: the device's bytes are
    // kept from now on, and the next purge is not waited on until the server answers one.
    void stopDropping();
    // The server has sent more than kMostBeforeAnswer of the device's bytes before it
    // answered anything: it does not follow RFC 2217 (it floods the connection).
    static constexpr qint64 kMostBeforeAnswer = 65536;
    bool flooded() const { return m_droppedBeforeFirstAnswer > kMostBeforeAnswer; }

private:
    struct Command
    {
        int sequence; // of the connection's commands, all codes, from 0
        unsigned char code;
        QByteArray value;
        bool awaited; // a wait is on for it: a setting's until its outcome, a purge's
                      // until the line's bound for its answer
    };
    // A setting of the last setSettings(): its command, and its answer once it has come.
    struct Asked
    {
        int sequence = -1; // none asked
        QByteArray value;
        bool answered = false;
        bool granted = false; // answered with the value asked for
    };

    QByteArray send(unsigned char code, const QByteArray &value);
    void answered(unsigned char code, const QByteArray &value, bool overlong, QList<Event> *events);

    TelnetCodec m_codec;
    int m_sequence = 0;
    QList<Command> m_unanswered; // in the order sent
    std::array<Asked, 4> m_asked;
    // The values of the settings the server acknowledged (none at the start).
    std::array<QByteArray, 4> m_held;
    // The device's bytes are dropped until the server answers a command sent at or after
    // m_dropFrom.
    bool m_dropping = true;
    int m_dropFrom = 0;
    // The server has answered a command of the connection; it has answered a purge (and
    // none has gone past the line's bound since).
    bool m_answeredAny = false;
    bool m_answersPurges = false;
    qint64 m_droppedBeforeFirstAnswer = 0;
    std::bitset<13> m_notedLonger; // codes whose longer answer has been noted
};
