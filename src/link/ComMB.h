#pragma once

#include <QString>

// Judges a one-byte status reply: "88" is done and shows nothing; "77", "99", "55",
// no reply or anything else show their message (OK only, no icon, empty title).
bool ComMB(const QString &str);
