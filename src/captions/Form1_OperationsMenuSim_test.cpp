#include "testing/DeviceFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The operations menu and the scroll parameters end to end: the real serial backend
// on a pseudo-terminal, the simulated device cutting the frames from the line.

namespace {

class CaptionsSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        form->link().Option2[0]->setChecked(true); // broadcast, as the window starts
    }
};

TEST_F(CaptionsSim, DisplaySwitchItem)
{
    form->captions().Label2_Click(17); // "⒙ 关滚动及其间歇功能"
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5bff13000900"});
    ASSERT_TRUE(sim->waitForCloses(1, 2000));
    EXPECT_EQ(sim->droppedBytes(), 0);
    EXPECT_EQ(form->Label19->text(), QStringLiteral(" 最后一次操作 →  关滚动及其间歇功能"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Header and block make one frame for the device; the verify then asks the one address
// whether it arrived, and the device's 00 leaves nothing to report.
TEST_F(CaptionsSim, ScrollParametersWithVerify)
{
    sim->setAddress(7);
    form->link().Option2[1]->setChecked(true);
    form->link().Text1->setText(QStringLiteral("7"));
    form->link().Check1->setChecked(true);
    form->tests().Text16->setText(QStringLiteral("85"));
    form->pictures().Combo7[0]->setCurrentIndex(2); // as start-up leaves it
    const int indexes[] = {0, 0, 0, 0, 8, 0, -1, -1};
    for (int k = 1; k <= 8; ++k)
        form->captions().Combo7[std::size_t(k)]->setCurrentIndex(indexes[k - 1]);
    form->captions().Text17->setText(QStringLiteral("30"));

    form->captions().Command45_Click();
    const QList<QByteArray> frames = framesSeen(1);
    ASSERT_FALSE(frames.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(frames[0], "5a5b072000"
                         "0400550000000008000001001e46");
    // Whatever follows is the status request to the address.
    for (int i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], "5a5b07d2");
    EXPECT_EQ(sim->droppedBytes(), 0);
    EXPECT_FALSE(sim->portOpenByProgram());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(readSavefile("GDCS.txt"), "0200550000000008000000");
}

} // namespace
