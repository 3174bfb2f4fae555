#pragma once

#include <QStringList>

// Entries of the lists that start-up fills.

// Combo17: "原形", then "+1" to "+60".
QStringList enlargeItems();
// Combo15: "上移60" down to "上移1", "原形", then "下移1" to "下移60" (121 entries).
QStringList shiftItems();
// The screen fonts in the order of the two font lists: the names that begin with a
// character above "~" (Chinese names and the like), then the other names except those
// that begin with "@", then those (vertical-writing fonts); each group in the order of
// `families`.
QStringList fontListOrder(const QStringList &families);
