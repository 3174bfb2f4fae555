/*
 * Lists every two-byte code from A1A1 to F7FE, row by row, and decodes the whole byte string at
 * once through decodeCp936.
 */
#include "operations/fonttool/Gb2312List.h"

#include "platform/TextFile.h"

QString Get_GB2312All()
{
    QByteArray codes;
    // 87 first bytes × 94 second bytes × 2 bytes per code.
    codes.reserve(kGb2312Count * 2);
    for (int high = 0xA1; high <= 0xF7; ++high)
        for (int low = 0xA1; low <= 0xFE; ++low) {
            codes.append(char(high));
            codes.append(char(low));
        }
    return decodeCp936(codes);
}
