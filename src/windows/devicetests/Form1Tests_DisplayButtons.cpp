/*
 * Handles the top-row display buttons and the video source list, and holds sendTestFrame, the
 * shared test transaction. Each button packs its parameter bytes, tags the frame with the link's
 * send mode and hands it to sendTestFrame with the echo on. Combo30_Click instead asks the link
 * for a target and sends a colour frame, plus the target's queued frames when its count is above
 * zero. It reports only a short tip.
 */
#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// A save flag: 1 when its box is ticked.
char saveFlag(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

// The byte that precedes the format code of the video format command.
constexpr char kVideoFmtLead = 0x23;
// The last entry of the colour list that sends; the one after it is "退出".
constexpr int kLastVideoColor = 7;

} // namespace

void Form1Tests::Command38_Click()
{
    // No parameters, so the frame carries the command alone.
    sendTestFrame(testFrame(TestCmd::Cmd_ClearScreen, m_link.dbMode(), {}), true);
}

void Form1Tests::Command32_Click(int index)
{
    QByteArray params;
    // The index follows the button order PAL16:9, PAL4:3, NTSC16:9, NTSC4:3. For example, NTSC16:9
    // sends 0x23 then 2.
    params.append(kVideoFmtLead).append(char(index));
    sendTestFrame(testFrame(TestCmd::Cmd_SetVideoFmt, m_link.dbMode(), params), true);
}

void Form1Tests::Command17_Click(int index)
{
    QByteArray params;
    // Index 0 outlines and 1 does not; the second byte is the save flag of Check9.
    params.append(char(index)).append(saveFlag(Check9));
    sendTestFrame(testFrame(TestCmd::Cmd_SetOutline, m_link.dbMode(), params), true);
}

void Form1Tests::Command16_Click(int)
{
    // Only a byte form is required; the 50 to 155 range shown by Label1 is not checked here.
    const auto brightness = byteField(Text16->text());
    if (!brightness) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    QByteArray params;
    params.append(char(*brightness)).append(saveFlag(Check4));
    sendTestFrame(testFrame(TestCmd::Cmd_SetBright, m_link.dbMode(), params), true);
}

void Form1Tests::Command5_Click(int index)
{
    sendTestFrame(testFrame(TestCmd::Cmd_SetVideoSrc, m_link.dbMode(), QByteArray(1, char(index))),
                  true);
}

void Form1Tests::Combo30_Click()
{
    const int source = Combo30->currentIndex();
    // Nothing is sent while the secondary window shows, before a port is chosen, or for an entry
    // outside 0 to 7, such as the trailing "退出" or -1 when nothing is selected.
    if (m_main.secondaryWindow().isShown() || !m_link.portChosen() || source < 0 ||
        source > kLastVideoColor)
        return;
    // With no target, the handler ends before the port is opened.
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return;
    Transaction t(m_link);
    if (!t.isOpen())
        return;
    t.send(videoColorFrame(target->address, std::uint8_t(source), target->count));
    if (target->count > 0)
        t.sendQueue(target->queue);
    m_main.Show_TipMs(QStringLiteral("操作完成"), 1000);
}

bool Form1Tests::sendTestFrame(const QByteArray &frame, bool echo)
{
    // TestReply is always set; EchoAtEnd only when `echo` is true.
    Transaction t(m_link, Transaction::TestReply | (echo ? Transaction::EchoAtEnd : 0u));
    if (!t.isOpen())
        return false;
    t.send(frame);
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
    // True even after a wrong or missing reply, since the error was already shown. Only an
    // unopened port gives false, which keeps Timer5_Timer from restarting its timer.
    return true;
}
