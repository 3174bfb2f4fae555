// Every download at every rate of the rate list, on a line that carries the bytes at its
// rate in virtual time (the fake serial control, paced): the largest picture the picture
// download takes, the largest bitmap of a graphic slot, a logo and a QR code, the font
// library. A fake device answers each request once its last byte has reached it, so a
// drain that ends before the line has carried a write loses the answer, and a close that
// finds bytes still queued throws them away.

#include "core/link/BaudRate.h"
#include "core/link/Commands.h"
#include "operations/fonttool/FontFrames.h"
#include "testing/FileDialogRecorder.h"
#include "testing/fixtures/FormFixture.h"
#include "testing/fixtures/PictureFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using Chunk = FakeSerialControl::Chunk;

enum class Download { Picture, GraphicSlot, Logo, QrCode, FontLibrary };

std::string downloadName(const ::testing::TestParamInfo<Download> &info)
{
    switch (info.param) {
    case Download::Picture:
        return "Picture";
    case Download::GraphicSlot:
        return "GraphicSlot";
    case Download::Logo:
        return "Logo";
    case Download::QrCode:
        return "QrCode";
    case Download::FontLibrary:
        return "FontLibrary";
    }
    return "Unknown";
}

void PrintTo(Download download, std::ostream *out)
{
    *out << downloadName(::testing::TestParamInfo<Download>(download, 0));
}

QByteArray byte(std::uint8_t value)
{
    return QByteArray(1, char(value));
}

// The device as the downloads need it: a rate change answered 88 at the old rate and
// again at the new one; a slot's header and its bitmap 88; a picture's header nothing and
// its bitmap its check byte; a font library block 55 after its data; the verify after
// send 00; other test frames 88; the logo's request and bitmap and the restart to
// the send target nothing.
class PacedDevice
{
public:
    QList<Chunk> answer(const QByteArray &written)
    {
        if (!written.startsWith("\x5A\x5B") || written.size() < 4)
            return answerData(written);
        const auto testCmd = std::uint8_t(written.at(2));
        const auto addrCmd = std::uint8_t(written.at(3));
        if (testCmd == TestCmd::Cmd_SetBTL)
            return {{20, byte(Reply::Reply_OK)}, {400, byte(Reply::Reply_OK)}};
        if (testCmd == TestCmd::Cmd_GraphPic || testCmd == TestCmd::Cmd_Restart) {
            m_head = testCmd;
            return {{5, byte(Reply::Reply_OK)}};
        }
        m_head = addrCmd;
        if (addrCmd == AddrCmd::Cmd_FsCheck)
            return {{5, byte(0)}};
        return {};
    }

private:
    QList<Chunk> answerData(const QByteArray &written) const
    {
        switch (m_head) {
        case AddrCmd::Cmd_PicHead:
            return {{5, written.right(1)}};
        case TestCmd::Cmd_GraphPic:
            return {{5, byte(Reply::Reply_OK)}};
        case AddrCmd::Cmd_ZkBlock:
            return {{5, byte(Reply::Reply_Invalid)}};
        default:
            return {};
        }
    }
    std::uint8_t m_head = 0;
};

class DownloadRates : public FormFixture, public ::testing::WithParamInterface<Download>
{
protected:
    // A fresh window that starts at the rate of the list's entry `index`, on the paced
    // line with the device behind it.
    void startAt(int index)
    {
        form.reset();
        writeSavefile(QStringLiteral("BTL.TXT"), QByteArray::number(index));
        comm.setPaced(true);
        device = PacedDevice();
        comm.setResponder(
            [this](const QByteArray &written, const QString &) { return device.answer(written); });
        form = std::make_unique<Form1>(comm);
        load();
        messages.clear();
        tips.clear();
        QObject::connect(ctl<QTextEdit>("Text11"), &QTextEdit::textChanged, [this] {
            tips.append(ctl<QTextEdit>("Text11")->toPlainText().trimmed());
        });
        comm.forgetWrites();
    }

