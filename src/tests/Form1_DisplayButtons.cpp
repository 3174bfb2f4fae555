#include "main/Form1.h"

#include "link/Commands.h"
#include "main/Form2.h"
#include "platform/MessageBox.h"
#include "tests/BoxNumbers.h"
#include "tests/TestFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The display setting buttons' transaction: the frame for the current target, one
// reply byte within 1000 ms, "通信错误！" for anything but 88, then the echo.
void sendDisplaySetting(Form1 &form, std::uint8_t cmd, const QByteArray &params)
{
    if (!form.beginTestTransaction())
        return;
    if (form.exchangeTestFrame(cmd, params, 1, 1000) != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    form.Link.Close_Com();
    form.TX_msgbox();
}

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

void Form1::Command38_Click()
{
    sendDisplaySetting(*this, TestCmd::Cmd_ClearScreen, {});
}

void Form1::Command32_Click(int index)
{
    QByteArray params;
    params.append(kVideoFmtLead).append(char(index));
    sendDisplaySetting(*this, TestCmd::Cmd_SetVideoFmt, params);
}

void Form1::Command17_Click(int index)
{
    QByteArray params;
    params.append(char(index)).append(saveFlag(Check9));
    sendDisplaySetting(*this, TestCmd::Cmd_SetOutline, params);
}

void Form1::Command16_Click(int)
{
    const auto brightness = byteField(Text16->text());
    if (!brightness) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    QByteArray params;
    params.append(char(*brightness)).append(saveFlag(Check4));
    sendDisplaySetting(*this, TestCmd::Cmd_SetBright, params);
}

void Form1::Command5_Click(int index)
{
    sendDisplaySetting(*this, TestCmd::Cmd_SetVideoSrc, QByteArray(1, char(index)));
}

void Form1::Combo30_Click()
{
    const int source = Combo30->currentIndex();
    if (form2()->isVisible() || Combo1->currentIndex() == 0 || source < 0 ||
        source > kLastVideoColor || !Get_FsDzM())
        return;
    Link.Open_Com();
    if (!MSComm1.PortOpen())
        return;
    TxBuf = videoColorFrame(FsDzM, std::uint8_t(source), FsDzMCount);
    sendTxBuf();
    if (FsDzMCount > 0) {
        Link.Fs_Data64(FsDzMList);
        Link.Wait_TxEnd();
    }
    Show_TipMs(QStringLiteral("操作完成"), 1000);
    Link.Close_Com();
}
