#include "operations/pictures/DotBitmap.h"

#include <limits>
#include <vector>

namespace {

// A pixel as the thresholds compare it: blue << 16 | green << 8 | red.
inline qint32 bgr(QRgb p)
{
    return qint32((p & 0xFF) << 16 | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

} // namespace

QByteArray Make_DotBitmap(const PictureBox &box, int W, int H, qint32 threshold)
{
    W = qMax(W, 0);
    H = qMax(H, 0);
    const qint64 n = qint64(W) * H / 8;
    if (n >= std::numeric_limits<int>::max() / 2)
        return {};
    QByteArray buf(qsizetype(n) + 1, '\0');
    auto *out = reinterpret_cast<std::uint8_t *>(buf.data());

    // The pixel column of every sampled position, once: -1 for positions outside.
    std::vector<int> columns(static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x)
        columns[std::size_t(x)] = box.pixelColumn(x);
    // A position outside the picture reads -1, which is below any threshold above -1.
    const bool outsideIsDot = -1 < threshold;

    const QImage &image = box.image();
    qsizetype index = 0;
    unsigned acc = 0;
    int count = 0; // runs on from one row to the next
    for (int y = 0; y < H; ++y) {
        const QRgb *line =
            y < image.height() ? reinterpret_cast<const QRgb *>(image.constScanLine(y)) : nullptr;
        for (int x = 0; x < W; ++x) {
            const int column = columns[std::size_t(x)];
            const bool dot = line && column >= 0 ? bgr(line[column]) < threshold : outsideIsDot;
            acc = acc << 1 | unsigned(dot);
            if (++count == 8) {
                out[index++] = std::uint8_t(acc);
                acc = 0;
                count = 0;
            }
        }
    }
    out[n] = bitmapXor(buf.left(qsizetype(n)));
    return buf;
}

std::uint8_t bitmapXor(const QByteArray &bitmap)
{
    std::uint8_t x = 0;
    for (const char c : bitmap)
        x ^= std::uint8_t(c);
    return x;
}

ByteBits Ls2_8(std::uint8_t Byt)
{
    ByteBits bits{};
    for (int k = 0; k < 8; ++k)
        bits[std::size_t(k)] = (Byt >> k) & 1;
    return bits;
}
