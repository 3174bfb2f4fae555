#pragma once

#include "platform/Outcome.h"
#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>

class ComLink;

// The font tool's device commands over the transport. A character command runs on the
// port its window has opened; the window shows what it reports before the port closes.
// The download opens the port itself and closes it before it reports.

// Writes a character test frame whole, drains it and waits 1000 ms for 88; anything
// else (no answer included) is "通信错误！" (OK only, no icon, empty title). Done for 88.
Outcome sendCharFrame(ComLink &link, const QByteArray &frame);

enum class ZkDownloadResult {
    Done,       // every block taken; "下载完成"
    TooShort,   // the file holds fewer than 51 blocks; refused before the port opens
    NoPort,     // the port did not open (the transport showed why)
    NotTaken,   // a block was not answered 55; "返回错误2  " and its number
    PortFailed, // the port failed on the way (an adapter pulled out); the transport showed why
};

// What a download did: how it ended, the first block not taken (NotTaken), and the
// boxes its window shows.
struct ZkDownload
{
    ZkDownloadResult result = ZkDownloadResult::NoPort;
    int failedBlock = -1;
    Outcome outcome;
};

// "下载字库": passes the first 51 blocks of the font library file to all devices. Each
// block's header and then its data are written and drained, then its 55 is awaited
// within 5500 ms, then a 20 ms pause; pending events (no user input) run before the
// port opens and before each block. The first block answered otherwise ends the
// download: the port is closed and nothing more is sent. A port that fails on the way
// ends it at once the same way; the port's error is shown as every error of the port is,
// through the transport, and the outcome holds no box of its own.
ZkDownload downloadZkFile(PortAccess port, const QByteArray &zkFileBuf);

// The refusal of a file too short for a download.
extern const char kZkFileTooShort[];
