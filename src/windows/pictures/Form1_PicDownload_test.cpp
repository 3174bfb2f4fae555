/*
 * Checks the picture download on Command30 against the fake serial control. It covers which inputs
 * stop the click before the dialog or the port, and the exact frames that go out. It also checks
 * the messages and widgets that report the outcome. Each test picks a picture through the
 * recording file dialog and clicks. It then compares the hex of each write, the stored picture
 * buffer, the shown messages and the port state. A download that passes the checks writes the
 * header, the bitmap with one trailing byte, then the restart frame. Silence or 88 in answer to
 * the bitmap is reported as a failure.
 */
#include "windows/pictures/PictureSendersFixture.h"

#include "operations/pictures/PictureFile.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// The restart frame is expected as the last write whenever the bitmap went out, and unlike the
// header it is echoed in Text11.
const QString kRestart = QStringLiteral("5a5b6aff94");

class PicDownload : public PictureSenders
{
protected:
    // isVisibleTo asks whether the widget would show if the form were shown, so it works while the
    // test form itself stays hidden.
    bool shown(const QWidget *w) const { return w->isVisibleTo(form.get()); }
};

// 100 black columns and 4 white ones, sampled at 112: the first 108 columns read black.
QByteArray stretchedRows(int rows)
{
    QByteArray bitmap;
    for (int row = 0; row < rows; ++row)
        bitmap += QByteArray::fromHex("fffffffffffffffffffffffffff0");
    return bitmap;
}

