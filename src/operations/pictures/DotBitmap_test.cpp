/*
 * Tests the path from a picture to device bytes. Boxes read into dot bitmaps by comparing each
 * position's blue-green-red value with a threshold, and are packed eight pixels a byte with an XOR
 * check byte. The tests also cover stretched sampling, the bit split, the fit arithmetic, and
 * loading picture files in normal, QR and four-fifths modes. Further tests check the failure
 * messages and white box, the file filter, and the order of the size limits. Boxes are built in
 * memory with rowOf, or from files saved into a temporary directory by the PictureFiles fixture.
 */
#include "operations/pictures/DotBitmap.h"
#include "operations/pictures/PictureFile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A box of one row, a pixel per colour.
PictureBox rowOf(const QList<QRgb> &colours)
{
    PictureBox box;
    box.setSize(int(colours.size()), 1);
    for (int x = 0; x < colours.size(); ++x)
        box.image().setPixel(x, 0, colours[x]);
    return box;
}

TEST(DotBitmap, ColourThresholdTable)
{
    struct Row
    {
        const char *name;
        QRgb colour;
        qint32 point; // blue << 16 | green << 8 | red
        bool dot;     // below D96000
    };
    // Point swaps red and blue. Pure red reads 0x0000FF and is a dot, while pure blue reads
    // 0xFF0000 and is not. Grey 216 (D8D8D8) lies under D96000 and grey 217 (D9D9D9) does not.
    const QList<Row> rows = {
        {"white", qRgb(255, 255, 255), 0xFFFFFF, false},
        {"black", qRgb(0, 0, 0), 0x000000, true},
        {"grey 216", qRgb(216, 216, 216), 0xD8D8D8, true},
        {"grey 217", qRgb(217, 217, 217), 0xD9D9D9, false},
        {"pure red", qRgb(255, 0, 0), 0x0000FF, true},
        {"pure blue", qRgb(0, 0, 255), 0xFF0000, false},
        {"yellow", qRgb(255, 255, 0), 0x00FFFF, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Eight equal pixels make one byte: FF for a dot, 00 for none.
        const PictureBox box = rowOf(QList<QRgb>(8, row.colour));
        EXPECT_EQ(box.Point(3, 0), row.point);
        // Eight pixels give one bitmap byte, and its check byte equals it because the XOR of a
        // single byte is itself.
        const QByteArray buf = Make_DotBitmap(box, 8, 1, 0xD96000);
        EXPECT_EQ(buf, row.dot ? hex("FFFF") : hex("0000"));
    }
}

TEST(DotBitmap, PackingAndCheckByte)
{
    const auto filled = [](int w, int h, QRgb colour) {
        PictureBox box;
        box.setSize(w, h);
        box.image().fill(colour);
        return box;
    };
    // All white gives four 00 bytes and check 00; all black gives FFFFFFFF and check 00, since
    // four FF bytes XOR to zero.
    EXPECT_EQ(Make_DotBitmap(filled(16, 2, qRgb(255, 255, 255)), 16, 2, 0xD96000),
              hex("0000000000"));
    EXPECT_EQ(Make_DotBitmap(filled(16, 2, qRgb(0, 0, 0)), 16, 2, 0xD96000), hex("FFFFFFFF00"));

    PictureBox firstColumn = filled(16, 2, qRgb(255, 255, 255));
    firstColumn.image().setPixel(0, 0, qRgb(0, 0, 0));
    firstColumn.image().setPixel(0, 1, qRgb(0, 0, 0));
    // A black first column sets bit 7 of each row's first byte: 80 00 80 00, check 80 ^ 80 = 00.
    EXPECT_EQ(Make_DotBitmap(firstColumn, 16, 2, 0xD96000), hex("8000800000"));

    // Leftmost pixel in bit 7; the last byte is the XOR of all others.
    const QRgb w = qRgb(255, 255, 255), b = qRgb(0, 0, 0);
    const PictureBox mixed = rowOf({b, w, b, w, w, b, b, w, w, w, w, w, w, w, w, b});
    // b w b w w b b w packs to 1010 0110 = A6, seven whites then a black to 01, and A6 ^ 01 = A7.
    EXPECT_EQ(Make_DotBitmap(mixed, 16, 1, 0xD96000), hex("A601A7"));
    EXPECT_EQ(bitmapXor(hex("A601")), 0xA7);
}

TEST(DotBitmap, PositionsOutsideTheBoxReadMinusOne)
{
    PictureBox box;
    box.setSize(4, 1);
    EXPECT_EQ(box.Point(4, 0), -1);
    EXPECT_EQ(box.Point(0, 1), -1);
    EXPECT_EQ(box.Point(-1, 0), -1);
    // -1 is below any positive threshold: the four columns beyond the box are dots.
    EXPECT_EQ(Make_DotBitmap(box, 8, 1, 0xD96000), hex("0F0F"));
}

TEST(DotBitmap, StretchedSamplingReadsFloorOfTheScaledColumn)
{
    // 100 pixels, each column's red value its index: sampled 112 wide.
    PictureBox box;
    box.setSize(100, 1);
    for (int x = 0; x < 100; ++x)
        box.image().setPixel(x, 0, qRgb(x, 0, 0));
    // 100 is not a multiple of 16, so the scale becomes 112; column x reads pixel x × 100 / 112
    // rounded down, so x = 111 reads pixel 99.
    EXPECT_EQ(stretchScaleWidth(box, 16), 112);
    EXPECT_EQ(box.ScaleWidth(), 112.0);
    for (int x = 0; x < 112; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(box.Point(x, 0), x * 100 / 112);
    }
    EXPECT_EQ(box.Point(112, 0), -1);

    // A width that is a multiple already keeps its pixel scale.
    PictureBox even;
    // 208 is 13 × 16, so the scale is left at the pixel width.
    even.setSize(208, 1);
    EXPECT_EQ(stretchScaleWidth(even, 16), 208);
    EXPECT_EQ(even.ScaleWidth(), 208.0);
}

TEST(DotBitmap, Ls2_8SplitsABitPerElement)
{
    const ByteBits bits = Ls2_8(0xA5);
    const ByteBits expected{true, false, true, false, false, true, false, true};
    EXPECT_EQ(bits, expected); // elements 7, 5, 2 and 0
    EXPECT_EQ(Ls2_8(0x00), ByteBits{});
}

TEST(PictureFit, FitTable)
{
    struct Row
    {
        int w0, h0, limit, cap;
        double w;
        int h;
        int boxWidth; // normal mode: w rounded, raised to a multiple of 8
    };
    // For 800×600 under limit 550, h = 550 and w = 733.3…, rounded to 733 and raised to 736.
    // 2048×512 meets the 1024 cap first, giving 512 / 2 = 256 rows. 100×50 is not enlarged and
    // only pads to 104.
    const QList<Row> rows = {
        {800, 600, 550, 1024, 800.0 / 600 * 550, 550, 736},
        {2048, 512, 550, 1024, 1024, 256, 1024},
        {100, 50, 550, 1024, 100, 50, 104},
        {1024, 550, 550, 1024, 1024, 550, 1024}, // at both limits: its own size
        {1760, 900, 450, 880, 880, 450, 880},
        {2048, 5, 550, 1024, 1024, 2, 1024}, // 2.5 rows: half to even
        {2048, 7, 550, 1024, 1024, 4, 1024}, // 3.5 rows
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(r.w0).arg(r.h0).toStdString());
        const PicFit fit = fitPicture(r.w0, r.h0, r.limit, r.cap);
        EXPECT_DOUBLE_EQ(fit.w, r.w);
        EXPECT_EQ(fit.h, r.h);
        // std::nearbyint under the default rounding mode rounds halves to even, matching how the
        // fit rounds heights.
        EXPECT_EQ(roundUpTo(int(std::nearbyint(fit.w)), 8), r.boxWidth);
    }
}

