/*
 * Works out where a send goes from the three send-mode radio buttons: everything to address 255,
 * the one address typed in Text1, or the address queue built from ListView1. Get_FsDzM picks the
 * case through FsMode, checks the typed address with Text1_Byte and refuses an empty queue; each
 * refusal shows its own message box and returns nothing, so a caller only has to return. The
 * remaining methods reset the address box, move the panel and put back a saved mode.
 */
#include "windows/link/Form1Link.h"

#include "core/link/DeviceList.h"
#include "platform/MessageBox.h"
#include "port/DeviceListView.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

QString Form1Link::Get_DzMList(const QTreeWidget *list)
{
    return queueText(entriesOf(list));
}

int Form1Link::FsMode() const
{
    // Broadcast is tested first, so it wins if both are checked; the queue mode is what is left
    // when neither is.
    if (Option2[FsMode_Gb]->isChecked())
        return FsMode_Gb;
    if (Option2[FsMode_Dz]->isChecked())
        return FsMode_Dz;
    return FsMode_Dl;
}

std::optional<std::uint8_t> Form1Link::Text1_Byte()
{
    // A negative or fractional text would pass the box's own check; as a byte it would
    // address the wrong device (-1 would broadcast), so it is refused here.
    const auto value = wholeNumberValue(Text1->text());
    if (value && *value >= 0 && *value <= 255)
        return std::uint8_t(*value);
    // Only a parsed value above 255 gets the "不能大于255" text; for example "300" gets it, while
    // "-1", or a text that yields no whole number, gets the 0-255 message.
    const bool tooBig = value && *value > 255;
    MsgBox(tooBig ? QStringLiteral("地址码不能大于255")
                  : QStringLiteral("地址码必须为0-255的十进制数"),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误"));
    return std::nullopt;
}

QString Form1Link::noQueueMessage()
{
    return QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");
}

std::optional<SendTarget> Form1Link::Get_FsDzM()
{
    switch (FsMode()) {
    case FsMode_Gb:
        return SendTarget{255, 0, {}};
    case FsMode_Dz: {
        const auto address = Text1_Byte();
        if (!address)
            return std::nullopt;
        return SendTarget{*address, 0, {}};
    }
    default:
        break;
    }
    // Queue mode: ListView1's entries as queue text; empty means no address has been edited or
    // chosen.
    const QString queue = Get_DzMList(ListView1);
    if (queue.isEmpty()) {
        MsgBox(noQueueMessage(), MsgButtons::Ok, MsgIcon::Critical);
        return std::nullopt;
    }
    SendTarget target;
    // The queue's bytes name the devices, count holds how many there are, and the frame itself
    // still goes to 255.
    target.queue = queueBytes(queue);
    target.count = std::uint8_t(target.queue.size());
    target.address = 255;
    return target;
}

void Form1Link::resetTargetAddress()
{
    Text1->setText(QStringLiteral("0"));
}

void Form1Link::placeSendTargetPanel(int top)
{
    Frame2->move(Frame2->x(), top);
}

void Form1Link::restoreSendTarget(std::optional<int> mode)
{
    // The buttons are switched off around the change and every one is on again afterwards; with no
    // mode given, the checked button stays as it was.
    for (QRadioButton *button : Option2)
        button->setEnabled(false);
    if (mode)
        Option2[std::size_t(*mode)]->setChecked(true);
    for (QRadioButton *button : Option2)
        button->setEnabled(true);
}
