#include "platform/ProgramFolder.h"
#include "testing/fixtures/FormFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <gtest/gtest.h>

namespace {

using Chunks = QList<FakeSerialControl::Chunk>;

class OverlayReadBack : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        // The device: the reticle record to the parameter read, the parts of `screen`
        // to the two screen reads; what it does not hold it does not answer.
        comm.setResponder([this](const QByteArray &written, const QString &) {
            QByteArray answer;
            if (written.toHex() == "5a5b77ff89")
                answer = reticle;
            else if (written.toHex() == "5a5b94ff006a")
                answer = screen.left(32767);
            else if (written.toHex() == "5a5b94ff016b")
                answer = screen.mid(32767);
            return answer.isEmpty() ? Chunks{} : Chunks{{100, answer}};
        });
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        messages.clear();
        QImage background(1280, 800, QImage::Format_RGB32);
        background.fill(qRgb(40, 40, 40));
        ASSERT_TRUE(background.save(folder().filePath(QStringLiteral("1280X800.jpg")), "JPG"));
        ASSERT_TRUE(folder().mkdir(QStringLiteral("Mypic")));
        ASSERT_TRUE(folder().mkdir(QStringLiteral("MypicX")));
    }
    static QDir folder() { return QDir(programFolder()); }
    void readBack() { ctl<QPushButton>(QStringLiteral("Command39"))->click(); }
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
    // The reticle parameter record: eight words (the angle fifth), the type word, five
    // unused words and the XOR of the 28 bytes.
    static QByteArray reticleRecord(int angle, int type)
    {
        const std::array<int, 8> values{480, 260, 400, 400, angle, 300, 300, 150};
        QByteArray r;
        for (const int v : values)
            r.append(char(v >> 8)).append(char(v & 0xFF));
        r.append(char(0)).append(char(type)).append(QByteArray(10, '\0'));
        std::uint8_t x = 0;
        for (const char c : r)
            x ^= std::uint8_t(c);
        return r.append(char(x));
    }

    QByteArray reticle = reticleRecord(45, 17);
    QByteArray screen = dump(120);
};

// The reticle read first, then the two parts, then both pictures under the names of
// the graphic type and the angle the device reported (17, and 45: J), not those the
// boxes held before.
TEST_F(OverlayReadBack, TwoPartsMakeBothPictures)
{
    QComboBox *type = ctl<QComboBox>(QStringLiteral("Combo4"));
    QLineEdit *angle = ctl<QLineEdit>(QStringLiteral("Text2"));
    setListIndex(type, 1);
    angle->setText(QStringLiteral("0"));
    messages.clear();
    readBack();

    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5b77ff89", "5a5b94ff006a", "5a5b94ff016b"}));
    EXPECT_EQ(comm.opens, 2) << "the reticle read opens and closes the port itself";
    EXPECT_EQ(type->currentIndex(), 18);
    EXPECT_EQ(angle->text(), QStringLiteral("45"));
    EXPECT_EQ(form->link().txBuf().toHex(), QByteArray("5a5b94ff016b"));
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
    EXPECT_EQ(QDir(folder().filePath(QStringLiteral("Mypic"))).entryList(QDir::Files),
              QStringList{QStringLiteral("LJ17N1.jpg")});
}

// A reticle read that fails shows "读出错！" and the read-back goes on: the boxes as
// they were name the pictures, the angle "0" and the type list's first entry "  N1".
TEST_F(OverlayReadBack, NamesFromTheTypeAndTheAngle)
{
    ctl<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    setListIndex(ctl<QComboBox>(QStringLiteral("Combo4")), 0);
    messages.clear();
    for (const QByteArray &bad : {QByteArray(), reticleRecord(0, 19)}) {
        SCOPED_TRACE(bad.size());
        reticle = bad;
        messages.clear();
        comm.forgetWrites();
        readBack();
        EXPECT_EQ(messages.texts(),
                  (QStringList{QStringLiteral("读出错！"), QStringLiteral("ok")}));
        EXPECT_EQ(comm.hexWrites(),
                  (QList<QByteArray>{"5a5b77ff89", "5a5b94ff006a", "5a5b94ff016b"}));
        EXPECT_TRUE(QFile::exists(folder().filePath(QStringLiteral("Mypic/L  N1.jpg"))));
        EXPECT_TRUE(QFile::exists(folder().filePath(QStringLiteral("MypicX/S  N1.jpg"))));
        EXPECT_FALSE(comm.PortOpen());
    }
}

// What the device or the folder gets wrong gives a message and writes no picture.
TEST_F(OverlayReadBack, FaultsWriteNoPicture)
{
    const auto written = [] {
        return QDir(programFolder() + QStringLiteral("/Mypic")).entryList(QDir::Files).size() +
               QDir(programFolder() + QStringLiteral("/MypicX")).entryList(QDir::Files).size();
    };
    // No part 0; then part 0 only.
    screen.clear();
    readBack();
    screen = dump(120).left(32767);
    readBack();
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("通信错误1！"), QStringLiteral("通信错误2！")}));
    // More bytes a row than the dots hold.
    messages.clear();
    screen = dump(121);
    readBack();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("ok"));
    // No background picture.
    ASSERT_TRUE(QFile::remove(folder().filePath(QStringLiteral("1280X800.jpg"))));
    messages.clear();
    screen = dump(120);
    readBack();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("ok"));
    EXPECT_EQ(written(), 0);
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
