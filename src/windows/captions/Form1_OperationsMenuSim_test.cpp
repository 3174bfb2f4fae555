#include "operations/network/CaptionRecords.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <chrono>
#include <thread>

// The operations menu and the scroll parameters end to end: the real serial backend
// on a pseudo-terminal, the simulated device cutting the frames from the line.

namespace {

class CaptionsSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ctl<QRadioButton>("Option2(0)")->setChecked(true); // broadcast, as the window starts
    }

    // The device at address 4 answers `request` (an address-first command with `params`
    // parameter bytes) with the first part of its reply only, then the line drops: 200 ms
    // after those bytes went out, time for the program to take them, within the
    // read-out's wait for the rest.
    void lineDropsAfter(std::uint8_t request, int params, const QByteArray &firstPart)
    {
        startUp(); // COM1 at 9600
        timerTick(timer("Timer6"));
        sim->setAddress(4);
        ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));
        sim->addCommand({SimDevice::Family::Address, request, SimDevice::fixedParams(params),
                         [firstPart](SimDevice &, const SimDevice::Request &) {
                             return SimDevice::Response{firstPart, [](SimDevice &device) {
                                                            std::this_thread::sleep_for(
                                                                std::chrono::milliseconds(200));
                                                            device.dropLine();
                                                        }};
                         }});
        // The port's message comes with the port closed.
        messages.onShow = [this](const Message &) { portOpenAtMessage.append(comm->PortOpen()); };
    }
    // What the real backend says of a line that has dropped: the hang-up shows as a
    // refused read (8020), or as the device gone (8002), which also sets the port list
    // back to "关闭".
    void expectThePortsMessage() const
    {
        ASSERT_FALSE(messages.shown.isEmpty());
        const Message &m = messages.shown[0];
        const bool gone = m.text == QStringLiteral("该串口不存在！");
        EXPECT_TRUE(gone || m.text == QStringLiteral("Error reading comm device"))
            << m.text.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("警告！"));
        EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), gone ? 0 : 1);
        EXPECT_FALSE(portOpenAtMessage.value(0, true));
        EXPECT_EQ(sim->requests().size(), 1);
        EXPECT_FALSE(comm->PortOpen());
    }

    QList<bool> portOpenAtMessage;
};

