#include "operations/pictures/PictureFile.h"
#include "testing/FileDialogRecorder.h"
#include "testing/SimDeviceCodes.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

// The picture senders end to end: the real serial backend on a pseudo-terminal and the
// simulated device, which takes a bitmap only at its own rate and checks it.

namespace {

using Family = SimDevice::Family;

class PictureSendersSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        startUp();
    }

    QString picture(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        // A white spot, so that the check byte is not 00.
        image.setPixel(0, 0, qRgb(255, 255, 255));
        const QString path = QDir(home.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QString brokenFile()
    {
        const QString path = QDir(home.path()).filePath(QStringLiteral("broken.jpg"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0 not a picture at all");
        return path;
    }
    // Family and command of each request the device read.
    QList<std::pair<Family, int>> kinds(int count) const
    {
        sim->waitForRequests(count);
        QList<std::pair<Family, int>> list;
        for (const auto &r : sim->requests())
            list.append({r.family, r.cmd});
        return list;
    }
    static std::pair<Family, int> rateChange() { return {Family::Test, SimCode::SetBTL}; }

    FileDialogRecorder dialogs;
};

TEST_F(PictureSendersSim, SlotDownloadAt115200AndBack)
{
    ctl<QRadioButton>("Option7(2)")->setChecked(true);
    dialogs.answers = {picture(QStringLiteral("logo.bmp"), 100, 50)};
    ctl<QPushButton>("Command44")->click();

    const QList<std::pair<Family, int>> expected = {rateChange(),
                                                    {Family::Test, SimCode::GraphPic},
                                                    {Family::Data, SimCode::GraphPic},
                                                    rateChange()};
    ASSERT_EQ(kinds(4), expected);
    const auto requests = sim->requests();
    EXPECT_EQ(std::uint8_t(requests[0].params.at(2)), 7); // 115200
    EXPECT_EQ(std::uint8_t(requests[3].params.at(2)), 3); // 9600, the list's rate
    EXPECT_EQ(std::uint8_t(requests[1].params.at(11)), 2);
    EXPECT_EQ(requests[2].bytes, form->pictures().picBuf());
    EXPECT_EQ(requests[2].bytes.size(), 13 * 50 + 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(sim->deviceRate(), 9600);
    EXPECT_EQ(comm->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    ASSERT_TRUE(sim->waitForCloses(sim->opens()));
    EXPECT_FALSE(sim->portOpenByProgram());
}

TEST_F(PictureSendersSim, SlotHeaderRefusedSendsNoBitmap)
{
    sim->addCommand({Family::Test, SimCode::GraphPic, SimDevice::fixedParams(12),
                     SimDevice::answers(SimCode::Limit)});
    dialogs.answers = {picture(QStringLiteral("logo.bmp"), 100, 50)};
    ctl<QPushButton>("Command44")->click();

    const QList<std::pair<Family, int>> expected = {
        rateChange(), {Family::Test, SimCode::GraphPic}, rateChange()};
    EXPECT_EQ(kinds(3), expected);
    EXPECT_EQ(sim->droppedBytes(), 0); // no bitmap went out
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.texts()[0], QStringLiteral("下载成功！"));
    EXPECT_EQ(sim->deviceRate(), 9600);
}

TEST_F(PictureSendersSim, LineDroppedDuringTheSlotDownload)
{
    // The line drops once the rate change and the slot header have been answered: the
    // bitmap goes nowhere, and the port is gone when the rate is to be put back.
    sim->setFaults({.dropLineAfter = 2});
    dialogs.answers = {picture(QStringLiteral("logo.bmp"), 100, 50)};
    ctl<QPushButton>("Command44")->click();

    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("设备无任何回应，通信错误，检查通信连接线、COM端口号及"
                                          "通信波特率！"),
                           QStringLiteral("该串口不存在！")}));
    // When the device is back, the PC talks at the rate of the list again.
    EXPECT_EQ(comm->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(PictureSendersSim, PictureDownloadThenRestart)
{
    dialogs.answers = {picture(QStringLiteral("logo.jpg"), 100, 50)};
    ctl<QPushButton>("Command30")->click();

    const QList<std::pair<Family, int>> expected = {{Family::Address, SimCode::PicHead},
                                                    {Family::Data, SimCode::PicHead},
                                                    {Family::Test, SimCode::Restart}};
    ASSERT_EQ(kinds(3), expected);
    EXPECT_EQ(sim->requests()[1].bytes, form->pictures().picBuf());
    EXPECT_NE(form->pictures().picBuf().back(), '\0');
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(sim->droppedBytes(), 0);
}

TEST_F(PictureSendersSim, BrokenFileSendsNoPicture)
{
    dialogs.answers = {brokenFile()};
    ctl<QPushButton>("Command30")->click();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kPicUnreadable)});
    EXPECT_EQ(sim->opens(), 0);

    messages.clear();
    dialogs.answers = {brokenFile()};
    ctl<QPushButton>("Command44")->click();
    EXPECT_EQ(kinds(2), (QList<std::pair<Family, int>>{rateChange(), rateChange()}));
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kPicUnreadable)});
    EXPECT_EQ(sim->deviceRate(), 9600);
    EXPECT_EQ(sim->droppedBytes(), 0);
}

} // namespace
