#pragma once

#include <QString>

// Judges a one-byte status reply: "88" is done and shows nothing; "77", "99", "55",
// no reply or anything else show their message (OK only, no icon, empty title).
bool ComMB(const QString &str);

// The message ComMB shows for a reply; empty for "88".
QString comReplyMessage(const QString &str);
