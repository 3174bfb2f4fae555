#include "platform/NetworkLine.h"

#include <gtest/gtest.h>

// The network forms of a port's device; the line itself is tested against ser2net
// (testing/NetworkPorts_test.cpp).

namespace {

TEST(NetworkAddress, Forms)
{
    struct Case
    {
        const char *device;
        bool network;
        bool parsed;
        bool rfc2217;
        const char *host;
        int port;
    };
    const Case cases[] = {
        {"tcp://192.168.1.50:4001", true, true, false, "192.168.1.50", 4001},
        {"rfc2217://ts-01.example:2001", true, true, true, "ts-01.example", 2001},
        {"RFC2217://[fe80::1]:7000", true, true, true, "fe80::1", 7000},
        {"tcp://[::1]:4001", true, true, false, "::1", 4001},
        {"tcp://::1:4001", true, false, false, "", 0},
        {"tcp://host", true, false, false, "", 0},
        {"tcp://host:70000", true, false, false, "", 0},
        {"udp://host:4001", true, false, false, "", 0},
        {"/dev/ttyUSB0", false, false, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        const QString device = QString::fromLatin1(c.device);
        EXPECT_EQ(isNetworkAddress(device), c.network);
        const auto address = parseNetworkAddress(device);
        ASSERT_EQ(address.has_value(), c.parsed);
        if (address) {
            EXPECT_EQ(address->rfc2217, c.rfc2217);
            EXPECT_EQ(address->host, QString::fromLatin1(c.host));
            EXPECT_EQ(address->port, c.port);
        }
    }
}

} // namespace