class PictureFiles : public ::testing::Test
{
protected:
    // A fresh directory per test, removed with the fixture, so saved pictures never leak between
    // tests.
    QTemporaryDir dir;

    // Saves a picture of one colour; the format comes from `format`, not the name.
    QString picture(const QString &name, int w, int h, QRgb colour, const char *format = "BMP")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(PictureFiles, NormalModePadsToEightWithWhite)
{
    // Bitmap data under a .jpg name, as the program saves its own pictures.
    const QString path = picture(QStringLiteral("small.jpg"), 100, 50, qRgb(0, 0, 0));
    PictureBox box;
    const PicLoad load = Load_PicFit(box, 550, path, false);
    ASSERT_TRUE(load.ok) << load.message.toStdString();
    // 100 × 50 is under both the cap and the limit, so the box is 100 raised to 104 wide, columns
    // 100 to 103 white.
    EXPECT_EQ(box.width(), 104);
    EXPECT_EQ(box.height(), 50);
    EXPECT_EQ(box.Point(99, 25), 0);
    EXPECT_EQ(box.Point(100, 25), 0xFFFFFF);
    // 104 / 8 = 13 bytes a row × 50 rows = 650, plus the check byte makes 651. Each row is twelve
    // FF then F0, with the four white columns as the low zero bits.
    const QByteArray buf = Make_DotBitmap(box, 104, 50, 0xD96000);
    ASSERT_EQ(buf.size(), 651);
    EXPECT_EQ(buf.mid(0, 13), hex("FFFFFFFFFFFFFFFFFFFFFFFFF0"));
    EXPECT_EQ(quint8(buf[650]), 0x00); // 50 equal rows: an even count
}

TEST_F(PictureFiles, QrModeLeavesEightRowsAboveAndBelow)
{
    const QString path = picture(QStringLiteral("qr.png"), 96, 96, qRgb(0, 0, 0), "PNG");
    EXPECT_TRUE(isQrMode(1, 6));
    EXPECT_FALSE(isQrMode(1, 5));
    EXPECT_FALSE(isQrMode(0, 6));
    PictureBox box;
    // 96×96 under limit 96 keeps its size; QR mode adds 16 rows, the picture filling rows 8 to 103
    // and white above and below.
    ASSERT_TRUE(Load_PicFit(box, 96, path, true).ok);
    EXPECT_EQ(box.width(), 96);
    EXPECT_EQ(box.height(), 112);
    EXPECT_EQ(box.Point(50, 7), 0xFFFFFF);
    EXPECT_EQ(box.Point(50, 8), 0);
    EXPECT_EQ(box.Point(50, 103), 0);
    EXPECT_EQ(box.Point(50, 104), 0xFFFFFF);
}

TEST_F(PictureFiles, FourFifthsBoxForTheReadBack)
{
    const QString path = picture(QStringLiteral("wide.bmp"), 1760, 900, qRgb(0, 0, 0));
    PictureBox box;
    const PicLoad load = Load_PicFit880(box, 450, path);
    ASSERT_TRUE(load.ok);
    // Both the 880 cap and the 450 limit give 880×450. The box is four fifths of 880, that is 704
    // wide, so 176 picture columns fall beyond it.
    EXPECT_EQ(load.fit.w, 880);
    EXPECT_EQ(load.fit.h, 450);
    EXPECT_EQ(box.width(), 704);
    EXPECT_EQ(box.height(), 450);
    EXPECT_EQ(box.Point(703, 449), 0);

    const QString target = dir.filePath(QStringLiteral("copy.jpg"));
    // Save_ScaledPic reloads the source itself with the same limit and writes the box out.
    ASSERT_TRUE(Save_ScaledPic(box, path, target, 450).ok);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(2), QByteArray("BM")); // a bitmap whatever the name says
}

