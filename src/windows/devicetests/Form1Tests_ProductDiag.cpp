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

constexpr int kDiagBytes = 43;

} // namespace

void Form1Tests::Command40_Click()
{
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(testFrame(TestCmd::Cmd_ReadProductNo, m_link.dbMode()));
    // The length byte, then the text it announces; both may come in one piece.
    ReplyParts reply(m_link.comLink());
    m_link.setLastReply(reply.next(1, 1000));
    if (m_link.lastReply().isEmpty()) {
        MsgBox(QStringLiteral("通信错误1！"));
        return;
    }
    const int length = std::uint8_t(m_link.comLink().RxBuf.at(0));
    if (length == 0) {
        // No text announced: an empty result, unless more came than was announced.
        const bool longer = !reply.kept().isEmpty() || m_link.comLink().comm().InBufferCount() > 0;
        reply.discard();
        MsgBox(longer ? QStringLiteral("通信错误2！") : QString());
        return;
    }
    if (reply.last(length, 1000).isEmpty()) {
        MsgBox(QStringLiteral("通信错误2！"));
        return;
    }
    MsgBox(productText(m_link.comLink().RxBuf));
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
