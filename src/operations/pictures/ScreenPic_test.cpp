/*
 * Checks the overlay preview pictures. It covers how the graphic type and the angle name the large
 * and small files, how dump bits become white squares for each pen width, and that Save_ScreenPic
 * writes both files as BMP at 576 × 450 and 192 × 150, showing only the left four fifths of the
 * background. A temporary program folder, built afresh for each use, holds a blue background whose
 * columns from 1024 on are red, so a cut in the wrong place shows red at the right edge. Each
 * failure case spoils one thing and checks the start of the message and that neither file exists.
 */
#include "operations/pictures/ScreenPic.h"

#include "operations/pictures/ScreenDump.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QRgb kBlue = qRgb(0, 0, 160);
const QRgb kRed = qRgb(200, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Whether two colours differ by little in every channel (JPEG and smoothing).
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A program folder with the background picture (blue, its columns from 1024 on red)
// and both picture folders.
struct ProgramFolder
{
    // Removed with all its contents when the fixture goes, so every case starts from an empty
    // folder.
    QTemporaryDir home;
    QString background;
    ScreenPicFiles files;

    ProgramFolder()
    {
        EXPECT_TRUE(home.isValid());
        QImage picture(1280, 800, QImage::Format_RGB32);
        picture.fill(kBlue);
        // Columns 1024 to 1279 are red: exactly the columns the previews cut off, since four
        // fifths of 1280 is 1024.
        for (int y = 0; y < 800; ++y)
            for (int x = 1024; x < 1280; ++x)
                picture.setPixel(x, y, kRed);
        background = screenBackgroundPath(home.path());
        // Saved as JPEG, so the colours come back only near kBlue and kRed, never equal to them.
        EXPECT_TRUE(picture.save(background, "JPG", 95));
        EXPECT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Mypic")));
        EXPECT_TRUE(QDir(home.path()).mkdir(QStringLiteral("MypicX")));
        // The name 12N1 with angle "0" gives Mypic/L12N1.jpg and MypicX/S12N1.jpg, without the J.
        files = screenPicFiles(home.path(), QStringLiteral("12N1"), QStringLiteral("0"));
    }
};

// A dump whose rows 0 to 99 have their first 13 bytes set: dots x 0 to 103, y 0 to 99.
QByteArray blockDump()
{
    QByteArray dump(kScreenDumpBytes, '\0');
    for (int row = 0; row < 100; ++row)
        for (int j = 0; j < 13; ++j)
            dump[row * kScreenRowBytes + j] = char(0xFF);
    // Stores the row byte count inside the dump at kScreenRowBytesAt, next to the dots.
    dump[kScreenRowBytesAt] = char(kScreenRowBytes);
    return dump;
}

} // namespace

