#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Request frames are pure functions: bytes in, bytes out.

// XOR of bytes [from, to] of the array (inclusive).
std::uint8_t xorOf(const QByteArray &bytes, int from, int to);

// Test frame (command first): 5A 5B, command, target, parameters, XOR of every
// preceding byte. With DbMode 0 the target is FF (all devices); with DbMode 1 it is
// 03 followed by the fixed addresses 00 01 02.
QByteArray testFrame(std::uint8_t cmd, std::uint8_t dbMode, const QByteArray &params = {});

// Address-first frame head: 5A 5B, target address, command, parameters. Checksums,
// counts and queues differ per command; the caller appends them.
QByteArray addressFrame(std::uint8_t address, std::uint8_t cmd, const QByteArray &params = {});

// The reply string: two upper-case hexadecimal digits per byte, no separators ("88").
QString hexString(const QByteArray &bytes);

// The sent-data echo: two upper-case digits and one blank per byte ("5A 5B 60 FF 9E ").
QString echoString(const QByteArray &bytes);

// A 16-bit value on the wire: high byte first.
QByteArray be16(std::uint16_t value);

// Whether a reply string is the one-byte reply `code` (Reply::Reply_OK is "88").
bool isReply(const QString &reply, std::uint8_t code);
