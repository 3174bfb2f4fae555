#include "main/Form1.h"

#include "captions/CaptionFrames.h"
#include "main/Form2.h"
#include "platform/Clock.h"

#include <QComboBox>

// The display switches, caption on/off and restart: one short address-first frame to
// the current send target, no reply read, nothing echoed. Each writes its head frame
// whole and lets it drain before the queued addresses follow; the port is closed only
// once everything has left the PC.

namespace {

// Resolves the send target and opens the port. False when either fails, after the
// message of Get_FsDzM or of the port: then nothing is sent.
bool beginAddressSend(Form1 &form)
{
    if (!form.Get_FsDzM())
        return false;
    form.Link.Open_Com();
    return form.MSComm1.PortOpen();
}

// Writes the head frame built in TxBuf and lets it drain; then, when the send target
// has a queue, the queued addresses that the head counts, drained as well.
void sendHeadThenQueue(Form1 &form)
{
    form.sendTxBuf();
    if (form.FsDzMCount == 0)
        return;
    form.Link.Fs_Data64(form.FsDzMList.left(form.FsDzMCount));
    form.Link.Wait_TxEnd();
}

} // namespace

void Form1::Combo20_Click()
{
    // During start-up (and while a report or dialog of Form2 is open) and without a
    // port, a choice does nothing; so do the two cancel lines.
    if (m_form2->isVisible() || Combo1->currentIndex() == 0)
        return;
    const auto choice = displayChoiceOf(Combo20->currentIndex());
    if (!choice)
        return;
    if (!beginAddressSend(*this))
        return;
    TxBuf = displayItemsFrame(FsDzM, choice->save, choice->items, FsDzMCount);
    sendHeadThenQueue(*this);
    Show_TipMs(QStringLiteral("操作完成"), 1000);
    Link.Close_Com();
}

bool Form1::Set_DisplaySwitch(int code)
{
    if (code < kFirstSwitchCode || code > kLastSwitchCode)
        return false;
    if (!beginAddressSend(*this))
        return false;
    // The queued addresses ride inline in this frame.
    TxBuf = displaySwitchFrame(FsDzM, std::uint8_t(code), FsDzMList.left(FsDzMCount));
    sendTxBuf();
    Link.Close_Com();
    return true;
}

bool Form1::Fs_ZmOnOff(int p)
{
    if (!beginAddressSend(*this))
        return false;
    TxBuf = zmOnOffFrame(FsDzM, std::uint8_t(p), FsDzMCount);
    sendHeadThenQueue(*this);
    Link.Close_Com();
    return true;
}

bool Form1::Fs_ZmOnOff10()
{
    if (!beginAddressSend(*this))
        return false;
    TxBuf = zmOnOffFrame(FsDzM, 0x10, FsDzMCount);
    sendHeadThenQueue(*this);
    Sleep(10);
    Link.Close_Com();
    return true;
}

bool Form1::Reset()
{
    if (!beginAddressSend(*this))
        return false;
    TxBuf = resetFrame(FsDzM, FsDzMCount);
    sendHeadThenQueue(*this);
    Link.Close_Com();
    return true;
}
