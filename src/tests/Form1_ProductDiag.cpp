#include "main/Form1.h"

#include "link/Commands.h"
#include "link/Frames.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "link/ReplyParts.h"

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

void Form1::Command40_Click()
{
    if (!beginTestTransaction())
        return;
    TxBuf = testFrame(TestCmd::Cmd_ReadProductNo, DbMode);
    sendTxBuf();
    // The length byte, then the text it announces; both may come in one piece.
    ReplyParts reply(Link);
    Label41->setText(reply.next(1, 1000));
    if (Label41->text().isEmpty()) {
        MsgBox(QStringLiteral("通信错误1！"));
        Link.Close_Com();
        return;
    }
    const int length = std::uint8_t(Link.RxBuf.at(0));
    if (length == 0) {
        // No text announced: an empty result, unless more came than was announced.
        const bool longer = !reply.kept().isEmpty() || MSComm1.InBufferCount() > 0;
        reply.discard();
        MsgBox(longer ? QStringLiteral("通信错误2！") : QString());
        Link.Close_Com();
        return;
    }
    if (reply.last(length, 1000).isEmpty()) {
        MsgBox(QStringLiteral("通信错误2！"));
        Link.Close_Com();
        return;
    }
    MsgBox(productText(Link.RxBuf));
    Link.Close_Com();
}

void Form1::Label52_Click()
{
    // From here on the test frames go to all devices, whatever the switch shows.
    DbMode = 0;
    if (!beginTestTransaction())
        return;
    TxBuf = testFrame(TestCmd::Cmd_ReadDiag, 0);
    sendTxBuf();
    Label41->setText(Link.Get_RxHex(kDiagBytes, 1000));
    // The bytes are shown as they came, without meaning; empty when no valid reply came.
    MsgBox(Label41->text());
    Link.Close_Com();
    TX_msgbox();
}
