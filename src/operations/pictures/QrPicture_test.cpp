#include "operations/pictures/QrPicture.h"
#include "testing/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The bytes zbarimg reads from the picture file, or nothing when it finds no code.
std::optional<QByteArray> decodeWithZbar(const QString &zbarimg, const QString &path)
{
    QProcess zbar;
    zbar.start(zbarimg,
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return std::nullopt;
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1); // zbarimg ends each code with a line end
    return out;
}

} // namespace

TEST(QrPicture, BoxLineBreaksBecomeCrLf)
{
    EXPECT_EQ(qrText(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(qrText(QStringLiteral("一") + QChar::ParagraphSeparator + QStringLiteral("二\n")),
              QStringLiteral("一\r\n二\r\n"));
    EXPECT_EQ(Get_Utf8Bytes(QStringLiteral("扫描")), QByteArray("\xE6\x89\xAB\xE6\x8F\x8F"));
    EXPECT_TRUE(Get_Utf8Bytes(QString()).isEmpty());
}

// The saved picture decodes back to the text's bytes, at every height, and fits it
// with whole modules, a quiet zone of at least 4 modules and a width of a multiple of
// 16.
TEST(QrPicture, SavedPictureDecodesToItsText)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("EWM.bmp"));

    // The smallest version at error correction M: 2 holds 26 bytes, 3 holds 42 and
    // 13 holds 331 (25, 29 and 69 modules).
    const struct
    {
        QString text;
        int modules;
    } cases[] = {
        {QStringLiteral("http://www.example.com/"), 25},
        {qrText(QStringLiteral("扫描服务指南\n第二行 Line 2")), 29},
        {QString(300, QLatin1Char('x')), 69},
    };
    for (const auto &c : cases) {
        for (const int height : {96, 150, 233, 310}) {
            SCOPED_TRACE(c.text.left(20).toStdString() + " at " + std::to_string(height));
            const QrPicture picture = makeQrPicture(c.text, height);
            ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString();
            EXPECT_EQ(picture.modules, c.modules);
            // The largest whole module size whose picture fits the box.
            EXPECT_EQ(picture.moduleSize, height / (c.modules + 8));
            ASSERT_TRUE(Save_EwmPic(c.text, height, path).isEmpty());
            QImageReader reader(path);
            EXPECT_EQ(reader.format(), QByteArray("bmp"));
            const QImage saved = reader.read();
            ASSERT_FALSE(saved.isNull());
            EXPECT_EQ(saved.height(), (c.modules + 8) * picture.moduleSize);
            EXPECT_EQ(saved.width() % 16, 0);
            EXPECT_LT(saved.width() - saved.height(), 16);
            // zbarimg finds no code with modules of one pixel (a camera in front of the
            // screen sees them larger): it reads an exact three-fold copy then.
            QString decodePath = path;
            if (picture.moduleSize < 2) {
                decodePath = dir.filePath(QStringLiteral("enlarged.bmp"));
                ASSERT_TRUE(saved.scaled(saved.size() * 3).save(decodePath, "BMP"));
            }
            const auto decoded = decodeWithZbar(zbarimg, decodePath);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(*decoded, c.text.toUtf8());
        }
    }
}

TEST(QrPicture, RefusedTextsLeaveTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EWM.bmp"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier code");
    }
    const struct
    {
        QString text;
        int height;
        const char *message;
    } cases[] = {
        {QString(), 96, "二维码的文字信息或链接网址不能为空"},
        {QString(kQrMaxBytes + 1, QLatin1Char('a')), 310,
         "二维码的文字信息太长（2332字节），最多2331字节"},
        // 778 Chinese characters are 2334 bytes.
        {QString(778, QChar(0x4E2D)), 310, "二维码的文字信息太长（2334字节），最多2331字节"},
        // Version 1 is 21 modules, 29 with the quiet zone.
        {QStringLiteral("a"), 28, "图片高度太小，这个二维码至少需要29像素高"},
        {QStringLiteral("a"), 0, "图片高度太小，这个二维码至少需要29像素高"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Save_EwmPic(c.text, c.height, path), QString::fromUtf8(c.message));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("earlier code"));
    }
    // The longest text still makes a code (version 40: 177 modules).
    const QrPicture largest = makeQrPicture(QString(kQrMaxBytes, QLatin1Char('a')), 310);
    EXPECT_TRUE(largest.error.isEmpty());
    EXPECT_EQ(largest.modules, 177);
    EXPECT_EQ(largest.image.height(), 185);
    // One pixel a module at the smallest box: 29 × 29 in a 32-wide picture.
    const QrPicture smallest = makeQrPicture(QStringLiteral("a"), 29);
    EXPECT_EQ(smallest.modules, 21);
    EXPECT_EQ(smallest.image.size(), QSize(32, 29));
}

TEST(QrPicture, AFullDiskLeavesTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EWM.bmp"));
    ASSERT_TRUE(Save_EwmPic(QStringLiteral("earlier"), 96, path).isEmpty());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray earlier = old.readAll();
    // A picture far smaller than the write buffer, and one larger, each with room for a
    // part of it only.
    for (const int height : {96, 310}) {
        SCOPED_TRACE(height);
        {
            const FileSizeLimit full(1000);
            ASSERT_TRUE(full.ok());
            EXPECT_EQ(Save_EwmPic(QStringLiteral("later"), height, path),
                      QStringLiteral("二维码图片无法保存：") + path);
        }
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("EWM.bmp")});
    }
}
