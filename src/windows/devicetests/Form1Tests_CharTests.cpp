#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/captions/GbHex.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

// A frame's length is a signed 16-bit count on the device's side.
constexpr int kLongestFrame = 32767;

// The built-in glyph sets of the character tests 0 to 3 (16, 32, 48 and 64 dots): the
// command, and how many of the glyphs are shown.
struct GlyphTest
{
    std::uint8_t cmd;
    int count;
};
constexpr GlyphTest kGlyphTests[] = {
    {TestCmd::Cmd_Char16Test, 80},
    {TestCmd::Cmd_Char32Test, 38},
    {TestCmd::Cmd_Char48Test, 22},
    {TestCmd::Cmd_Char64Test, 22},
};

// The running digit's place on the screen.
constexpr std::uint16_t kDigitX = 80;
constexpr std::uint16_t kDigitY = 456;

} // namespace

void Form1Tests::Fs_Char24()
{
    if (Text35->text().isEmpty() || Text34->text().isEmpty()) {
        MsgBox(QStringLiteral("X0/Y0不能为空"));
        return;
    }
    if (!wordUpTo(Text34->text(), 118)) {
        MsgBox(QStringLiteral("X0输入的数值大于局限值"));
        return;
    }
    if (!wordUpTo(Text35->text(), 519)) {
        MsgBox(QStringLiteral("Y0输入的数值大于局限值"));
        return;
    }
    // The box gives LF line breaks; the devices take a line break as CR LF.
    const QString digits = Get_GbHex(withCrLf(RichTextBox3->toPlainText()));
    const QByteArray codes = QByteArray::fromHex(digits.toLatin1());
    const int head = m_link.dbMode() == 0 ? 9 : 12;
    if (head + codes.size() > kLongestFrame) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    sendTestFrame(char24Frame(m_link.dbMode(), *wordField(Text34->text()),
                              *wordField(Text35->text()), codes));
}

void Form1Tests::Fs_CharTest(int k)
{
    if (k < 0 || k >= int(std::size(kGlyphTests)))
        return;
    if (Text35->text().isEmpty() || Text34->text().isEmpty()) {
        MsgBox(QStringLiteral("X0/Y0不能为空"));
        return;
    }
    if (!wordUpTo(Text34->text(), 118)) {
        MsgBox(QStringLiteral("X1输入的数值大于局限值"));
        return;
    }
    if (!wordUpTo(Text35->text(), 519)) {
        MsgBox(QStringLiteral("Y1输入的数值大于局限值"));
        return;
    }
    const GlyphTest &test = kGlyphTests[k];
    sendTestFrame(charTestFrame(test.cmd, m_link.dbMode(), *wordField(Text34->text()),
                                *wordField(Text35->text()), test.count));
}

void Form1Tests::Command8_Click()
{
    // 2n goes in one byte; the codes are 16-bit.
    const auto position = byteField(Text29->text());
    const auto start = wordField(Text30->text());
    const auto count = boxInteger(Text31->text());
    if (!position || !start || !count || *count < 0 || *count > 127) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    Transaction t(m_link);
    if (!t.isOpen())
        return;
    t.send(charRunFrame(*position, *start, *count));
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
}

void Form1Tests::Timer5_Timer()
{
    Timer5->stop();
    Timer5Digit = (Timer5Digit + 1) % 10;
    QByteArray params = wordBytes(kDigitX);
    params.append(wordBytes(kDigitY)).append(char(Timer5Digit));
    if (!sendTestFrame(testFrame(TestCmd::Cmd_Char64Test, m_link.dbMode(), params)))
        return;
    Timer5->start();
}
