#pragma once

#include <QString>
#include <optional>

// A port whose device is a network address, as Ethernet-to-serial servers offer:
//   tcp://HOST:PORT      the bytes as they are, over TCP (the server in raw TCP mode);
//   rfc2217://HOST:PORT  Telnet with the Com Port Control Option (RFC 2217): the rate,
//                        data bits, parity and stop bits go to the server's serial side,
//                        and clearing the input queue purges the server's too.
// HOST is a name or an address, an IPv6 address in brackets ("tcp://[::1]:4001").
struct NetworkAddress
{
    bool rfc2217 = false;
    QString host; // without the brackets
    int port = 0;
};

// Whether a device name is a network address: it begins with a scheme and "://", the
// scheme a letter followed by letters, digits, "+", "-" or "." ("tcp://", "rfc2217://").
// Such a name is never a device path. This is the one rule for it: the port mapping,
// the port list and the serial control all ask here.
bool isNetworkAddress(const QString &name);

// The address a network device name gives, when it is one the serial control reaches
// (scheme tcp or rfc2217, any case; a port from 1 to 65535; the whole text, nothing
// after the port, not even a line end). Nothing for any other name.
std::optional<NetworkAddress> parseNetworkAddress(const QString &device);
