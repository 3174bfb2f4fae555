#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/devicetests/TestItems.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

std::uint8_t Form1Tests::testOption() const
{
    return Option3[0]->isChecked() ? 0 : 1;
}

void Form1Tests::Option4_Click(int index)
{
    if (index < 0 || index >= kTestItemCount)
        return;
    const TestItem &item = kTestItems[index];
    m_state.TestMode = std::int16_t(index);
    Label24->setText(QString::fromUtf8(item.caption));
    if (index == 0)
        m_state.TestHelpText.clear();

    // The item's layout; the boxes keep their texts and the option pair its choice.
    Label40->setText(QString::fromUtf8(item.label40));
    Label44->setText(QString::fromUtf8(item.label44));
    Label45->setText(QString::fromUtf8(item.label45));
    const std::array<QLineEdit *, 4> boxes{Text34, Text35, Text36, Text37};
    const unsigned masks[] = {BoxX0, BoxY0, BoxX1, BoxY1};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setEnabled(item.boxes & masks[i]);
    const bool pair = item.option0 != nullptr;
    if (pair) {
        Option3[0]->setText(QString::fromUtf8(item.option0));
        Option3[1]->setText(QString::fromUtf8(item.option1));
    }
    Option3[0]->setVisible(pair);
    Option3[1]->setVisible(pair);
    Text28->setVisible(item.valueBox);

    // A value above what the item takes starts again from 0; a text that is not a
    // number has none to compare.
    if (item.resetAbove >= 0) {
        const auto value = boxInteger(Text28->text());
        if (value && *value > item.resetAbove)
            Text28->setText(QStringLiteral("0"));
    }
}

void Form1Tests::Option6_Click(int)
{
    if (Option6[0]->isChecked()) {
        m_link.setDbMode(0);
        Label16->setText(QStringLiteral("广播播测试"));
    } else {
        m_link.setDbMode(1);
        Label16->setText(QStringLiteral("点播测试只针对地址:0,1,2"));
    }
}

void Form1Tests::Command42_Click()
{
    // The sender of each item, in item order.
    static constexpr void (Form1Tests::*const senders[kTestItemCount])() = {
        &Form1Tests::Fs_Char24,
        &Form1Tests::Fs_ClockPos,
        &Form1Tests::Fs_ClockMode,
        &Form1Tests::Fs_BlockFill,
        &Form1Tests::Fs_LineFill,
        &Form1Tests::Fs_LineBright,
        nullptr, // the screen capture: the graphic slot picture Fs_GraphPic, always to all devices
        &Form1Tests::Fs_CallJp,
        &Form1Tests::Set_DzM,
        nullptr, // 9 to 12: the character tests, with the glyph set
        nullptr,
        nullptr,
        nullptr,
        &Form1Tests::Fs_PointLine,
    };
    const int mode = m_state.TestMode;
    if (mode >= 9 && mode <= 12)
        Fs_CharTest(mode - 9);
    else if (mode >= 0 && mode < kTestItemCount && senders[mode])
        (this->*senders[mode])();
    // Always echoed: after a refusal the box shows the last frame built before.
    m_link.TX_msgbox();
}

void Form1Tests::Command6_Click()
{
    m_state.TestHelpText = testHelpText(m_state.TestMode);
    MsgBox(m_state.TestHelpText);
}

void Form1Tests::Label42_Click(int index)
{
    const std::array<QLineEdit *, 4> boxes{Text34, Text35, Text36, Text37};
    if (index < 0 || index >= int(boxes.size()))
        return;
    const auto value = wordField(boxes[index]->text());
    if (!value) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(setTestXYFrame(std::uint8_t(index), *value, testOption()));
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误或输入非法参数！"));
}
