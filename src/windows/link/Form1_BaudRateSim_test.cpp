#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "testing/SimDevice.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The baud change and the rate read-back against the simulated device on a
// pseudo-terminal, through the real serial backend, in real time.

namespace {

class RateSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        startUp(); // COM1 at 9600, the defaults of a first start
        timerTick(timer("Timer6"));
    }
    QByteArray btlTxt() const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/BTL.TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(RateSim, BaudChangeIsAcknowledgedAtBothRates)
{
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    // The device switched after its first 88 and sent the second only at 19200.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(framesSeen(), QList<QByteArray>{"5a5b90ffa55a0495"});
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(sim->replyBytes().size(), 2);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(btlTxt(), "4");
    EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(),
              QStringLiteral("5A 5B 90 FF A5 5A 04 95 "));
    EXPECT_FALSE(comm->PortOpen());

    // Both talk at the new rate now: the read-back finds the device there first.
    messages.clear();
    ctl<QPushButton>("Command24")->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：19200\r\n")));
}

TEST_F(RateSim, DeviceThatNeverAnswers)
{
    sim->addCommand(
        {SimDevice::Family::Test, 0x90, SimDevice::fixedParams(3), SimDevice::silent()});
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误1！")});
    EXPECT_EQ(sim->deviceRate(), 9600);
    EXPECT_EQ(comm->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(btlTxt(), "3");
}

TEST_F(RateSim, DeviceThatAnswersOnlyAtTheOldRate)
{
    // It acknowledges and switches, but says nothing more.
    sim->addCommand({SimDevice::Family::Test, 0x90, SimDevice::fixedParams(3),
                     [](SimDevice &, const SimDevice::Request &r) {
                         SimDevice::Response reply = SimDevice::answer(0x88);
                         const int rate = r.params.at(2) == 4 ? 19200 : 9600;
                         reply.then = [rate](SimDevice &device) { device.setDeviceRate(rate); };
                         return reply;
                     }});
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误2！")});
    // The PC talks at the new rate; the file keeps the old code for the next start.
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(btlTxt(), "3");
}

TEST_F(RateSim, ReadBackFindsTheDeviceAt19200)
{
    sim->setDeviceRate(19200);
    sim->setAddress(23);
    ctl<QPushButton>("Command24")->click();
    EXPECT_EQ(sim->requests().size(), 1) << "only the probe at the device's rate is heard";
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "波特率：19200\r\n\r\n地址码：23\r\n\r\n屏显格式：P16:9\r\n\r\n内/外频：外频")});
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
    EXPECT_EQ(btlTxt(), "4");
}

} // namespace