TEST_F(CaptionsSim, DisplaySwitchItem)
{
    QTest::mouseClick(ctl<QLabel>("Label2(17)"), Qt::LeftButton); // "⒙ 关滚动及其间歇功能"
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5bff13000900"});
    ASSERT_TRUE(sim->waitForCloses(1));
    EXPECT_EQ(sim->droppedBytes(), 0);
    EXPECT_EQ(ctl<QLabel>("Label19")->text(),
              QStringLiteral(" 最后一次操作 →  关滚动及其间歇功能"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Header and block make one frame for the device; the verify then asks the one address
// whether it arrived, and the device's 00 leaves nothing to report.
TEST_F(CaptionsSim, ScrollParametersWithVerify)
{
    sim->setAddress(7);
    ctl<QRadioButton>("Option2(1)")->setChecked(true);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("7"));
    ctl<QCheckBox>("Check1")->setChecked(true);
    ctl<QLineEdit>("Text16")->setText(QStringLiteral("85"));
    ctl<QComboBox>("Combo7(0)")->setCurrentIndex(2); // as start-up leaves it
    const int indexes[] = {0, 0, 0, 0, 8, 0, -1, -1};
    for (int k = 1; k <= 8; ++k)
        ctl<QComboBox>(QStringLiteral("Combo7(%1)").arg(k))->setCurrentIndex(indexes[k - 1]);
    ctl<QLineEdit>("Text17")->setText(QStringLiteral("30"));

    ctl<QPushButton>("Command45")->click();
    // The click returns with both frames written and the port closed twice (the send,
    // the verify); the device reads the line and the port's events on its own thread,
    // which a loaded machine may hold up for long, so both are awaited, not sampled.
    ASSERT_TRUE(sim->waitForRequests(2)) << messages.texts().join(u'|').toStdString();
    ASSERT_TRUE(sim->waitForCloses(2));
    const QList<QByteArray> frames = framesSeen(2);
    ASSERT_EQ(frames.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(frames[0], "5a5b072000"
                         "0400550000000008000001001e46");
    EXPECT_EQ(frames[1], "5a5b07d2");
    EXPECT_EQ(sim->droppedBytes(), 0);
    EXPECT_FALSE(sim->portOpenByProgram());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(readSavefile("GDCS.txt"), "0200550000000008000000");
}

// The items that read a device out or open a dialog of the secondary window, from the
// menu through the main window to the device at 9600 baud.
TEST_F(CaptionsSim, ReadOutAndDialogItems)
{
    startUp(); // COM1 at 9600
    timerTick(timer("Timer6"));
    sim->setAddress(4);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));

    QTest::mouseClick(ctl<QLabel>("Label2(7)"), Qt::LeftButton); // "⒋ 读出设备参数", answered Yes
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("9600")))
        << messages.shown[1].text.toStdString();
    EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), QStringLiteral("4"));
    messages.clear();

    QTest::mouseClick(ctl<QLabel>("Label2(6)"), Qt::LeftButton); // "⒊ 指定地址静止字幕"
    Form2 *form2 = form->form2();
    ASSERT_NE(form2, nullptr);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("获得指定地址的静止字幕信息"));
    EXPECT_EQ(control<QTextEdit>(form2->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("(地址码 4 的设备)  无静止字幕！"));

    QByteArray record = QByteArray::fromHex("000200D6D0");
    record.append(QByteArray(SimCode::ZmCsBlockSize, char(1)));
    sim->setReadOut(SimCode::ReadZm, SimCode::CurrentScroll, record);
    QTest::mouseClick(ctl<QLabel>("Label2(8)"), Qt::LeftButton); // "⒎ 指定地址当前字幕信息"
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(control<QTextEdit>(form->form2()->controls(), "RichTextBox1")
                    ->toPlainText()
                    .contains(QStringLiteral("滚动信息：中")));
    form->form2()->close();

    QTest::mouseClick(ctl<QLabel>("Label2(10)"), Qt::LeftButton); // "⒈ 修改设备地址"
    form2 = form->form2();
    EXPECT_TRUE(form2->isVisible());
    EXPECT_TRUE(control<QLabel>(form2->controls(), "Label4")->isVisible());
    EXPECT_TRUE(control<QLabel>(form2->controls(), "Label4")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(form2->controls(), "Text1")->isVisible());
    EXPECT_FALSE(control<QTextEdit>(form2->controls(), "RichTextBox1")->isVisible());
    form2->close();

    QTest::mouseClick(ctl<QLabel>("Label2(9)"), Qt::LeftButton); // "⒌ 恢复出厂"
    form2 = form->form2();
    EXPECT_TRUE(control<QGroupBox>(form2->controls(), "Frame1")->isVisible());
    EXPECT_EQ(control<QComboBox>(form2->controls(), "Combo1")->currentText(),
              QStringLiteral("4800"));
    EXPECT_EQ(control<QLabel>(form2->controls(), "Label5")->text(), QStringLiteral(" 4800BPS"));
    EXPECT_TRUE(control<QPushButton>(form2->controls(), "Command1")->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// "⒎ 指定地址当前字幕信息" with the line dropped between the head and the body: the
// port's message, then the read-out's own, the report window and the tip box hidden.
TEST_F(CaptionsSim, CaptionInfoItemWhenTheLineDrops)
{
    lineDropsAfter(SimCode::ReadZm, 1, QByteArray::fromHex("000200"));
    QTest::mouseClick(ctl<QLabel>("Label2(8)"), Qt::LeftButton);

    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(u'|').toStdString();
    expectThePortsMessage();
    EXPECT_EQ(messages.shown[1].text, QString::fromUtf8(kZmInfoNoBody));
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Critical);
    EXPECT_TRUE(messages.shown[1].title.isEmpty());
    EXPECT_TRUE(form->form2() == nullptr || !form->form2()->isVisible());
    EXPECT_TRUE(ctl<QTextEdit>("Text11")->isHidden());
}

// "⒊ 指定地址静止字幕" with the line dropped during the reply, after the head and two
// of the five text bytes: the port's message, then the viewer with the read-out's text.
TEST_F(CaptionsSim, StaticCaptionItemWhenTheLineDrops)
{
    lineDropsAfter(SimCode::Verify, 2, QByteArray::fromHex("01200005D6D0"));
    QTest::mouseClick(ctl<QLabel>("Label2(6)"), Qt::LeftButton);

    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(u'|').toStdString();
    expectThePortsMessage();
    Form2 *form2 = form->form2();
    ASSERT_NE(form2, nullptr);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(control<QTextEdit>(form2->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("(地址码 4 的设备)  通信错误！"));
}

} // namespace
