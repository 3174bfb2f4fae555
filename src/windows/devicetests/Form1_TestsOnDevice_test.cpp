#include "testing/SimDevice.h"

#include "core/link/Commands.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

// The test functions end to end: the window on the real serial backend, COM1 on the
// pseudo-terminal of a simulated device, the operator's clicks and the messages shown.

namespace {

QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(hexText);
}

class TestsOnDevice : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        startUp();
    }
    QString echo() const { return ctl<QPlainTextEdit>("Text32")->toPlainText(); }
};

TEST_F(TestsOnDevice, ClockWriteThenDateRead)
{
    const QDateTime before = QDateTime::currentDateTime();
    ctl<QPushButton>("Command33")->click();

    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("时钟设置成功")});
    const auto requests = sim->requests();
    ASSERT_EQ(requests.size(), 1);
    const SimDevice::Request &write = requests[0];
    EXPECT_EQ(write.cmd, TestCmd::Cmd_SetClock);
    EXPECT_EQ(write.target, 0xFF);
    EXPECT_TRUE(write.checksumOk);
    ASSERT_EQ(write.params.size(), 7);
    EXPECT_EQ(std::uint8_t(write.params[3]), before.date().dayOfWeek());
    EXPECT_EQ(echo(), QString::fromLatin1(write.bytes.toHex(' ').toUpper() + ' '));
    EXPECT_TRUE(sim->waitForCloses(1));
    EXPECT_FALSE(comm->PortOpen());

    // The device shows back the date it was given: 20, year, month, day, weekday.
    messages.clear();
    ctl<QPushButton>("Command35")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("读出日期"));
    EXPECT_EQ(messages.shown[0].text,
              QString::fromLatin1(("20" + write.params.left(4).toHex()).toUpper()));
}

TEST_F(TestsOnDevice, ClockWriteRefused)
{
    sim->setFaults({.wrongByte = 0x77});
    ctl<QPushButton>("Command33")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("时钟设置失败"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
}

TEST_F(TestsOnDevice, ClearScreen)
{
    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(requestsSeen(), QList<QByteArray>{bytes("5A5B60FF9E")});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("88"));
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 60 FF 9E "));

    // Point-cast, and a device that says nothing.
    ctl<QRadioButton>("Option6(1)")->click();
    sim->setFaults({.noReply = true});
    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(requestsSeen().value(1), bytes("5A5B600300010261"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 60 03 00 01 02 61 "));
    EXPECT_TRUE(sim->waitForCloses(2));
}

TEST_F(TestsOnDevice, ProductNumberThatComesInOnePiece)
{
    // The device writes its length byte and its text at once; the line hands both over
    // together.
    ctl<QPushButton>("Command40")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("TMV-2021-0001")});
    EXPECT_EQ(requestsSeen(), QList<QByteArray>{bytes("5A5B93FF6D")});
}

TEST_F(TestsOnDevice, TestMenuItemsAndReadOuts)
{
    // 24x24 characters, then a line beyond the screen, which the device refuses.
    ctl<QTextEdit>("RichTextBox3")->setPlainText(QStringLiteral("中A"));
    ctl<QRadioButton>("Option4(0)")->click();
    ctl<QPushButton>("Command42")->click();
    EXPECT_EQ(requestsSeen().value(0), bytes("5A5B63FF00000076D6D0A3C18F"));
    EXPECT_TRUE(messages.shown.isEmpty());

    ctl<QRadioButton>("Option4(13)")->click();
    ctl<QLineEdit>("Text36")->setText(QStringLiteral("2000"));
    ctl<QPushButton>("Command42")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据或参数错误！")});

    // The address write; the device takes the new address.
    messages.clear();
    ctl<QRadioButton>("Option4(8)")->click();
    ctl<QLineEdit>("Text28")->setText(QStringLiteral("17"));
    ctl<QPushButton>("Command42")->click();
    EXPECT_EQ(messages.shown.size(), 1) << "only the question";
    EXPECT_EQ(sim->address(), 17);

    // The diagnostic block.
    messages.clear();
    QTest::mouseClick(ctl<QLabel>("Label52"), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text.size(), 86);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("000102")));
}

} // namespace
