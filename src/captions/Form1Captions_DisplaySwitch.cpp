#include "captions/Form1Captions.h"

#include "captions/CaptionFrames.h"
#include "link/LinkServices.h"
#include "link/Transaction.h"
#include "main/Form2.h"
#include "main/MainServices.h"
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
void sendHeadThenQueue(Transaction &t, LinkServices &link, const QByteArray &head)
{
    t.send(head);
    if (link.FsDzMCount > 0)
        t.sendQueue(link.FsDzMList.left(link.FsDzMCount));
}

} // namespace

void Form1Captions::Combo20_Click()
{
    // During start-up (and while a report or dialog of Form2 is open) and without a
    // port, a choice does nothing; so do the two cancel lines.
    if (m_main.form2()->isVisible() || !m_link.portChosen())
        return;
    const auto choice = displayChoiceOf(Combo20->currentIndex());
    if (!choice || !m_link.Get_FsDzM())
        return;
    Transaction t(m_link);
    if (!t.isOpen())
        return;
    sendHeadThenQueue(
        t, m_link, displayItemsFrame(m_link.FsDzM, choice->save, choice->items, m_link.FsDzMCount));
    m_main.Show_TipMs(QStringLiteral("操作完成"), 1000);
}

bool Form1Captions::Set_DisplaySwitch(int code)
{
    if (code < kFirstSwitchCode || code > kLastSwitchCode || !m_link.Get_FsDzM())
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    // The queued addresses ride inline in this frame.
    t.send(displaySwitchFrame(m_link.FsDzM, std::uint8_t(code),
                              m_link.FsDzMList.left(m_link.FsDzMCount)));
    return true;
}

bool Form1Captions::Fs_ZmOnOff(int p)
{
    if (!m_link.Get_FsDzM())
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, m_link, zmOnOffFrame(m_link.FsDzM, std::uint8_t(p), m_link.FsDzMCount));
    return true;
}

bool Form1Captions::Fs_ZmOnOff10()
{
    if (!m_link.Get_FsDzM())
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, m_link, zmOnOffFrame(m_link.FsDzM, 0x10, m_link.FsDzMCount));
    Sleep(10);
    return true;
}

bool Form1Captions::Reset()
{
    if (!m_link.Get_FsDzM())
        return false;
    Transaction t(m_link);
    if (!t.isOpen())
        return false;
    sendHeadThenQueue(t, m_link, resetFrame(m_link.FsDzM, m_link.FsDzMCount));
    return true;
}
