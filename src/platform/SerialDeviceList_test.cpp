#include "platform/SerialDeviceList.h"
#include "testing/FakeSerialDevices.h"
#include "testing/LargeFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <system_error>
#include <thread>

namespace {

// With no thread to be had (the address space too small for a thread's stack), the
// devices present are read on the caller's own thread: the port list still shows them.
TEST(SerialDeviceList, ReadOnTheCallersThreadWhenNoThreadCanBeMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readWithoutAThread = [] {
        FakeSerialDevices present;
        present.devices = {FakeSerialDevices::ftdiAdapter(QStringLiteral("A10K1ABC"),
                                                          QStringLiteral("/dev/ttyUSB0"))};
        if (!limitAddressSpace(qint64(1) << 20))
            std::_Exit(2);
        try {
            std::thread([] {}).join();
            std::_Exit(3); // a thread could still be made: nothing shown here
        } catch (const std::system_error &) {
        }
        const QList<SerialDevice> devices = readPresentDevices().get();
        std::_Exit(devices.size() == 1 && devices[0].systemPath == QLatin1String("/dev/ttyUSB0") &&
                           present.reads == 1
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(readWithoutAThread(), ::testing::ExitedWithCode(0), "");
}

} // namespace