TEST(ScreenPic, NamesOfThePictures)
{
    // The first two characters lose their dots: "0.十字线" gives "0" and "5.圆形" gives "5". Any angle
    // text other than exactly "0", even "00" or an empty one, adds the J.
    const struct
    {
        const char *type;
        const char *text2;
        const char *large;
        const char *small;
    } cases[] = {
        {"  操控当前图形", "0", "/p/Mypic/L  N1.jpg", "/p/MypicX/S  N1.jpg"},
        {"12.圆形 + 空心十字 + 中点", "0", "/p/Mypic/L12N1.jpg", "/p/MypicX/S12N1.jpg"},
        {"0.十字线", "45", "/p/Mypic/LJ0N1.jpg", "/p/MypicX/SJ0N1.jpg"},
        {"5.圆形", "00", "/p/Mypic/LJ5N1.jpg", "/p/MypicX/SJ5N1.jpg"},
        {"18.圆形 + 矩形 + 刻度十字", "", "/p/Mypic/LJ18N1.jpg", "/p/MypicX/SJ18N1.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QString name = screenPicName(QString::fromUtf8(c.type), QStringLiteral("N1"));
        const ScreenPicFiles files =
            screenPicFiles(QStringLiteral("/p"), name, QString::fromUtf8(c.text2));
        EXPECT_EQ(files.large, QString::fromUtf8(c.large));
        EXPECT_EQ(files.small, QString::fromUtf8(c.small));
    }
    EXPECT_EQ(screenBackgroundPath(QStringLiteral("/p")), QStringLiteral("/p/1280X800.jpg"));
}

TEST(ScreenPic, DotsAndTheirWidth)
{
    QImage background(40, 12, QImage::Format_RGB32);
    background.fill(kBlue);
    // Row 5, byte 1 = 80: the dot (8, 5). Row 0, byte 4 = 01: the dot (39, 0) at the
    // corner, cut at the edges.
    QByteArray dump(6 * 5, '\0');
    // Byte 1 holds x 8 to 15 with the most significant bit first, so 0x80 is x 8.
    dump[5 * 5 + 1] = char(0x80);
    // 0x01 is the least significant bit of byte 4, so x = 32 + 7 = 39, the last column.
    dump[0 * 5 + 4] = char(0x01);
    for (const int pen : {1, 2, 3}) {
        SCOPED_TRACE(pen);
        const QImage drawn = drawScreenDots(background, dump, 6, 5, pen);
        int whites = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                whites += drawn.pixel(x, y) == kWhite;
        // The square starts pen / 2 to the left and up: at 0 for pen 1, at -1 for pens 2 and 3.
        const int from = -(pen / 2);
        // Only the diagonal of the square at (8, 5) is checked here; the total count below covers
        // the rest of it.
        for (int d = 0; d < pen; ++d) {
            EXPECT_EQ(drawn.pixel(8 + from + d, 5 + from + d), kWhite);
        }
        // At the corner (39, 0) only columns 39 - pen / 2 to 39 and rows 0 to pen - pen / 2 - 1
        // survive the cut. Pen 1 keeps 1, pen 2 keeps 2 × 1 = 2 and pen 3 keeps 2 × 2 = 4, so the
        // whites total 2, 6 and 13.
        const int corner = qMin(pen, 1 + pen / 2) * (pen - pen / 2);
        EXPECT_EQ(whites, pen * pen + corner);
    }
    // No bytes a row: the background alone.
    EXPECT_EQ(drawScreenDots(background, dump, 6, 0, 2), background);
}

TEST(ScreenPic, LargeAndSmallPictures)
{
    const ProgramFolder folder;
    const ScreenPicFiles &files = folder.files;
    const QString &background = folder.background;
    // ASSERT stops the test here when a message comes back, since the files checked below would
    // not exist.
    ASSERT_EQ(Save_ScreenPic(blockDump(), kScreenRows, kScreenRowBytes, background, files),
              QString());
    // Fitting 1280 × 800 to 450 rows gives 720 columns, four fifths of which is 576; fitting to
    // 150 rows gives 240, and four fifths is 192.
    const struct
    {
        QString path;
        QSize size;
        double scale; // fitted rows / 800
    } pictures[] = {
        {files.large, QSize(576, 450), 450.0 / 800.0},
        {files.small, QSize(192, 150), 150.0 / 800.0},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.path.toStdString());
        QImageReader reader(p.path);
        // Both files carry .jpg names, but the reader detects their content as BMP.
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), p.size);
        // The dot block, scaled: white well inside it, blue well outside it.
        const int inside = int(50 * p.scale);
        EXPECT_TRUE(near(image.pixel(inside, inside), kWhite));
        EXPECT_TRUE(near(image.pixel(int(300 * p.scale), int(300 * p.scale)), kBlue));
        EXPECT_TRUE(near(image.pixel(inside, int(200 * p.scale)), kBlue));
        // Only the left 1024 columns are shown: the red ones are cut off.
        for (int y = 0; y < image.height(); y += 10)
            EXPECT_TRUE(near(image.pixel(image.width() - 2, y), kBlue)) << y;
    }
}

TEST(ScreenPic, WhatIsMissingWritesNoFile)
{
    // Lambdas without captures convert to the plain function pointer spoil.
    const struct
    {
        const char *name;
        void (*spoil)(ProgramFolder &);
        QByteArray dump;
        int bytesPerRow;
        const char *start; // of the message
    } cases[] = {
        {"bytes a row above 120", [](ProgramFolder &) {}, blockDump(), 121,
         "设备回送的每行字节数为121"},
        {"short dump", [](ProgramFolder &) {}, QByteArray(100, '\0'), 120, "读回的叠加信息不完整"},
        {"no background", [](ProgramFolder &f) { QFile::remove(f.background); }, blockDump(), 120,
         "背景图片"},
        {"broken background",
         [](ProgramFolder &f) {
             // Overwrites the JPEG with text, so the file exists but cannot be read as a picture.
             QFile file(f.background);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a picture");
         },
         blockDump(), 120, "背景图片"},
        {"no Mypic", [](ProgramFolder &f) { QDir(f.home.path()).rmdir(QStringLiteral("Mypic")); },
         blockDump(), 120, "文件夹"},
        {"no MypicX", [](ProgramFolder &f) { QDir(f.home.path()).rmdir(QStringLiteral("MypicX")); },
         blockDump(), 120, "文件夹"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so one case's spoiling never reaches the next.
        ProgramFolder folder;
        c.spoil(folder);
        const QString message =
            Save_ScreenPic(c.dump, kScreenRows, c.bytesPerRow, folder.background, folder.files);
        // Only the start of each message is fixed by the test.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.start))) << message.toStdString();
        // A refused case leaves neither file, even when only MypicX is missing and Mypic could
        // have taken the large one.
        EXPECT_FALSE(QFile::exists(folder.files.large));
        EXPECT_FALSE(QFile::exists(folder.files.small));
    }
}
