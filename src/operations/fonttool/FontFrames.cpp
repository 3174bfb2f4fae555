/*
 * Builds the font tool's frames from the shared address-frame and character-run builders, and
 * turns text typed in a box into glyph numbers. Box text goes through boxRounded and then a 32-bit
 * range check in glyphNumber; charRunStart narrows that result to starts whose 50-code run fits in
 * 16 bits. The download frames split a file into fixed 4096-byte blocks, each sent after its own
 * header.
 */
#include "operations/fonttool/FontFrames.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"

#include <limits>

QByteArray clearCharsFrame()
{
    // Addressed to 0xFF and carrying no payload.
    return addressFrame(0xFF, AddrCmd::Cmd_ClearChars);
}

QByteArray fontCharRunFrame(std::uint16_t n)
{
    // The character overlay test's frame, at position 0.
    return charRunFrame(0, n, kCharRunCodes);
}

std::optional<std::int32_t> glyphNumber(const QString &text)
{
    const auto rounded = boxRounded(text);
    // Checked as doubles before the cast, because converting an out-of-range double to int32 is
    // undefined; "2147483648" is refused here.
    if (!rounded || *rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        *rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(*rounded);
}

std::optional<std::uint16_t> charRunStart(const QString &text)
{
    const auto n = glyphNumber(text);
    // 65486 + 49 = 65535, the last 16-bit code, so "65487" fails, and so does "-1".
    if (!n || *n < 0 || *n > kLastCharRunStart)
        return std::nullopt;
    return std::uint16_t(*n);
}

QByteArray zkBlockHeader(std::uint8_t block)
{
    return addressFrame(0xFF, AddrCmd::Cmd_ZkBlock, QByteArray(1, char(block)));
}

QByteArray zkBlockData(const QByteArray &file, int block)
{
    // Converting to qsizetype first does block × 4096 in the wider type; QByteArray::mid returns
    // fewer bytes, or none, past the file's end.
    return file.mid(qsizetype(block) * kZkBlockBytes, kZkBlockBytes);
}
