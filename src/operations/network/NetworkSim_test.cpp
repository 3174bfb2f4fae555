/*
 * Runs the scan, the parameter read-out and the caption record against a simulated device on a
 * pseudo-terminal, through the real serial backend in real time. start(rate) sets up the device's
 * commands, maps port 1 to the pseudo-terminal and builds the link, and TearDown takes them apart
 * in reverse.
 */
#include "core/link/Commands.h"
#include "operations/network/CaptionRecords.h"
#include "operations/network/DeviceScan.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/SimDevice.h"

#include <gtest/gtest.h>
#include <memory>

// The scan, the read-out and the caption record against the simulated device on a
// pseudo-terminal, through the real serial backend, in real time.

namespace {

using S = SimDevice;

class NetworkSim : public ::testing::Test
{
protected:
    void start(int rate)
    {
        // The simulated device listens only at this rate, so the read-out must step down to it.
        sim = std::make_unique<SimDevice>(rate);
        ASSERT_TRUE(sim->isRunning()) << sim->error().toStdString();
        sim->setAddress(2);
        // Presence check and address read: the device's own address; version 21.
        const auto ownAddress = [](S &device, const S::Request &request) {
            // 0xFF is accepted as well as the device's own address, because the read-out's address
            // request goes to FF.
            if (request.target != device.address() && request.target != 0xFF)
                return S::Response{};
            return S::answer(device.address());
        };
        sim->addCommand({S::Family::Address, AddrCmd::Cmd_Ping, S::fixedParams(2), ownAddress});
        sim->addCommand({S::Family::Address, AddrCmd::Cmd_ReadDzM, S::fixedParams(2), ownAddress});
        sim->addCommand(
            {S::Family::Address, AddrCmd::Cmd_ReadVer, S::fixedParams(2), S::answers(0x21)});
        // The current caption: head and body written in one go.
        sim->addCommand({S::Family::Address, AddrCmd::Cmd_ReadZm, S::fixedParams(1),
                         [](S &, const S::Request &) {
                             // The reply is sent as one piece, head and body together, so the
                             // record is read from a single burst.
                             return S::answer(QByteArray::fromHex("000200D6D0") +
                                              QByteArray(kZmCsBlockSize, char(1)));
                         }});
        // The environment variable names the pseudo-terminal as port 1, and setCommPort(1) opens
        // it after that.
        qputenv("TEMVANE_COM1", sim->slavePath().toLocal8Bit());
        comm = std::make_unique<QtSerialControl>();
        ASSERT_EQ(comm->setCommPort(1), ComError::None);
        link = std::make_unique<ComLink>(*comm);
    }
    void TearDown() override
    {
        // The link holds a reference to comm and comm uses the device's terminal, so they are
        // released link first, then comm, then the device.
        link.reset();
        comm.reset();
        sim.reset();
        qunsetenv("TEMVANE_COM1");
    }

    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<QtSerialControl> comm;
    std::unique_ptr<ComLink> link;
};

TEST_F(NetworkSim, ScanFindsTheDeviceAtItsAddress)
{
    start(9600);
    const auto result = scanDevices(PortAccess(*link), QByteArray::fromHex("010203"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->connectedList, QStringLiteral("[2]、"));
    EXPECT_EQ(result->unconnectedList, QStringLiteral("[1]、[3]、"));
    // Each of the three presence checks is recorded, whether or not it was answered.
    EXPECT_EQ(sim->requests().size(), 3);
}

TEST_F(NetworkSim, ReadOutFindsTheDeviceAtItsRate)
{
    start(38400);
    const ReadOutResult result = readDeviceParams(PortAccess(*link));
    ASSERT_TRUE(result.found.has_value());
    // The codes count up from 1200 as 0: 2400 is 1, 4800 is 2, 9600 is 3, 19200 is 4, and 38400 is
    // 5.
    EXPECT_EQ(result.found->code, 5);
    EXPECT_EQ(result.found->address, 2);
    EXPECT_EQ(result.found->version, 0x21);
    EXPECT_EQ(comm->Settings(), QStringLiteral("38400,N,8,1"));
}

TEST_F(NetworkSim, CaptionRecordInOneBurst)
{
    start(9600);
    const ZmInfoReply reply = readZmInfo(PortAccess(*link), 2);
    ASSERT_EQ(reply.outcome, ZmInfoReply::Ok);
    EXPECT_EQ(reply.body.size(), 2 + kZmCsBlockSize);
    EXPECT_TRUE(zmInfoReport(QStringLiteral("2"), reply.head, reply.body)
                    .contains(QStringLiteral("滚动信息：中\r\n")));
}

} // namespace
