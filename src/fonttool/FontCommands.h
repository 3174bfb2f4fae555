#pragma once

#include <QByteArray>
#include <QString>

class ComLink;

// The font tool's device commands over the transport; each opens the port, writes its
// frame whole, drains it, awaits the answer, reports to the operator and closes the
// port. A port that does not open ends the command after the transport's message.

// Writes a character test frame and waits 1000 ms for 88; anything else (no answer
// included) shows "通信错误！". True for 88.
bool sendCharFrame(ComLink &link, const QByteArray &frame);

// "清字符显示": the clear frame.
bool clearCharDisplay(ComLink &link);

// "发送字符": the run of 50 codes from the glyph number in the box. A box that holds no
// whole number from 0 to 65486 is refused with "输入的参数非法！" and nothing is sent.
bool sendCharRun(ComLink &link, const QString &text3);

enum class ZkDownloadResult {
    Done,       // every block taken; "下载完成" shown
    TooShort,   // the file holds fewer than 51 blocks; refused before the port opens
    NoPort,     // the port did not open (the transport showed why)
    NotTaken,   // a block was not answered 55; "返回错误2  " and its number shown
    PortFailed, // the port failed on the way (an adapter pulled out): its error shown
};

// "下载字库": passes the first 51 blocks of the font library file to all devices. Each
// block's header and then its data are written and drained, then its 55 is awaited
// within 5500 ms, then a 20 ms pause; pending events (no user input) run before the
// port opens and before each block. The first block answered otherwise ends the
// download: the port is closed and nothing more is sent. `failedBlock` receives its
// number. A port that fails on the way ends it at once the same way, with the port's
// error for its message.
ZkDownloadResult downloadZkFile(ComLink &link, const QByteArray &zkFileBuf,
                                int *failedBlock = nullptr);

// The refusal of a file too short for a download.
extern const char kZkFileTooShort[];
