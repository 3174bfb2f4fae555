#include "main/Form1.h"

#include "link/Commands.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "tests/BoxNumbers.h"
#include "tests/TestFrames.h"
#include "tests/TestItems.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

std::uint8_t Form1::testOption() const
{
    return Option3[0]->isChecked() ? 0 : 1;
}

void Form1::Option4_Click(int index)
{
    if (index < 0 || index >= kTestItemCount)
        return;
    const TestItem &item = kTestItems[index];
    TestMode = std::int16_t(index);
    Label24->setText(QString::fromUtf8(item.caption));
    if (index == 0)
        TestHelpText.clear();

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

void Form1::Option6_Click(int)
{
    if (Option6[0]->isChecked()) {
        DbMode = 0;
        Label16->setText(QStringLiteral("广播播测试"));
    } else {
        DbMode = 1;
        Label16->setText(QStringLiteral("点播测试只针对地址:0,1,2"));
    }
}

void Form1::Command42_Click()
{
    // The sender of each item, in item order.
    static constexpr void (Form1::*senders[kTestItemCount])() = {
        &Form1::Fs_Char24,
        &Form1::Fs_ClockPos,
        &Form1::Fs_ClockMode,
        &Form1::Fs_BlockFill,
        &Form1::Fs_LineFill,
        &Form1::Fs_LineBright,
        nullptr, // the screen capture: the graphic slot picture Fs_GraphPic, always to all devices
        &Form1::Fs_CallJp,
        &Form1::Set_DzM,
        nullptr, // 9 to 12: the character tests, with the glyph set
        nullptr,
        nullptr,
        nullptr,
        &Form1::Fs_PointLine,
    };
    if (TestMode >= 9 && TestMode <= 12)
        Fs_CharTest(TestMode - 9);
    else if (TestMode >= 0 && TestMode < kTestItemCount && senders[TestMode])
        (this->*senders[TestMode])();
    // Always echoed: after a refusal the box shows the last frame built before.
    TX_msgbox();
}

void Form1::Command6_Click()
{
    TestHelpText = testHelpText(TestMode);
    MsgBox(TestHelpText);
}

void Form1::Label42_Click(int index)
{
    const std::array<QLineEdit *, 4> boxes{Text34, Text35, Text36, Text37};
    if (index < 0 || index >= int(boxes.size()))
        return;
    const auto value = wordField(boxes[index]->text());
    if (!value) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    Label41->clear();
    processPendingEvents();
    Link.Open_Com();
    if (!MSComm1.PortOpen())
        return;
    TxBuf = setTestXYFrame(std::uint8_t(index), *value, testOption());
    sendTxBuf();
    Label41->setText(Link.Get_RxHex(1, 1000));
    if (Label41->text() != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误或输入非法参数！"));
    Link.Close_Com();
}
