#include "platform/ProgramFolder.h"
#include "testing/FormFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class OverlayReadBack : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        comm.forgetWrites();
        messages.clear();
        QImage background(1280, 800, QImage::Format_RGB32);
        background.fill(qRgb(40, 40, 40));
        ASSERT_TRUE(background.save(folder().filePath(QStringLiteral("1280X800.jpg")), "JPG"));
        ASSERT_TRUE(folder().mkdir(QStringLiteral("Mypic")));
        ASSERT_TRUE(folder().mkdir(QStringLiteral("MypicX")));
    }
    static QDir folder() { return QDir(programFolder()); }
    Form1Pictures &pictures() { return form->pictures(); }
    // A whole dump: a block of dots in the top left corner, `rowBytes` at byte 65280.
    static QByteArray dump(int rowBytes)
    {
        QByteArray bytes(32767 + 32515, '\0');
        for (int row = 0; row < 40; ++row)
            for (int j = 0; j < 5; ++j)
                bytes[row * 120 + j] = char(0xFF);
        bytes[65280] = char(rowBytes);
        return bytes;
    }
    void deviceAnswers(const QByteArray &bytes)
    {
        comm.replyNext(bytes.left(32767), 100);
        comm.replyNext(bytes.mid(32767), 100);
    }
};

// The reticle read first, the two parts, then both pictures under the names of the
// graphic type (start-up: "17.圆形+...") and the angle ("45": J).
TEST_F(OverlayReadBack, TwoPartsMakeBothPictures)
{
    int reticleReads = 0;
    pictures().reticleReadBack = [&] {
        ++reticleReads;
        EXPECT_TRUE(comm.writes.isEmpty());
    };
    deviceAnswers(dump(120));
    ctl<QPushButton>("Command39")->click();

    EXPECT_EQ(reticleReads, 1);
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray("5a5b94ff006a"));
    EXPECT_EQ(comm.writes[1].bytes.toHex(), QByteArray("5a5b94ff016b"));
    EXPECT_EQ(form->link().TxBuf.toHex(), QByteArray("5a5b94ff016b"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ok")});
    EXPECT_FALSE(comm.PortOpen());

    const struct
    {
        const char *path;
        QSize size;
    } pictures[] = {{"Mypic/LJ17N1.jpg", {576, 450}}, {"MypicX/SJ17N1.jpg", {192, 150}}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.path);
        QImageReader reader(folder().filePath(QString::fromLatin1(p.path)));
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), p.size);
        // The dots in white over the dark background.
        EXPECT_GT(qGray(image.pixel(5, 5)), 200);
        EXPECT_LT(qGray(image.pixel(image.width() - 5, image.height() - 5)), 80);
    }
}

// The angle box at "0" and the type list at its first entry name the pictures "  N1".
TEST_F(OverlayReadBack, NamesFromTheTypeAndTheAngle)
{
    ctl<QLineEdit>("Text2")->setText(QStringLiteral("0"));
    setListIndex(ctl<QComboBox>("Combo4"), 0);
    messages.clear();
    deviceAnswers(dump(120));
    ctl<QPushButton>("Command39")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ok")});
    EXPECT_TRUE(QFile::exists(folder().filePath(QStringLiteral("Mypic/L  N1.jpg"))));
    EXPECT_TRUE(QFile::exists(folder().filePath(QStringLiteral("MypicX/S  N1.jpg"))));
}

// What the device or the folder gets wrong gives a message and writes no picture.
TEST_F(OverlayReadBack, FaultsWriteNoPicture)
{
    const auto written = [] {
        return QDir(programFolder() + QStringLiteral("/Mypic")).entryList(QDir::Files).size() +
               QDir(programFolder() + QStringLiteral("/MypicX")).entryList(QDir::Files).size();
    };
    // No part 0; then part 0 only.
    ctl<QPushButton>("Command39")->click();
    comm.replyNext(dump(120).left(32767), 100);
    ctl<QPushButton>("Command39")->click();
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("通信错误1！"), QStringLiteral("通信错误2！")}));
    // More bytes a row than the dots hold.
    messages.clear();
    deviceAnswers(dump(121));
    ctl<QPushButton>("Command39")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("ok"));
    // No background picture.
    ASSERT_TRUE(QFile::remove(folder().filePath(QStringLiteral("1280X800.jpg"))));
    messages.clear();
    deviceAnswers(dump(120));
    ctl<QPushButton>("Command39")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("ok"));
    EXPECT_EQ(written(), 0);
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
