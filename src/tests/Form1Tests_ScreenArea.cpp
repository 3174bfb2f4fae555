/*
 * Form1Tests handlers for the screen-area tests. Each reads coordinates from Text34 to Text37 and
 * checks them, showing a box and sending nothing when a check fails. Otherwise it sends a test
 * frame of word and byte fields ending in the test option. Block and line fills check ranges and
 * order. PointLine leaves range checks to the device and lets Check_Reply judge its answer.
 */
#include "tests/Form1Tests.h"

#include "link/Commands.h"
#include "link/Frames.h"
#include "link/LinkServices.h"
#include "link/Transaction.h"
#include "platform/MessageBox.h"
#include "tests/BoxNumbers.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The scan lines Y0 to Y1 of the line functions, one test: in order and within the
// function's last line.
bool linesInOrder(const QString &y0, const QString &y1, int lastLine)
{
    // Both ranges are checked before wordField is dereferenced; with lastLine 543, "10" and "5"
    // give false because they are out of order.
    if (!wordUpTo(y0, lastLine) || !wordUpTo(y1, lastLine))
        return false;
    return *wordField(y0) <= *wordField(y1);
}

} // namespace

void Form1Tests::Fs_BlockFill()
{
    // X comes from Text34 and Text36, Y from Text35 and Text37.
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
    // Dereferenced only once the range checks have passed.
    if (*byteField(x0) > *byteField(x1)) {
        MsgBox(QStringLiteral("X1不能大于X2"));
        return;
    }
    if (*wordField(y0) > *wordField(y1)) {
        MsgBox(QStringLiteral("Y1不能大于Y2"));
        return;
    }
    QByteArray params;
    // The parameters are X0 and X1 as one byte each, then Y0 and Y1 as wordBytes, then the test
    // option.
    params.append(char(*byteField(x0)))
        .append(char(*byteField(x1)))
        .append(wordBytes(*wordField(y0)))
        .append(wordBytes(*wordField(y1)))
        .append(char(testOption()));
    sendTestFrame(TestCmd::Cmd_BlockFill, params);
}

void Form1Tests::Fs_LineFill()
{
    // The last line of the fill is 544, one more than that of the brightness.
    const QString y0 = Text35->text(), y1 = Text37->text();
    if (!linesInOrder(y0, y1, 544)) {
        MsgBox(QStringLiteral("Y1或Y2输入的数值大于局限值或不匹配"));
        return;
    }
    QByteArray params = wordBytes(*wordField(y0));
    params.append(wordBytes(*wordField(y1))).append(char(testOption()));
    // Returns without a box when the transaction does not open.
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(testFrame(TestCmd::Cmd_LineFill, m_link.DbMode, params));
    t.echo(); // this one shows its frame before the reply comes
    // Only Reply_OK within 1000 ms counts; any other reply or none shows the error.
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
    QByteArray params = wordBytes(*wordField(y0));
    params.append(wordBytes(*wordField(y1))).append(char(testOption()));
    sendTestFrame(TestCmd::Cmd_LineBright, params);
}

void Form1Tests::Fs_PointLine()
{
    // The device judges the points itself (77 when it refuses them); only values
    // without a 16-bit form are refused here.
    QByteArray params;
    // The words go in box order Text34, Text35, Text36, Text37, not the fills' X, X, Y, Y order.
    for (QLineEdit *box : {Text34, Text35, Text36, Text37}) {
        const auto value = wordField(box->text());
        if (!value) {
            MsgBox(QString::fromUtf8(kBadInput));
            return;
        }
        params.append(wordBytes(*value));
    }
    params.append(char(testOption()));
    {
        // The braces end the transaction before Check_Reply reads the last reply and may show a
        // box.
        Transaction t(m_link, Transaction::TestReply);
        if (!t.isOpen())
            return;
        t.send(testFrame(TestCmd::Cmd_PointLine, m_link.DbMode, params));
        // The result is not used here; Check_Reply reads m_link.lastReply() instead.
        t.reply(1, 1000);
    }
    Check_Reply();
}

void Form1Tests::Check_Reply()
{
    const QString reply = m_link.lastReply();
    // Reply_OK shows nothing, Reply_Limit shows the data error, and anything else, no reply
    // included, shows the communication error.
    if (isReply(reply, Reply::Reply_OK))
        return;
    if (isReply(reply, Reply::Reply_Limit))
        MsgBox(QStringLiteral("数据或参数错误！"));
    else
        MsgBox(QStringLiteral("通信错误！"));
}
