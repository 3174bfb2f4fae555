#include "windows/pictures/Form1Pictures.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "interfaces/Transaction.h"
#include "operations/pictures/DotBitmap.h"
#include "operations/pictures/GraphSlots.h"
#include "operations/pictures/PicDownload.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Outcome.h"
#include "platform/TimerHold.h"
#include "port/ComMB.h"
#include "port/PortSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

// The graphic slot panel: showing it, the slot choice, the download of a picture into
// a slot at 115200 baud, and the call, clear, move, power-up and test requests.

namespace {

const char kBusyNote[] = "正在发送 …";

} // namespace

int Form1Pictures::chosenSlot() const
{
    for (int k = 0; k < int(Option7.size()); ++k)
        if (Option7[k]->isChecked())
            return k;
    return 0;
}

void Form1Pictures::Command27_Click()
{
    // The panel covers the reticle controls, from the top of the move and zoom frame.
    Frame27->move(Frame27->x(), Frame11->y());
    Label50->setText(QStringLiteral("要操作的图形："));
    Label51->setText(QStringLiteral("开机显示："));
    Frame27->setFlat(true);
    Frame27->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; }"));
    Command44->setText(QString::fromUtf8(kSlotDownloadShown));
    Frame27->show();
    Frame12->setTitle(QStringLiteral("下载、调用、移动图形"));
    Text46[0]->setText(QStringLiteral("0"));
    Text46[1]->setText(QStringLiteral("50"));
    for (QLineEdit *box : Text46)
        box->move(box->x(), Label54->y());
    Command44->show();
    for (QCheckBox *tick : Check10)
        tick->show();
    Label51->show();
    for (QPushButton *move : Command46)
        move->show();
    Text47->show();
    Label52->show();
    Label53->show();
    Label53->setText(QString::fromUtf8(kSlotMoveShown));
    Command43->show();
}

void Form1Pictures::Option7_Click(int index)
{
    // The captions follow the slot only while the type list operates the current graphic.
    if (Combo4->currentIndex() != 0)
        return;
    Command44->setText(slotDownloadCaption(index));
    Label53->setText(slotMoveCaption(index));
}

void Form1Pictures::Command44_Click()
{
    // Devices and PC run at 115200 for the transfer and go back to the rate of the rate
    // list afterwards, whatever happened in between. A line that cannot follow them (a
    // network server in raw TCP keeps its own rate) is refused before anything is sent,
    // as the devices would be left at a rate it does not carry. The window repaints
    // meanwhile, but no click and no timer starts another request on the line.
    if (!m_link.canChangeRate(QStringLiteral("115200"))) {
        MsgBox(QString::fromUtf8(kSlotNeedsRfc2217));
        return;
    }
    const TimerHold hold;
    m_link.SetBTL(QStringLiteral("115200"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Fs_GraphPic();
    QApplication::restoreOverrideCursor();
    m_link.SetBTL(m_link.Combo2_Text());
}

void Form1Pictures::Fs_GraphPic()
{
    // The boxes first, so that a bad value is told before a file is chosen: the height
    // limit 1 to 550 (its own check lets an empty box and numbers below 1 pass), X and Y
    // whole numbers 0 to 32767.
    const auto limit = boxInteger(Text5->text());
    const auto x = slotField(Text46[0]->text());
    const auto y = slotField(Text46[1]->text());
    if (!limit || *limit < 1 || *limit > 550 || !x || !y) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }

    if (!choosePicture(*limit))
        return;
    const int W = Picture1.width();
    const int H = Picture1.height();
    m_main.Show_Busy(QString::fromUtf8(kBusyNote));
    if (const QString refusal = limitMessage(kGraphSlotLimits, W, H); !refusal.isEmpty()) {
        m_main.hideTip();
        m_main.secondaryWindow().hideWindow();
        processPendingEvents();
        MsgBox(refusal);
        return;
    }

    PicBuf = Make_DotBitmap(Picture1, W, H, kGraphSlotThreshold);
    processPendingEvents();
    // The operator sees the picture at the window's top left while it goes out.
    Picture1View->setPixmap(QPixmap::fromImage(Picture1.image()));
    Picture1View->setGeometry(0, 0, W, H);
    Picture1View->raise();
    Picture1View->show();

    const QByteArray header = graphPicFrame(*x, *y, W, H, chosenSlot());
    {
        // Closed first, open or not (Close_Com pauses either way), then opened by the
        // guard at the rate the port has; a port that does not open has shown its error.
        // What the transfer reports is told before the close.
        const PortSession port(m_link.port(), PortSession::Take::Afresh);
        if (port.isOpen())
            showOutcome(sendGraphSlot(port.transport(), header, PicBuf,
                                      [this, &header] { Transaction::echoSent(m_link, header); }));
    }
    Picture1View->hide();
}

void Form1Pictures::Command47_Click(int index)
{
    const auto x = slotField(Text46[0]->text());
    const auto y = slotField(Text46[1]->text());
    if (!x || !y) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    Transaction t(m_link, Transaction::ClearReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(callGraphFrame(m_link.dbMode(), chosenSlot(), *x, *y, index == 1));
    ComMB(t.reply(1, 1000));
}

void Form1Pictures::Command46_Click(int index)
{
    const auto step = slotField(Text47->text());
    if (!step) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    Transaction t(m_link, Transaction::ClearReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(moveGraphSlotFrame(m_link.dbMode(), *step, index, chosenSlot()));
    ComMB(t.reply(1, 1000));
}

void Form1Pictures::Command43_Click()
{
    std::array<bool, 4> ticks{};
    for (int k = 0; k < int(Check10.size()); ++k)
        ticks[std::size_t(k)] = Check10[k]->isChecked();
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(graphBootFrame(m_link.dbMode(), graphBootMask(ticks)));
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
}

void Form1Pictures::Command14_Click()
{
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(test7FFrame(m_link.dbMode()));
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
}