TEST_F(PictureFiles, UnusablePicturesGiveAMessageAndAWhiteBox)
{
    const QString good = picture(QStringLiteral("black.bmp"), 16, 16, qRgb(0, 0, 0));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes that cannot be read as a picture, under a .jpg name.
        f.write("\xFF\xD8\xFF\xE0 this is not a picture");
    }
    // Under the 1024 cap this fits 1024 / 100000 of a row, which rounds to 0 rows.
    const QString flat = picture(QStringLiteral("flat.bmp"), 100000, 1, qRgb(0, 0, 0));
    struct Row
    {
        QString path;
        qint32 limit;
        const char *message;
    };
    const QList<Row> rows = {
        {dir.filePath(QStringLiteral("none.bmp")), 550, kPicMissing},
        {QString(), 550, kPicMissing},
        {broken, 550, kPicUnreadable},
        {flat, 550, kPicEmpty}, // fits to no whole row
        {good, 0, "输入的参数非法！"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        PictureBox box;
        // Each row first loads a good picture, so the failing load has something older to clear.
        ASSERT_TRUE(Load_PicFit(box, 550, good, false).ok);
        const PicLoad load = Load_PicFit(box, row.limit, row.path, false);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.message, QString::fromUtf8(row.message));
        // The earlier picture is gone: nothing stale can be converted and sent.
        EXPECT_EQ(Make_DotBitmap(box, box.width(), box.height(), 0xD96000).count('\0'),
                  box.width() * box.height() / 8 + 1);
    }
}

TEST(PictureFilter, ListsJpegFiles)
{
    const QString filter = QString::fromUtf8(kPictureFilter);
    EXPECT_EQ(filter, QStringLiteral("All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)|"
                                     "*.bmp;*.gif;*.jpg;*.ico;*.jpeg"));
    // qtFileFilter keeps only the description part, with the patterns separated by spaces instead
    // of semicolons.
    EXPECT_EQ(qtFileFilter(filter), QStringLiteral("All files (*.bmp *.gif *.jpg *.ico *.jpeg)"));
}

TEST(PictureLimits, CheckedInOrder)
{
    // 864 × 545 = 470880 passes at exactly the pixel limit, and 864 × 546 = 471744 fails it. A
    // width of 865 reports the width first even when the height is also over, and height 551
    // reports the height.
    const PicLimits limits{864, 550, 470880, "w", "h", "p"};
    EXPECT_EQ(limitMessage(limits, 864, 545), QString());
    EXPECT_EQ(limitMessage(limits, 864, 546), QStringLiteral("p"));
    EXPECT_EQ(limitMessage(limits, 865, 1), QStringLiteral("w"));
    EXPECT_EQ(limitMessage(limits, 865, 600), QStringLiteral("w"));
    EXPECT_EQ(limitMessage(limits, 100, 551), QStringLiteral("h"));
}

} // namespace
