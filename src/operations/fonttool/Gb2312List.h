#pragma once

#include <QString>

// The characters of the GB2312 codes A1A1..F7FE in code order (87 rows of 94), each
// decoded through code page 936; codes it assigns no character decode to private-use
// characters, so a character's position is its slot in the 24 x 24 library.
QString Get_GB2312All();

// The library slot of the code with first byte `high` and second byte `low` (A1..FE).
constexpr int zk24Slot(int high, int low)
{
    return (high - 0xA1) * 94 + (low - 0xA1);
}
constexpr int kGb2312Count = 87 * 94; // 8178
