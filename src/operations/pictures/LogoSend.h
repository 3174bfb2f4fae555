#pragma once

#include <QByteArray>

class ComLink;

// The port side of the logo and QR code panel.

// The picture download's writes: opens the port (then 10 ms; the request was built in
// between; 10 ms), writes the picture request with its queued addresses whole and
// drains, then writes the bitmap with its check byte whole and drains. The port stays
// open for the caller's "操作完成" note; the caller closes it. False, with nothing
// written, when the port could not be opened (Open_Com has shown the serial error).
bool sendLogoPicture(ComLink &link, const QByteArray &request, const QByteArray &picBuf);

// The look request: opens the port, writes the 12-byte request and drains, then, when
// there are any, the queued addresses in a second write and drains again; closes the
// port. No reply is read. False when the port could not be opened (after the serial
// error), and nothing was written.
bool sendLogoLook(ComLink &link, const QByteArray &request, const QByteArray &queue);
