#include "windows/pictures/Form1Pictures.h"

#include "core/link/Commands.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/TestServices.h"
#include "interfaces/Transaction.h"
#include "operations/pictures/ReticleFrames.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "port/ComMB.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

// The reticle graphics panel: every request is a test frame answered by one byte, or,
// for the read-back, by the 29-byte parameter record. Each sender checks its boxes
// before the port opens; a refused box shows its message and nothing is sent.

namespace {

void showRefusal(const Message &m)
{
    MsgBox(m.text, m.buttons, m.icon, m.title);
}

} // namespace

void Form1Pictures::Command31_Click()
{
    // The list stays enabled from now on; the box itself stays hidden and only its
    // entries drop down, above the test menu.
    const QPoint menu = m_main.testServices().testMenuPlace();
    Combo4->setEnabled(true);
    Combo4->setGeometry(twipsToPixels(menu.x()) + twipsToPixels(2000),
                        twipsToPixels(menu.y()) - twipsToPixels(850), twipsToPixels(3000),
                        Combo4->height());
    Combo4->showPopup();
    processPendingEvents();
}

void Form1Pictures::Command15_Click()
{
    Fs_GraphCs();
}

void Form1Pictures::Fs_GraphCs()
{
    const std::array<QLineEdit *, kGraphCsCount> boxes = {Text33, Text38, Text39, Text40,
                                                          Text2,  Text41, Text42, Text15};
    GraphCsTexts texts;
    for (std::size_t k = 0; k < boxes.size(); ++k)
        texts[k] = boxes[k]->text();
    // Disabled boxes are sent as well: the device takes all eight whatever the type.
    const CheckedFrame checked = graphCsFrame(texts, Combo4->currentIndex());
    if (!checked) {
        showRefusal(*checked.refusal);
        return;
    }
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(checked.frame);
    if (!t.replied(Reply::Reply_OK, kGraphCsReplyMs))
        MsgBox(QStringLiteral("通信错误或输入非法参数！"));
}

void Form1Pictures::Command25_Click()
{
    Transaction t(m_link, Transaction::ClearReply);
    if (!t.isOpen())
        return;
    t.send(readGraphCsFrame(m_link.dbMode()));
    // The frame is echoed before the long wait for the record.
    t.echo();
    const QString rx = t.reply(kReadGraphCsLength, kReadGraphCsReplyMs);
    t.close();
    // Only a whole record with a matching check byte and values the boxes and the type
    // list can hold reaches the boxes; anything else leaves every box as it was.
    const auto record = decodeGraphCs(rx);
    if (!record) {
        MsgBox(QStringLiteral("读出错！"));
        return;
    }
    const std::array<QLineEdit *, kGraphCsCount> boxes = {Text33, Text38, Text39, Text40,
                                                          Text2,  Text41, Text42, Text15};
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setText(QString::number(record->values[k]));
    setListIndex(Combo4, record->listIndex);
    // The caption names the type read, also while the list is still disabled.
    Frame12->setTitle(QStringLiteral("画图：") + Combo4->currentText().mid(2));
}

void Form1Pictures::Command34_Click(int Index)
{
    if (Index < 0 || Index >= int(Command34.size()))
        return;
    std::array<bool, 5> chosen{};
    for (std::size_t k = 0; k < chosen.size(); ++k)
        chosen[k] = Option5[k]->isChecked();
    const CheckedFrame checked =
        moveGraphFrame(moveModeOf(chosen), std::uint8_t(Index), Text12->text());
    if (!checked) {
        showRefusal(*checked.refusal);
        return;
    }
    // The last-reply label is left alone here.
    Transaction t(m_link, Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(checked.frame);
    ComMB(t.reply(1, kGraphCsReplyMs));
}

void Form1Pictures::Command21_Click(int Index)
{
    if (Index < 0 || Index >= int(Command21.size()))
        return;
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(saveGraphFrame(std::uint8_t(Index), m_link.dbMode()));
    if (!t.replied(Reply::Reply_OK, kSaveGraphReplyMs))
        MsgBox(QStringLiteral("通信错误或当前无图形显示！"));
}

void Form1Pictures::Fs_DrawGraph()
{
    const TestServices &tests = m_main.testServices();
    const std::array<QString, 4> position = tests.positionTexts();
    const DrawGraphTexts texts = {position[0], position[1], position[2], position[3],
                                  Text15->text()};
    const CheckedFrame checked =
        drawGraphFrame(texts, tests.option3UpperChosen(), Combo4->currentIndex());
    if (!checked) {
        showRefusal(*checked.refusal);
        return;
    }
    // Not echoed.
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(checked.frame);
    if (!t.replied(Reply::Reply_OK, kGraphCsReplyMs))
        MsgBox(QStringLiteral("通信错误或输入非法参数！"));
}
