#include "operations/network/VerifySend.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>

// The network operations of the main window against the simulated device on a
// pseudo-terminal, through the real serial backend, in real time.

namespace {

class NetworkSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        startUp(); // COM1 at 9600
        timerTick(timer("Timer6"));
    }
    Form1Link &link() const { return form->link(); }
    void queue(const QList<int> &addresses)
    {
        QTreeWidget *view = ctl<QTreeWidget>("ListView1");
        const QSignalBlocker block(view);
        view->clear();
        for (const int a : addresses) {
            auto *item = new QTreeWidgetItem(view, {QString::number(a), QString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
        ctl<QRadioButton>("Option2(2)")->setChecked(true);
    }
    // Every device on the line answers: the send check with 00, the presence check
    // with the address asked.
    void everyDeviceAnswers()
    {
        using Family = SimDevice::Family;
        sim->addCommand({Family::Address, SimCode::FsCheck, SimDevice::fixedParams(0),
                         SimDevice::answers(SimCode::Arrived)});
        sim->addCommand({Family::Address, SimCode::Ping, SimDevice::fixedParams(2),
                         [](SimDevice &, const SimDevice::Request &request) {
                             return SimDevice::answer(request.target);
                         }});
    }
    // What the real backend says of a line that has dropped: the hang-up shows as a
    // refused read (8020), or as the device gone (8002) when the last call to fail on
    // the line was one that reports it so.
    static bool lineGoneMessage(const QString &text)
    {
        return text == QStringLiteral("Error reading comm device") ||
               text == QStringLiteral("该串口不存在！");
    }
    QByteArray btlTxt() const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/BTL.TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(NetworkSim, SendCheckOfAQueue)
{
    sim->setAddress(2);
    queue({1, 2, 3});
    EXPECT_EQ(link().TestOK(), QStringLiteral("1, 3, "));
    EXPECT_EQ(framesSeen(), (QList<QByteArray>{"5a5b01d2", "5a5b02d2", "5a5b03d2"}));

    // A device that answers something other than 00.
    messages.clear();
    queue({2});
    sim->setFaults({.wrongByte = 0x05});
    EXPECT_EQ(link().TestOK(), QStringLiteral("2,"));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(NetworkSim, SendCheckWhenTheLineDrops)
{
    // The line drops as the fifth request goes out: the asking ends there, with the
    // port's message, then the list of the devices that did not confirm.
    everyDeviceAnswers();
    const QList<int> addresses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    queue(addresses);
    sim->setFaults({.dropLineAfter = 4});
    const QString fails = link().TestOK();

    EXPECT_EQ(fails, QStringLiteral("5, 6, 7, 8, 9, 10, 11, 12, "));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(lineGoneMessage(messages.shown[0].text)) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.shown[1].text, fails);
    EXPECT_EQ(messages.shown[1].title, QString::fromUtf8(kFailTextTitle));
    EXPECT_EQ(sim->requests().size(), 4);
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkSim, ScanWhenTheLineDrops)
{
    // The scan ends with the port's message alone: no report of devices never asked,
    // and the send mode is back as it was.
    everyDeviceAnswers();
    queue({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    sim->setFaults({.dropLineAfter = 4});
    ctl<QPushButton>("Command28")->click();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(lineGoneMessage(messages.shown[0].text)) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.beeps, 0) << "no report window";
    EXPECT_EQ(link().FsMode(), Form1Link::FsMode_Gb);
    EXPECT_EQ(sim->requests().size(), 4);
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkSim, ScanReport)
{
    sim->setAddress(2);
    queue({1, 2, 3});
    ctl<QPushButton>("Command28")->click();
    const QString report =
        control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("已连接设备：1个\n未连接设备：2个\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("已连接设备地址码包括：[2]、\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("未连接设备地址码包括：[1]、[3]、\n")));
    EXPECT_EQ(sim->requests().size(), 3);
}

TEST_F(NetworkSim, ReadOutAtTheDevicesRate)
{
    sim->setDeviceRate(19200);
    sim->setAddress(23);
    sim->setVersion(0x32);
    EXPECT_EQ(link().Get_BtlDzMVer(0),
              QStringLiteral("成功读出! 版本号V32、波特率19200BPS、地址码23 (十进制)"));
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
    EXPECT_EQ(btlTxt(), "4");
    // Only the two requests at 19200 reached the device.
    EXPECT_EQ(framesSeen(), (QList<QByteArray>{"5a5bff120000", "5a5bff100102"}));
}

TEST_F(NetworkSim, CaptionReadOuts)
{
    sim->setAddress(4);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));
    EXPECT_EQ(link().Get_JzZm(4), QStringLiteral("(地址码 4 的设备)  无静止字幕！"));
    sim->setReadOut(SimCode::Verify, SimCode::StaticCaption,
                    QByteArray::fromHex("01200005D6D0FFCEC4"));
    EXPECT_EQ(link().Get_JzZm(4), QStringLiteral("(地址码 4 的设备)  字幕为32x32点阵,信息内容是："
                                                 "\r\n\r\n中\r\n文"));

    // The scroll record comes in one burst.
    QByteArray record = QByteArray::fromHex("000200D6D0");
    record.append(QByteArray(SimCode::ZmCsBlockSize, char(1)));
    sim->setReadOut(SimCode::ReadZm, SimCode::CurrentScroll, record);
    link().Read_ZmInfo();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(control<QTextEdit>(form->form2()->controls(), "RichTextBox1")
                    ->toPlainText()
                    .contains(QStringLiteral("滚动信息：中\n滚动字符总数：1\n")));
}

TEST_F(NetworkSim, AddressWriteAndRateSweep)
{
    // The address of the one device on the line.
    link().openAddressDialog();
    control<QLineEdit>(form->form2()->controls(), "Text1")->setText(QStringLiteral("9"));
    control<QPushButton>(form->form2()->controls(), "Command1")->click();
    ASSERT_TRUE(sim->waitForRequests(1));
    EXPECT_EQ(sim->address(), 9);
    EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), QStringLiteral("9"));

    // The device listens at 2400; the change to 19200 reaches it there, and again at
    // 19200 once it has switched.
    sim->clearRecords();
    sim->setDeviceRate(2400);
    link().openFactoryResetDialog();
    Form2 *dialog = form->form2();
    control<QCheckBox>(dialog->controls(), "Check1(1)")->click();
    setListIndex(control<QComboBox>(dialog->controls(), "Combo1"), 4);
    control<QPushButton>(dialog->controls(), "Command2(1)")->click();
    EXPECT_EQ(framesSeen(), (QList<QByteArray>{"5a5bff17a504", "5a5bff17a504"}));
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(btlTxt(), "4");
    // Both talk at 19200 now.
    ctl<QRadioButton>("Option2(1)")->setChecked(true);
    EXPECT_EQ(link().TestOK(), QString());
}

} // namespace
