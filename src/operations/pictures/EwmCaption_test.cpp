/*
 * Tests the caption helpers: line counting, the choice of the widest caption line and the rows QR
 * mode keeps above a 96 × 96 picture for no caption, one line and two lines, against normal mode,
 * which keeps none.
 */
#include "operations/pictures/EwmCaption.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EwmCaption, LineCount)
{
    EXPECT_EQ(Get_LineCount(QString()), 1);
    EXPECT_EQ(Get_LineCount(QStringLiteral("扫描服务指南")), 1);
    EXPECT_EQ(Get_LineCount(QStringLiteral("a\r\nb")), 2);
    EXPECT_EQ(Get_LineCount(QStringLiteral("a\nb\rc")), 3);
}

TEST(EwmCaption, WidestLineIsTheFirstOfTheWidest)
{
    const EwmTextWidth w =
        Get_EwmTextWidth(QString(), 16, QStringLiteral("ab\r\nabcdef\r\nabcdef"), false, 15.0);
    EXPECT_EQ(w.EwmLineCount, 3);
    EXPECT_EQ(w.EwmWidestLine, 1);
    EXPECT_GT(w.width, 0);
    // With 15 twips a pixel, a width of whole pixels is always a multiple of 15; a fractional
    // pixel width would fail this.
    EXPECT_EQ(w.width % 15, 0); // whole pixels in twips
}

TEST(EwmCaption, RowsKeptForTheCaption)
{
    QTemporaryDir dir;
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString path = dir.filePath(QStringLiteral("qr.bmp"));
    ASSERT_TRUE(image.save(path, "BMP"));
    struct Row
    {
        const char *caption;
        int height; // of the box
        int top;    // first row of the picture
    };
    // The 96-row picture plus 16, 32 or 50 caption rows gives 112, 128 and 146, and the picture
    // starts at row 8, 24 or 42.
    const QList<Row> rows = {{"", 112, 8}, {"扫描服务指南", 128, 24}, {"一\r\n二", 146, 42}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caption);
        PictureBox box;
        ASSERT_TRUE(
            Load_EwmPicText(box, 96, path, true, {QString::fromUtf8(row.caption), {}, 16}).ok);
        EXPECT_EQ(box.width(), 96);
        EXPECT_EQ(box.height(), row.height);
        // Column 90 lies inside the black picture: its first and last rows (top and top + 95) read
        // 0, and the row just below it reads the white 0xFFFFFF.
        EXPECT_NE(box.Point(90, row.top - 1), 0); // above the picture: background or caption
        EXPECT_EQ(box.Point(90, row.top), 0);
        EXPECT_EQ(box.Point(90, row.top + 95), 0);
        EXPECT_EQ(box.Point(90, row.top + 96), 0xFFFFFF);
    }
    PictureBox normal;
    // Normal mode ignores the caption "x", so the box is only as high as the picture.
    ASSERT_TRUE(Load_EwmPicText(normal, 96, path, false, {QStringLiteral("x"), {}, 16}).ok);
    EXPECT_EQ(normal.height(), 96);
}

} // namespace
