#pragma once

#include "port/PortAccess.h"

#include <QByteArray>

class PortSession;

// The port side of the logo and QR code panel.

// The picture download's writes, on the port the caller's guard has opened: 10 ms (the
// request was built in between), 10 ms, the picture request with its queued addresses
// written whole and drained, then the bitmap with its check byte written whole and
// drained. The port stays open for the caller's "操作完成" note; the caller's guard
// closes it. False, with nothing written, when the port could not be opened (Open_Com
// has shown the serial error).
bool sendLogoPicture(PortSession &port, const QByteArray &request, const QByteArray &picBuf);

// The look request: opens the port, writes the 12-byte request and drains, then, when
// there are any, the queued addresses in a second write and drains again; closes the
// port. No reply is read. False when the port could not be opened (after the serial
// error), and nothing was written.
bool sendLogoLook(PortAccess port, const QByteArray &request, const QByteArray &queue);
