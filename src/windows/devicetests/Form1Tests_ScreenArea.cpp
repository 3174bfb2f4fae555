#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The scan lines Y0 to Y1 of the line functions, one test: in order and within the
// function's last line.
bool linesInOrder(const QString &y0, const QString &y1, int lastLine)
{
    if (!wordUpTo(y0, lastLine) || !wordUpTo(y1, lastLine))
        return false;
    return *wordField(y0) <= *wordField(y1);
}

} // namespace

void Form1Tests::Fs_BlockFill()
{
    const QString x0 = Text34->text(), x1 = Text36->text();
    const QString y0 = Text35->text(), y1 = Text37->text();
    if (!byteUpTo(x0, 119) || !byteUpTo(x1, 119)) {
        MsgBox(QStringLiteral("X1或X2输入的数值大于局限值"));
        return;
    }
    if (!wordUpTo(y0, 543) || !wordUpTo(y1, 543)) {
        MsgBox(QStringLiteral("Y1或Y2输入的数值大于局限值"));
        return;
    }
    if (*byteField(x0) > *byteField(x1)) {
        MsgBox(QStringLiteral("X1不能大于X2"));
        return;
    }
    if (*wordField(y0) > *wordField(y1)) {
        MsgBox(QStringLiteral("Y1不能大于Y2"));
        return;
    }
    sendTestFrame(blockFillFrame(m_link.dbMode(), *byteField(x0), *byteField(x1), *wordField(y0),
                                 *wordField(y1), testOption()));
}

void Form1Tests::Fs_LineFill()
{
    // The last line of the fill is 544, one more than that of the brightness.
    const QString y0 = Text35->text(), y1 = Text37->text();
    if (!linesInOrder(y0, y1, 544)) {
        MsgBox(QStringLiteral("Y1或Y2输入的数值大于局限值或不匹配"));
        return;
    }
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(lineFillFrame(m_link.dbMode(), *wordField(y0), *wordField(y1), testOption()));
    t.echo(); // this one shows its frame before the reply comes
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
}

void Form1Tests::Fs_LineBright()
{
    const QString y0 = Text35->text(), y1 = Text37->text();
    if (!linesInOrder(y0, y1, 543)) {
        MsgBox(QStringLiteral("Y1或Y2输入的数值大于局限值或不匹配"));
        return;
    }
    sendTestFrame(lineBrightFrame(m_link.dbMode(), *wordField(y0), *wordField(y1), testOption()));
}

void Form1Tests::Fs_PointLine()
{
    // The device judges the points itself (77 when it refuses them); only values
    // without a 16-bit form are refused here.
    std::array<std::uint16_t, 4> v{};
    const std::array<QLineEdit *, 4> boxes{Text34, Text35, Text36, Text37};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto value = wordField(boxes[i]->text());
        if (!value) {
            MsgBox(QString::fromUtf8(kBadInput));
            return;
        }
        v[i] = *value;
    }
    {
        Transaction t(m_link, Transaction::TestReply);
        if (!t.isOpen())
            return;
        t.send(pointLineFrame(m_link.dbMode(), v[0], v[1], v[2], v[3], testOption()));
        t.reply(1, 1000);
    }
    Check_Reply();
}

void Form1Tests::Check_Reply()
{
    const QString reply = m_link.lastReply();
    if (isReply(reply, Reply::Reply_OK))
        return;
    if (isReply(reply, Reply::Reply_Limit))
        MsgBox(QStringLiteral("数据或参数错误！"));
    else
        MsgBox(QStringLiteral("通信错误！"));
}
