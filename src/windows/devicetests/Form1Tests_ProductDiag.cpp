#include "windows/devicetests/Form1Tests.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "port/ReplyParts.h"

#include <QLabel>

namespace {

// The product number's text, one character per byte in code page 936.
QString productText(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes) {
        const QString c = decodeCp936(QByteArray(1, byte));
        text += c.size() == 1 ? c : QStringLiteral("?");
    }
    return text;
}

// The bytes of a reply string: its pairs of hexadecimal digits.
QByteArray replyBytes(const QString &reply)
{
    return QByteArray::fromHex(reply.toLatin1());
}

constexpr int kDiagBytes = 43;

} // namespace

void Form1Tests::Command40_Click()
{
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(testFrame(TestCmd::Cmd_ReadProductNo, m_link.dbMode()));
    // The length byte, then the text it announces; both may come in one piece.
    ReplyParts reply(t.transport());
    const QString head = reply.next(1, 1000);
    m_link.setLastReply(head);
    if (head.isEmpty()) {
        MsgBox(QStringLiteral("通信错误1！"));
        return;
    }
    const int length = std::uint8_t(replyBytes(head).at(0));
    if (length == 0) {
        // No text announced: an empty result, unless more came than was announced.
        const bool longer = reply.more();
        reply.discard();
        MsgBox(longer ? QStringLiteral("通信错误2！") : QString());
        return;
    }
    const QString text = reply.last(length, 1000);
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("通信错误2！"));
        return;
    }
    MsgBox(productText(replyBytes(text)));
}

void Form1Tests::Label52_Click()
{
    // From here on the test frames go to all devices, whatever the switch shows.
    m_link.setDbMode(0);
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(testFrame(TestCmd::Cmd_ReadDiag, 0));
    // The bytes are shown as they came, without meaning; empty when no valid reply came.
    MsgBox(t.reply(kDiagBytes, 1000));
}