TEST_F(PicDownload, HeaderBitmapRestartAndResult)
{
    choose(picture(QStringLiteral("logo.jpg"), 100, 50));
    ctl<QPushButton>("Command30")->click();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].filter,
              QStringLiteral("All files (*.bmp *.gif *.jpg *.ico *.jpeg)"));
    // The dialog opens in the fixture's home folder, and comparing QDir values compares the two as
    // directories rather than as strings.
    EXPECT_EQ(QDir(dialogs.asked[0].folder), QDir(home.path()));
    // 14 bytes a row, 50 rows, offset 1, position 470, black.
    QByteArray bitmap = stretchedRows(50);
    // The bitmap goes out with one trailing byte, 00 for this picture, and picBuf keeps the rows
    // together with that byte.
    bitmap.append(char(0));
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("5a5bff880e0032000101d6010000000000eb"),
                                     QString::fromLatin1(bitmap.toHex()), kRestart}));
    EXPECT_EQ(form->pictures().picBuf(), bitmap);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    // The label reports a width of 104, not the file's 100, and a height of 50.
    EXPECT_EQ(ctl<QLabel>("Label37")->text(), QStringLiteral("图片宽度：104  图片高度：50"));
    EXPECT_TRUE(shown(ctl<QLabel>("Label37")));
    // The header is not echoed; the restart is.
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 6A FF 94 "));
    EXPECT_TRUE(shown(ctl<QTextEdit>("Text11")));
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(PicDownload, OnlyTheCheckByteBackIsSuccess)
{
    struct Case
    {
        const char *what;
        QByteArray answer; // the device's answer to the bitmap
        QStringList messages;
    };
    const QString failed = QStringLiteral("下载出错，请重试或通信出错！");
    const QList<Case> cases = {
        // The restart is not answered either: its own message comes first.
        {"no reply", QByteArray(), {QStringLiteral("通信错误！"), failed}},
        {"88 is not the check byte", bytes("88"), {failed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        // Both the bitmap's answer and the general reply are set, so the restart gets the same
        // answer as the bitmap.
        bitmapReply = c.answer;
        reply = c.answer;
        choose(picture(QStringLiteral("logo.bmp"), 100, 50));
        ctl<QPushButton>("Command30")->click();
        // The check byte of this picture is 00: silence is still no success.
        EXPECT_EQ(form->pictures().picBuf().back(), '\0');
        // The restart is written even when the bitmap is not confirmed.
        ASSERT_EQ(writes().size(), 3);
        EXPECT_EQ(writes()[2], kRestart);
        EXPECT_EQ(messages.texts(), c.messages);
    }
}

TEST_F(PicDownload, Limits)
{
    struct Case
    {
        int w, h;
        const char *message; // nullptr: sent
    };
    // Width is refused first, then the pixel count: 864 × 546 = 471744 exceeds 470880, while 864 ×
    // 545 = 470880 exactly is still sent.
    const QList<Case> cases = {
        {865, 100, "图片的宽度不能大于864像素"},
        {864, 546, "这张图片太大了，图片的最大像素不能大于470880像素"},
        {864, 545, nullptr},
    };
    for (const Case &c : cases) {
        // The trace reads as width × 1000 + height, e.g. 865100 for the first case.
        SCOPED_TRACE(c.w * 1000 + c.h);
        forget();
        choose(picture(QStringLiteral("pic.bmp"), c.w, c.h));
        ctl<QPushButton>("Command30")->click();
        if (c.message) {
            EXPECT_TRUE(comm.writes.isEmpty());
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
            // A refused picture leaves the echo box Text11 hidden.
            EXPECT_FALSE(shown(ctl<QTextEdit>("Text11")));
        } else {
            ASSERT_EQ(writes().size(), 3);
            // 864 is a multiple of 16: 108 bytes a row, 545 = 02 21 rows.
            EXPECT_TRUE(writes()[0].startsWith(QStringLiteral("5a5bff886c0221")));
            // The bitmap write is 108 × 545 = 58860 row bytes plus the trailing byte.
            EXPECT_EQ(comm.writes[1].bytes.size(), 108 * 545 + 1);
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
        }
    }
}

TEST_F(PicDownload, RefusedBeforeThePort)
{
    const QString broken = QDir(home.path()).filePath(QStringLiteral("broken.bmp"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts with BM but holds no bitmap a reader can decode.
        f.write("BM this is no bitmap");
    }
    struct Case
    {
        const char *what;
        const char *box; // Text22, or nullptr
        QString file;    // chosen in the dialog ("" cancels)
        const char *message;
        // This is the expected number of dialog openings: 0 when a bad offset stops the click
        // before the dialog.
        int dialogs;
    };
    const QList<Case> cases = {
        {"cancelled", nullptr, QString(), nullptr, 1},
        {"broken file", nullptr, broken, kPicUnreadable, 1},
        {"missing file", nullptr, QDir(home.path()).filePath(QStringLiteral("gone.jpg")),
         kPicMissing, 1},
        {"no offset", "", picture(QStringLiteral("ok.bmp"), 16, 16), "输入的参数非法！", 0},
        {"negative offset", "-1", picture(QStringLiteral("ok.bmp"), 16, 16), "输入的参数非法！", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The offset box is set before forget() and left at 1 for the file cases, so only the
        // offset cases fail on it.
        ctl<QLineEdit>("Text22")->setText(QString::fromLatin1(c.box ? c.box : "1"));
        forget();
        dialogs.answers = {c.file};
        ctl<QPushButton>("Command30")->click();
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_EQ(comm.opens, 0);
        EXPECT_EQ(dialogs.asked.size(), c.dialogs);
        EXPECT_EQ(messages.texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // An empty grey adjustment becomes "0", even when the dialog is then cancelled.
    ctl<QLineEdit>("Text22")->setText(QStringLiteral("1"));
    ctl<QLineEdit>("Text23")->clear();
    dialogs.answers.clear();
    ctl<QPushButton>("Command30")->click();
    EXPECT_EQ(ctl<QLineEdit>("Text23")->text(), QStringLiteral("0"));
}

TEST_F(PicDownload, QueueSendMode)
{
    ctl<QRadioButton>("Option2(2)")->setChecked(true);
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    ctl<QPushButton>("Command30")->click();
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！")});
    // A missing address queue is reported with the Critical icon, unlike the size limits, which
    // show none.
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(shown(ctl<QTextEdit>("Text11")));

    // Once the queue has entries, the same click gets through to all three writes.
    queueOf({"3", "12", "200"});
    forget();
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    ctl<QPushButton>("Command30")->click();
    ASSERT_EQ(writes().size(), 3);
    // Three bytes more, each 00; byte 17 is still the XOR of bytes 4 to 16.
    EXPECT_EQ(writes()[0], QStringLiteral("5a5bff880e0032000101d6010000000000eb000000"));
}

} // namespace
