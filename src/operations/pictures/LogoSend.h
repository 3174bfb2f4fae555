#pragma once

#include "port/PortAccess.h"

#include <QByteArray>
#include <functional>

// The port side of the logo and QR code panel.

// The picture download: opens the port, pauses 10 ms (the request was built in between)
// and 10 ms, writes the picture request with its queued addresses whole and drains,
// then the bitmap with its check byte whole and drains. The port stays open while
// `whileOpen` runs (the panel's "操作完成" note and the countdown's start), then it is
// closed. False, with nothing written and nothing run, when the port could not be
// opened (Open_Com has shown the serial error).
bool sendLogoPicture(PortAccess port, const QByteArray &request, const QByteArray &picBuf,
                     const std::function<void()> &whileOpen);

// The look request: opens the port, writes the 12-byte request and drains, then, when
// there are any, the queued addresses in a second write and drains again; closes the
// port. No reply is read. False when the port could not be opened (after the serial
// error), and nothing was written.
bool sendLogoLook(PortAccess port, const QByteArray &request, const QByteArray &queue);
