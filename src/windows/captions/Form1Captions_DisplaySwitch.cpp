#include "windows/captions/Form1Captions.h"

#include "core/captions/CaptionFrames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "interfaces/Transaction.h"
#include "platform/Clock.h"

#include <QComboBox>

// The display switches, caption on/off and restart: one short address-first frame to
// the current send target, no reply read, nothing echoed. Each writes its head frame
// whole and lets it drain before the queued addresses follow; the port is closed only
// once everything has left the PC. When the send target cannot be resolved (after the
// message of Get_FsDzM) nothing is opened; when the port cannot be opened (after its
// message) nothing is sent.

namespace {

// The head frame, then, when the send target has a queue, the queued addresses that
// the head counts, each drained.
void sendHeadThenQueue(Transaction &t, const SendTarget &target, const QByteArray &head)
{
    t.send(head);
    if (target.count > 0)
        t.sendQueue(target.queued());
}

} // namespace

void Form1Captions::Combo20_Click()
{
    // During start-up (and while a report or dialog of Form2 is open) and without a
    // port, a choice does nothing; so do the two cancel lines.
    if (m_main.secondaryWindow().isShown() || !m_link.portChosen())
        return;
    const auto choice = displayChoiceOf(Combo20->currentIndex());
    if (!choice)
        return;
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return;
    Transaction t(m_link);
    if (!t.isOpen())
        return;
    sendHeadThenQueue(
        t, *target, displayItemsFrame(target->address, choice->save, choice->items, target->count));
    m_main.Show_TipMs(QStringLiteral("操作完成"), 1000);
}

bool Form1Captions::Set_DisplaySwitch(int code)
{
    if (code < kFirstSwitchCode || code > kLastSwitchCode)
        return false;
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    // The queued addresses ride inline in this frame.
    t.send(
        displaySwitchFrame(target->address, std::uint8_t(code), target->queued()));
    return true;
}

bool Form1Captions::Fs_ZmOnOff(int p)
{
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, *target, zmOnOffFrame(target->address, std::uint8_t(p), target->count));
    return true;
}

bool Form1Captions::Fs_ZmOnOff10()
{
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, *target, zmOnOffFrame(target->address, 0x10, target->count));
    Sleep(10);
    return true;
}

bool Form1Captions::Reset()
{
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, *target, resetFrame(target->address, target->count));
    return true;
}