    // A picture file of the program folder (stripedPicture).
    QString picture(const QString &name, int w, int h) const
    {
        return stripedPicture(home.path(), name, w, h);
    }
    QString fontLibrary() const
    {
        QByteArray file(kZkDownloadBytes, '\0');
        for (int i = 0; i < file.size(); ++i)
            file[i] = char(i * 7 + i / 4096);
        const QString path = home.filePath(QStringLiteral("ZK16.bin"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        return path;
    }

    // Runs the download as the operator starts it; returns the size of its longest write.
    qsizetype run(Download download)
    {
        switch (download) {
        case Download::Picture:
            ctl<QLineEdit>("Text5")->setText(QStringLiteral("545"));
            dialogs.answers = {picture(QStringLiteral("picture.bmp"), 864, 545)};
            ctl<QPushButton>("Command30")->click();
            break;
        case Download::GraphicSlot:
            ctl<QRadioButton>("Option7(2)")->setChecked(true);
            dialogs.answers = {picture(QStringLiteral("slot.bmp"), 800, 500)};
            ctl<QPushButton>("Command44")->click();
            break;
        case Download::Logo:
            ctl<QLineEdit>("Text1")->setText(QStringLiteral("7"));
            ctl<QRadioButton>("Option2(1)")->setChecked(true);
            ctl<QLineEdit>("Text15")->setText(QStringLiteral("0")); // no countdown
            ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("298"));
            dialogs.answers = {picture(QStringLiteral("logo.bmp"), 888, 298)};
            ctl<QPushButton>("Command1(0)")->click();
            break;
        case Download::QrCode:
            ctl<QRadioButton>("Option2(0)")->setChecked(true);
            setListIndex(ctl<QComboBox>("Combo8"), 6); // "二维码或台标"
            messages.clear();                          // the mode's own note
            tips.clear();
            ctl<QPlainTextEdit>("Text27")->setPlainText(
                QStringLiteral("扫描服务指南 http://www.example.com/"));
            ctl<QLineEdit>("Text15")->setText(QStringLiteral("0"));
            ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("310"));
            ctl<QPushButton>("Command1(1)")->click();
            break;
        case Download::FontLibrary:
            dialogs.answers = {fontLibrary()};
            ctl<QPushButton>("Command18")->click();
            break;
        }
        qsizetype longest = 0;
        for (const auto &w : comm.writes)
            longest = qMax(longest, w.bytes.size());
        return longest;
    }

    // What the operator is told when the download has gone whole.
    static QString success(Download download)
    {
        switch (download) {
        case Download::Picture:
        case Download::GraphicSlot:
            return QStringLiteral("下载成功！");
        case Download::FontLibrary:
            return QStringLiteral("下载完成");
        case Download::Logo:
        case Download::QrCode:
            return {}; // a note in the tip box, no message
        }
        return {};
    }

    PacedDevice device;
    FileDialogRecorder dialogs;
    QStringList tips;
};

// The longest write of each download, and the rate of each row: the slot's bitmap always
// goes at 115200, which the download sets the devices to first.
TEST_P(DownloadRates, GoesWholeAtEveryRateOfTheList)
{
    const Download download = GetParam();
    for (int index = 0; index < int(kRates.size()); ++index) {
        SCOPED_TRACE(testing::Message() << "at " << kRates[index]);
        startAt(index);
        const QString listRate = QStringLiteral("%1,N,8,1").arg(kRates[index]);
        ASSERT_EQ(comm.Settings(), listRate);
        const qint64 dropped = comm.droppedAtClose;

        const qsizetype longest = run(download);

        const QString told = success(download);
        EXPECT_EQ(messages.texts().join(u'|').toStdString(), told.toStdString());
        if (told.isEmpty()) {
            EXPECT_TRUE(tips.contains(QStringLiteral("操作完成"))) << tips.join(u'|').toStdString();
        }
        EXPECT_EQ(comm.droppedAtClose, dropped) << "bytes the close threw away";
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(comm.Settings(), listRate);
        switch (download) {
        case Download::Picture:
            EXPECT_EQ(longest, 864 / 8 * 545 + 1);
            break;
        case Download::GraphicSlot:
            EXPECT_EQ(longest, 800 / 8 * 500 + 1);
            break;
        case Download::Logo:
            EXPECT_EQ(longest, 896 / 8 * 298 + 1);
            break;
        case Download::QrCode:
            EXPECT_GT(longest, 1000);
            break;
        case Download::FontLibrary:
            EXPECT_EQ(longest, kZkBlockBytes);
            EXPECT_EQ(comm.writes.size(), 2 * kZkBlocks);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Downloads, DownloadRates,
                         ::testing::Values(Download::Picture, Download::GraphicSlot, Download::Logo,
                                           Download::QrCode, Download::FontLibrary),
                         downloadName);

} // namespace
