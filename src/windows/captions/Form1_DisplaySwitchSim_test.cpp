#include "core/link/Commands.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The display switches end to end: the real serial backend on a pseudo-terminal, and
// the simulated device reading the frames as a device cuts them from the line.

namespace {

// A frame whose parameters end with a count byte at `countAt` (after the head) and
// that many queued addresses.
SimDevice::ParamCount countedQueue(int countAt)
{
    return [countAt](const QByteArray &frame, int head) {
        if (frame.size() <= head + countAt)
            return SimDevice::NeedMore;
        return countAt + 1 + std::uint8_t(frame.at(head + countAt));
    };
}

class DisplaySwitchSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The device takes these frames in silence.
        sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_DisplaySwitch, countedQueue(2),
                         SimDevice::silent()});
        sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_ZmOnOff, countedQueue(1),
                         SimDevice::silent()});
        sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_DevCtl, countedQueue(1),
                         SimDevice::silent()});
        ctl<QRadioButton>("Option2(0)")->setChecked(true); // broadcast, as the window starts
    }
};

TEST_F(DisplaySwitchSim, BroadcastFrames)
{
    setListIndex(ctl<QComboBox>("Combo20"), 13);
    form->captions().Set_DisplaySwitch(12);
    form->captions().Fs_ZmOnOff(0);
    form->captions().Reset();
    EXPECT_EQ(framesSeen(4), (QList<QByteArray>{"5a5bff13000400", "5a5bff13000c00", "5a5bff190000",
                                                "5a5bff150500"}));
    ASSERT_TRUE(sim->waitForCloses(4));
    EXPECT_FALSE(sim->portOpenByProgram());
    EXPECT_EQ(sim->droppedBytes(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The head and the queue that follows it make one whole frame on the line.
TEST_F(DisplaySwitchSim, QueueFollowsItsHead)
{
    queueOf({"3", "12"});
    setListIndex(ctl<QComboBox>("Combo20"), 7);
    form->captions().Reset();
    EXPECT_EQ(framesSeen(2), (QList<QByteArray>{"5a5bff13010702030c", "5a5bff150502030c"}));
    EXPECT_EQ(sim->droppedBytes(), 0);
}

} // namespace
