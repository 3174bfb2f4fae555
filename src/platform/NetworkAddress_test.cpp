#include "platform/ComPortPath.h"
#include "platform/NetworkAddress.h"

#include <gtest/gtest.h>

// What a network address is, asked by the port mapping, the port list and the serial
// control alike.

namespace {

TEST(NetworkAddress, OneRuleForEveryCaller)
{
    struct Case
    {
        const char *name;
        bool network;  // isNetworkAddress
        bool reached;  // parseNetworkAddress gives an address
        bool rfc2217;
        const char *host;
        int port;
    };
    const Case cases[] = {
        {"tcp://192.168.1.50:4001", true, true, false, "192.168.1.50", 4001},
        {"rfc2217://ts-01.example:2001", true, true, true, "ts-01.example", 2001},
        {"RFC2217://[fe80::1]:7000", true, true, true, "fe80::1", 7000},
        {"tcp://h:65535", true, true, false, "h", 65535},
        {"tcp://[::1]:4001", true, true, false, "::1", 4001},
        // An IPv6 address goes in brackets; a port is needed, and fits 16 bits.
        {"tcp://::1:4001", true, false, false, "", 0},
        {"tcp://host", true, false, false, "", 0},
        {"tcp://host:70000", true, false, false, "", 0},
        // Another scheme, or no usable address after it: a network name all the same,
        // which the serial control refuses as malformed.
        {"udp://host:4001", true, false, false, "", 0},
        {"x-serial+v1.2://host:4001", true, false, false, "", 0},
        {"tcp://host:0", true, false, false, "", 0},
        {"tcp://host:4001/", true, false, false, "", 0},
        // The address ends at the end of the text: nothing after the port, not a line end.
        {"tcp://host:4001\n", true, false, false, "", 0},
        {"tcp://host:4001\r\n", true, false, false, "", 0},
        {"tcp://host:4001 ", true, false, false, "", 0},
        // A scheme begins with a letter: these are device names.
        {"9p://host:4001", false, false, false, "", 0},
        {"+tcp://host:4001", false, false, false, "", 0},
        {"://host:4001", false, false, false, "", 0},
        {"tcp:/host:4001", false, false, false, "", 0},
        {"t_cp://host:4001", false, false, false, "", 0},
        {"tcp\xc3\xa9://host:4001", false, false, false, "", 0},
        {"/dev/ttyUSB0", false, false, false, "", 0},
        {"ttyUSB0", false, false, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(isNetworkAddress(name), c.network);
        const auto address = parseNetworkAddress(name);
        ASSERT_EQ(address.has_value(), c.reached);
        if (address) {
            EXPECT_EQ(address->rfc2217, c.rfc2217);
            EXPECT_EQ(address->host, QString::fromLatin1(c.host));
            EXPECT_EQ(address->port, c.port);
        }
        // The port mapping keeps a network address as it is and takes any other name
        // without a leading "/" in /dev.
        const QString device = deviceOfName(name);
        if (!hasControlCharacter(name) && !name.trimmed().isEmpty() && name == name.trimmed()) {
            const bool asIs = c.network || name.startsWith(QLatin1Char('/'));
            EXPECT_EQ(device, asIs ? name : QStringLiteral("/dev/") + name);
        }
    }
}

} // namespace
