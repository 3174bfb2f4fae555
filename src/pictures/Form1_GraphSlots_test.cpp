/*
 * Drives the graphic slot panel through the picture senders fixture. It covers showing the panel
 * with the download button, captions that follow the chosen slot, and the call, clear, move, save,
 * start-up mask and test requests with their exact frames and their failures. It also covers the
 * picture download, which raises the devices and the PC to 115200 around the header and bitmap and
 * lowers them again. Each test reads the fixture's recorded writes, messages and port state, and
 * most call forget() before the step whose writes they compare.
 */
#include "pictures/PictureSendersFixture.h"

#include "pictures/PictureFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString kRaise = QStringLiteral("5a5b90ffa55a0796"); // devices and PC to 115200
const QString kLower = QStringLiteral("5a5b90ffa55a0392"); // back to 9600, the rate list's
const QString kBadInputText = QStringLiteral("输入的参数非法！");

// A widget counts as shown when it would be visible once the form is, whether or not the form
// itself is on screen.
class GraphSlots : public PictureSenders
{
protected:
    Form1Pictures &p() const { return form->pictures(); }
    bool shown(const QWidget *w) const { return w->isVisibleTo(form.get()); }
};

TEST_F(GraphSlots, DownloadButtonShowsThePanel)
{
    EXPECT_FALSE(shown(p().Frame27));
    p().Option7[3]->setChecked(true);
    p().Text46[0]->setText(QStringLiteral("7"));
    p().Text47->setText(QStringLiteral("25"));
    p().Command27->click();

    EXPECT_TRUE(shown(p().Frame27));
    // The panel takes the place of Frame11 at the same height.
    EXPECT_EQ(p().Frame27->y(), p().Frame11->y());
    EXPECT_EQ(p().Frame12->title(), QStringLiteral("下载、调用、移动图形"));
    EXPECT_EQ(p().Label50->text(), QStringLiteral("要操作的图形："));
    EXPECT_EQ(p().Label51->text(), QStringLiteral("开机显示："));
    // The captions still name slot 0 although Option7[3] is checked.
    EXPECT_EQ(p().Command44->text(), QStringLiteral("打开要下载到 0号单元的图形文件"));
    EXPECT_EQ(p().Label53->text(), QStringLiteral("移动0单元图形"));
    // Text46[0] was typed as 7 but comes back as 0: the download button resets both boxes, to 0
    // and 50.
    EXPECT_EQ(p().Text46[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(p().Text46[1]->text(), QStringLiteral("50"));
    EXPECT_EQ(p().Text46[0]->y(), p().Label54->y());
    EXPECT_EQ(p().Text46[1]->y(), p().Label54->y());
    for (const QWidget *w :
         {static_cast<QWidget *>(p().Command44), static_cast<QWidget *>(p().Label51),
          static_cast<QWidget *>(p().Label52), static_cast<QWidget *>(p().Label53),
          static_cast<QWidget *>(p().Text47), static_cast<QWidget *>(p().Command43)})
        EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
    for (const QWidget *w : p().Command46)
        EXPECT_TRUE(shown(w));
    for (const QWidget *w : p().Check10)
        EXPECT_TRUE(shown(w));
    EXPECT_FALSE(shown(p().Command14));
    // The slot, the step and the ticks are kept.
    EXPECT_TRUE(p().Option7[3]->isChecked());
    EXPECT_EQ(p().Text47->text(), QStringLiteral("25"));
    EXPECT_TRUE(p().Check10[0]->isChecked());
    EXPECT_TRUE(comm.writes.isEmpty());

    // The label of the step runs the diagnostic read, once the panel shows it.
    QTest::mouseClick(p().Label52, Qt::LeftButton);
    EXPECT_EQ(writes(), QStringList{QStringLiteral("5a5b7cff82")});
}

TEST_F(GraphSlots, SlotCaptionsFollowOnlyWhileTheCurrentGraphicIsOperated)
{
    p().Command27_Click();
    // Start-up leaves the type list at another entry: no caption changes.
    p().Option7[2]->click();
    EXPECT_EQ(p().Command44->text(), QStringLiteral("打开要下载到 0号单元的图形文件"));
    EXPECT_EQ(p().Label53->text(), QStringLiteral("移动0单元图形"));
    // With the type list at entry 0 the current graphic is operated, so choosing slot 2 rewrites
    // both captions.
    setListIndex(p().Combo4, 0);
    p().Option7[2]->click();
    EXPECT_EQ(p().Command44->text(), QStringLiteral("打开并下载到 2号单元的图形文件"));
    EXPECT_EQ(p().Label53->text(), QStringLiteral("移动2单元的图形"));
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(GraphSlots, SlotRequests)
{
    struct Case
    {
        const char *what;
        std::function<void(Form1Pictures &)> press;
        bool pointCast;
        const char *frame;
    };
    // Each frame's last byte is the XOR of all the bytes before it. For the call, 5a ^ 5b ^ 79 ^
    // ff ^ 02 ^ 00 ^ 00 ^ 00 ^ 32 ^ 01 = b6, and the clear, with 00 in place of the last 01, gives
    // b7. The 32 matches the 50 that the download button put in Text46[1].
    const QList<Case> cases = {
        {"调用", [](Form1Pictures &f) { f.Command47[1]->click(); }, false,
         "5a5b79ff020000003201b6"},
        {"清除", [](Form1Pictures &f) { f.Command47[0]->click(); }, false,
         "5a5b79ff020000003200b7"},
        {"调用, point-cast", [](Form1Pictures &f) { f.Command47[1]->click(); }, true,
         "5a5b790300010202000000320149"},
        {"保存", [](Form1Pictures &f) { f.Command46[4]->click(); }, false, "5a5b7aff000a040288"},
        {"↓", [](Form1Pictures &f) { f.Command46[3]->click(); }, false, "5a5b7aff000a03028f"},
        {"start-up ticks", [](Form1Pictures &f) { f.Command43->click(); }, false, "5a5b7bff0184"},
        {"no ticks",
         [](Form1Pictures &f) {
             f.Check10[0]->setChecked(false);
             f.Command43->click();
         },
         false, "5a5b7bff0085"},
        {"all ticks",
         [](Form1Pictures &f) {
             // The ticks form a bit mask with tick 0 as the lowest bit: tick 0 alone gives 01, no
             // tick gives 00 and all ticks give 0f.
             for (QCheckBox *tick : f.Check10)
                 tick->setChecked(true);
             f.Command43->click();
         },
         false, "5a5b7bff0f8a"},
        {"test request", [](Form1Pictures &f) { f.Command14_Click(); }, false, "5a5b7ffff776"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with only tick 0 checked, the panel freshly shown and slot 2 chosen.
        for (QCheckBox *tick : p().Check10)
            tick->setChecked(false);
        p().Check10[0]->setChecked(true);
        p().Command27_Click();
        p().Option7[2]->setChecked(true);
        // DbMode 1 turns the call into the longer point-cast frame; it is set back to 0 after the
        // loop, so later tests start from 0.
        form->link().DbMode = c.pointCast ? 1 : 0;
        forget();
        c.press(p());
        EXPECT_EQ(writes(), QStringList{QString::fromLatin1(c.frame)});
        // The echoed frame, with its spaces removed and its letters lowered, equals the frame
        // written.
        EXPECT_EQ(echo().remove(QLatin1Char(' ')).toLower(), QString::fromLatin1(c.frame));
        EXPECT_TRUE(messages.shown.isEmpty());
        // Each request leaves the port closed.
        EXPECT_FALSE(comm.PortOpen());
    }
    form->link().DbMode = 0;
}

TEST_F(GraphSlots, SlotRequestFailures)
{
    p().Command27_Click();
    // Every request here gets 77 until reply is set again.
    reply = bytes("77");
    // Call and move are judged by the reply's own message; the power-up mask and the
    // test request keep the reply and say "通信错误！".
    p().Command47[1]->click();
    p().Command46[0]->click();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, messages.shown[1].text);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("通信错误！"));
    messages.clear();
    p().Command43->click();
    // The mask request keeps 77 as the link's last reply even though it is refused.
    EXPECT_EQ(form->link().lastReply(), QStringLiteral("77"));
    p().Command14_Click();
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("通信错误！"), QStringLiteral("通信错误！")}));

    // A position or step that has no 16-bit form sends nothing.
    reply = bytes("88");
    forget();
    // The -3 refuses the call; Text46[0] is then put back, so that only the empty step refuses the
    // move.
    p().Text46[0]->setText(QStringLiteral("-3"));
    p().Command47[1]->click();
    p().Text46[0]->setText(QStringLiteral("0"));
    p().Text47->setText(QString());
    p().Command46[1]->click();
    EXPECT_EQ(messages.texts(), (QStringList{kBadInputText, kBadInputText}));
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(GraphSlots, SlotDownloadAt115200)
{
    p().Command27_Click();
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    bool shownWhileSent = false;
    // Records whether Picture1View is visible at the moment the header, which starts with 5a5b78,
    // is written.
    onWrite = [&](const QByteArray &w) {
        if (w.startsWith(bytes("5a5b78")))
            shownWhileSent = shown(p().Picture1View);
    };
    QList<bool> portOpenAtMessage;
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    p().Command44->click();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].filter,
              QStringLiteral("All files (*.bmp *.gif *.jpg *.ico *.jpeg)"));
    EXPECT_EQ(QDir(dialogs.asked[0].folder), QDir(home.path()));
    // 104 wide: 13 bytes a row of 100 black dots and 4 white, 50 rows, then the XOR.
    QByteArray bitmap;
    // Each row is 12 bytes of ff for dots 0 to 95 and f0 for dots 96 to 99, with 4 zero bits
    // padding it to 104. The closing XOR is 00: the 12 ff bytes cancel in pairs, leaving f0 per
    // row, and the 50 rows of f0 cancel too.
    for (int row = 0; row < 50; ++row)
        bitmap += bytes("fffffffffffffffffffffffff0");
    bitmap.append(char(0));
    const QStringList expected = {kRaise, QStringLiteral("5a5b78ff00000032000d003200a500002e"),
                                  QString::fromLatin1(bitmap.toHex()), kLower};
    EXPECT_EQ(writes(), expected);
    ASSERT_EQ(comm.writes.size(), 4);
    // Only the raise goes at 9600; the header, the bitmap and the lower all go at 115200, and the
    // port ends back at 9600.
    EXPECT_EQ(comm.writes[0].settings, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(comm.writes[1].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.writes[2].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.writes[3].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(portOpenAtMessage, QList<bool>{true}) << "told before the port closes";
    EXPECT_EQ(p().Label37->text(), QStringLiteral("图片宽度：104  图片高度：50"));
    EXPECT_TRUE(shown(p().Label37));
    // PicBuf keeps the bitmap as sent, including its XOR byte.
    EXPECT_EQ(p().PicBuf, bitmap);
    EXPECT_TRUE(shownWhileSent);
    EXPECT_FALSE(shown(p().Picture1View));
    EXPECT_TRUE(shown(form->Text11)); // the busy note stays up
    EXPECT_FALSE(comm.PortOpen());
}

// Whatever stops the download, the devices and the PC go back to the list's rate, and
// no picture goes out.
TEST_F(GraphSlots, SlotDownloadStopsBeforeThePicture)
{
    struct Case
    {
        const char *what;
        QString file; // "" cancels the dialog
        const char *message;
        bool limit = false; // refused by a size limit: the busy note goes
        const char *text5 = "550";
    };
    // A .jpg whose content is not a readable picture.
    const QString broken = QDir(home.path()).filePath(QStringLiteral("broken.jpg"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0 not a picture");
    }
    // 960 × 417 = 400320 dots, over the 400000 limit although the width and height both pass. An
    // empty Text5 is bad input rather than a limit, so the busy note stays.
    const QList<Case> cases = {
        {"cancelled", QString(), nullptr},
        {"broken file", broken, kPicUnreadable},
        {"missing file", QDir(home.path()).filePath(QStringLiteral("none.bmp")), kPicMissing},
        {"too wide", picture(QStringLiteral("wide.bmp"), 961, 100), "图片的宽度不能大于960像素",
         true},
        {"too high", picture(QStringLiteral("high.bmp"), 100, 550), "图片的高度不能大于544线",
         true},
        {"too many dots", picture(QStringLiteral("big.bmp"), 960, 417),
         "这张图片太大了，图片的最大像素不能大于400000像素", true},
        {"no height limit", picture(QStringLiteral("ok.bmp"), 100, 50), "输入的参数非法！", false,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        p().Text5->setText(QString::fromLatin1(c.text5));
        forget();
        form->Text11->show();
        choose(c.file);
        p().Command44_Click();
        // Whatever stops the download, only the raise and the lower are written.
        EXPECT_EQ(writes(), (QStringList{kRaise, kLower}));
        EXPECT_EQ(messages.texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
        // Only the size-limit refusals hide Text11; a cancel, an unreadable or missing file and
        // bad input leave it shown.
        EXPECT_EQ(shown(form->Text11), !c.limit);
        dialogs.answers.clear();
    }
    // With a limit of 544 the tall picture fits and goes.
    p().Text5->setText(QStringLiteral("544"));
    forget();
    choose(picture(QStringLiteral("high.bmp"), 100, 550));
    p().Command44_Click();
    EXPECT_EQ(writes().size(), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
}

TEST_F(GraphSlots, HeaderRefusedSendsNoBitmap)
{
    reply = bytes("77");
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    QList<bool> portOpenAtMessage;
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    p().Command44_Click();
    // A refused header gives the raise, the header and then the lower, with no bitmap between
    // them.
    ASSERT_EQ(writes().size(), 3);
    EXPECT_TRUE(writes()[1].startsWith(QStringLiteral("5a5b78")));
    EXPECT_EQ(writes()[2], kLower);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("下载成功！"));
    EXPECT_EQ(portOpenAtMessage, QList<bool>{true}) << "told before the port closes";
    EXPECT_FALSE(shown(p().Picture1View));
}

// No timer's handler puts a request between the rate changes and the picture.
TEST_F(GraphSlots, NothingElseStartsDuringTheTransfer)
{
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    int writesWhenTicked = -1;
    // A zero-interval timer started before the click fires at the first pass of the event loop.
    // That it does not fire during Command44_Click shows the transfer runs without processing
    // events.
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        writesWhenTicked = int(comm.writes.size());
        other.stop();
    });
    other.start();
    p().Command44_Click();
    EXPECT_EQ(writesWhenTicked, -1);
    QCoreApplication::processEvents();
    // Once events run, the timer sees all four writes done.
    EXPECT_EQ(writesWhenTicked, 4);
}

} // namespace
