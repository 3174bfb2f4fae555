/*
 * Tests the graphic-slot panel that Command27 opens. Each test sets boxes and options, presses
 * buttons or labels through the PictureSenders fixture, then checks the frames written as hex, the
 * echo, the messages, the file dialog, and the port's rate and open state. Slot requests are one
 * frame each, and the replies they get are steered through reply. A slot download raises the
 * devices and the PC to 115200, sends a header and the bitmap, then lowers again. The download
 * tests check that the lower goes out on every stop shown, and that a refusal on a fixed-rate line
 * sends nothing.
 */
#include "windows/pictures/PictureSendersFixture.h"

#include "operations/pictures/PictureFile.h"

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
// Compared as text with what the form shows, so it must match the form's string exactly.
const QString kBadInputText = QStringLiteral("输入的参数非法！");

class GraphSlots : public PictureSenders
{
protected:
    // Uses isVisibleTo rather than isVisible, so the answer depends only on the widget and its
    // ancestors up to the form, whether or not the form window itself is on screen.
    bool shown(const QWidget *w) const { return w->isVisibleTo(form.get()); }
    // The power-up ticks Check10(0) to Check10(3).
    QList<QCheckBox *> ticks() const
    {
        QList<QCheckBox *> list;
        for (int k = 0; k < 4; ++k)
            list.append(ctl<QCheckBox>(QStringLiteral("Check10(%1)").arg(k)));
        return list;
    }
};

TEST_F(GraphSlots, DownloadButtonShowsThePanel)
{
    EXPECT_FALSE(shown(ctl<QGroupBox>("Frame27")));
    // Non-default slot, position and step go in before the click, so the checks after it show
    // which values the panel resets and which it keeps.
    ctl<QRadioButton>("Option7(3)")->setChecked(true);
    ctl<QLineEdit>("Text46(0)")->setText(QStringLiteral("7"));
    ctl<QLineEdit>("Text47")->setText(QStringLiteral("25"));
    ctl<QPushButton>("Command27")->click();

    EXPECT_TRUE(shown(ctl<QGroupBox>("Frame27")));
    // The panel takes Frame11's place vertically.
    EXPECT_EQ(ctl<QGroupBox>("Frame27")->y(), ctl<QGroupBox>("Frame11")->y());
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("下载、调用、移动图形"));
    EXPECT_EQ(ctl<QLabel>("Label50")->text(), QStringLiteral("要操作的图形："));
    EXPECT_EQ(ctl<QLabel>("Label51")->text(), QStringLiteral("开机显示："));
    EXPECT_EQ(ctl<QPushButton>("Command44")->text(),
              QStringLiteral("打开要下载到 0号单元的图形文件"));
    EXPECT_EQ(ctl<QLabel>("Label53")->text(), QStringLiteral("移动0单元图形"));
    // The position boxes are reset to 0 and 50, although 7 was typed before the click.
    EXPECT_EQ(ctl<QLineEdit>("Text46(0)")->text(), QStringLiteral("0"));
    EXPECT_EQ(ctl<QLineEdit>("Text46(1)")->text(), QStringLiteral("50"));
    EXPECT_EQ(ctl<QLineEdit>("Text46(0)")->y(), ctl<QLabel>("Label54")->y());
    EXPECT_EQ(ctl<QLineEdit>("Text46(1)")->y(), ctl<QLabel>("Label54")->y());
    for (const QWidget *w : {static_cast<QWidget *>(ctl<QPushButton>("Command44")),
                             static_cast<QWidget *>(ctl<QLabel>("Label51")),
                             static_cast<QWidget *>(ctl<QLabel>("Label52")),
                             static_cast<QWidget *>(ctl<QLabel>("Label53")),
                             static_cast<QWidget *>(ctl<QLineEdit>("Text47")),
                             static_cast<QWidget *>(ctl<QPushButton>("Command43"))})
        EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(shown(ctl<QPushButton>(QStringLiteral("Command46(%1)").arg(k)))) << k;
    for (const QWidget *w : ticks())
        EXPECT_TRUE(shown(w));
    // Command14 stays hidden while the rest of the panel shows.
    EXPECT_FALSE(shown(ctl<QPushButton>("Command14")));
    // The slot, the step and the ticks are kept.
    EXPECT_TRUE(ctl<QRadioButton>("Option7(3)")->isChecked());
    EXPECT_EQ(ctl<QLineEdit>("Text47")->text(), QStringLiteral("25"));
    EXPECT_TRUE(ctl<QCheckBox>("Check10(0)")->isChecked());
    // Opening the panel writes nothing to the port.
    EXPECT_TRUE(comm.writes.isEmpty());

    // The label of the step runs the diagnostic read, once the panel shows it.
    QTest::mouseClick(ctl<QLabel>("Label52"), Qt::LeftButton);
    EXPECT_EQ(writes(), QStringList{QStringLiteral("5a5b7cff82")});
}

TEST_F(GraphSlots, SlotCaptionsFollowOnlyWhileTheCurrentGraphicIsOperated)
{
    ctl<QPushButton>("Command27")->click();
    // Start-up leaves the type list at another entry: no caption changes.
    ctl<QRadioButton>("Option7(2)")->click();
    EXPECT_EQ(ctl<QPushButton>("Command44")->text(),
              QStringLiteral("打开要下载到 0号单元的图形文件"));
    EXPECT_EQ(ctl<QLabel>("Label53")->text(), QStringLiteral("移动0单元图形"));
    // Only after Combo4 is moved to entry 0 does choosing a slot rewrite both captions with its
    // number, here 2.
    setListIndex(ctl<QComboBox>("Combo4"), 0);
    ctl<QRadioButton>("Option7(2)")->click();
    EXPECT_EQ(ctl<QPushButton>("Command44")->text(),
              QStringLiteral("打开并下载到 2号单元的图形文件"));
    EXPECT_EQ(ctl<QLabel>("Label53")->text(), QStringLiteral("移动2单元的图形"));
    // Neither choice writes anything.
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(GraphSlots, SlotRequests)
{
    // One request: how it is pressed, whether the link is put in mode 1 (the point-cast case), and
    // the single hex frame it must write.
    struct Case
    {
        const char *what;
        std::function<void()> press;
        bool pointCast;
        const char *frame;
    };
    // Builds a closure that looks the button up by name each time it runs.
    const auto click = [this](const char *button) {
        return [this, button] { ctl<QPushButton>(QString::fromLatin1(button))->click(); };
    };
    const QList<Case> cases = {
        {"调用", click("Command47(1)"), false, "5a5b79ff020000003201b6"},
        {"清除", click("Command47(0)"), false, "5a5b79ff020000003200b7"},
        {"调用, point-cast", click("Command47(1)"), true, "5a5b790300010202000000320149"},
        {"保存", click("Command46(4)"), false, "5a5b7aff000a040288"},
        {"↓", click("Command46(3)"), false, "5a5b7aff000a03028f"},
        {"start-up ticks", click("Command43"), false, "5a5b7bff0184"},
        {"no ticks",
         [this] {
             // Tick 0 is the only one the loop leaves checked, so unchecking it sends the mask
             // with no tick set.
             ctl<QCheckBox>("Check10(0)")->setChecked(false);
             ctl<QPushButton>("Command43")->click();
         },
         false, "5a5b7bff0085"},
        {"all ticks",
         [this] {
             for (QCheckBox *tick : ticks())
                 tick->setChecked(true);
             ctl<QPushButton>("Command43")->click();
         },
         false, "5a5b7bff0f8a"},
        {"test request", click("Command14"), false, "5a5b7ffff776"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state (tick 0 alone checked, panel reopened, slot 2
        // chosen), so the frames differ only by the press and the mode.
        for (QCheckBox *tick : ticks())
            tick->setChecked(false);
        ctl<QCheckBox>("Check10(0)")->setChecked(true);
        ctl<QPushButton>("Command27")->click();
        ctl<QRadioButton>("Option7(2)")->setChecked(true);
        form->link().setDbMode(c.pointCast ? 1 : 0);
        // Drops earlier writes, so writes() holds only the frame of this press.
        forget();
        c.press();
        EXPECT_EQ(writes(), QStringList{QString::fromLatin1(c.frame)});
        // The echo shows the same bytes as spaced hex; with spaces removed and lowered it must
        // equal the frame.
        EXPECT_EQ(echo().remove(QLatin1Char(' ')).toLower(), QString::fromLatin1(c.frame));
        EXPECT_TRUE(messages.shown.isEmpty());
        // Each request leaves the port closed afterwards.
        EXPECT_FALSE(comm.PortOpen());
    }
    // Puts the link back in mode 0 so nothing after the loop runs in the point-cast mode.
    form->link().setDbMode(0);
}

TEST_F(GraphSlots, SlotRequestFailures)
{
    ctl<QPushButton>("Command27")->click();
    // From here every request gets the one-byte reply 77.
    reply = bytes("77");
    // Call and move are judged by the reply's own message; the power-up mask and the
    // test request keep the reply and say "通信错误！".
    ctl<QPushButton>("Command47(1)")->click();
    ctl<QPushButton>("Command46(0)")->click();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, messages.shown[1].text);
    EXPECT_NE(messages.shown[0].text, QStringLiteral("通信错误！"));
    messages.clear();
    ctl<QPushButton>("Command43")->click();
    // The power-up mask stores that byte as the link's last reply.
    EXPECT_EQ(form->link().lastReply(), QStringLiteral("77"));
    ctl<QPushButton>("Command14")->click();
    // One generic error each from Command43 and Command14.
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("通信错误！"), QStringLiteral("通信错误！")}));

    // A position or step that has no 16-bit form sends nothing.
    reply = bytes("88");
    forget();
    ctl<QLineEdit>("Text46(0)")->setText(QStringLiteral("-3"));
    ctl<QPushButton>("Command47(1)")->click();
    ctl<QLineEdit>("Text46(0)")->setText(QStringLiteral("0"));
    // An empty step also has no 16-bit form, so the move is refused too.
    ctl<QLineEdit>("Text47")->setText(QString());
    ctl<QPushButton>("Command46(1)")->click();
    EXPECT_EQ(messages.texts(), (QStringList{kBadInputText, kBadInputText}));
    // Neither refusal reaches the port, although a reply is queued.
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(GraphSlots, SlotDownloadAt115200)
{
    ctl<QPushButton>("Command27")->click();
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    bool shownWhileSent = false;
    // Records whether Picture1 is visible at the moment the header frame, the one starting 5a5b78,
    // is written.
    onWrite = [&](const QByteArray &w) {
        if (w.startsWith(bytes("5a5b78")))
            shownWhileSent = shown(ctl<QLabel>("Picture1"));
    };
    QList<bool> portOpenAtMessage;
    // Records whether the port is open at each message shown.
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    ctl<QPushButton>("Command44")->click();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].filter,
              QStringLiteral("All files (*.bmp *.gif *.jpg *.ico *.jpeg)"));
    EXPECT_EQ(QDir(dialogs.asked[0].folder), QDir(home.path()));
    // 104 wide: 13 bytes a row of 100 black dots and 4 white, 50 rows, then the XOR.
    QByteArray bitmap;
    // Each row XORs to f0 because the twelve ff bytes cancel, and the fifty rows cancel in pairs,
    // so the trailing XOR byte is 0.
    for (int row = 0; row < 50; ++row)
        bitmap += bytes("fffffffffffffffffffffffff0");
    bitmap.append(char(0));
    // Four writes: raise, header, the 651-byte bitmap (13 × 50 + 1), then lower.
    const QStringList expected = {kRaise, QStringLiteral("5a5b78ff00000032000d003200a500002e"),
                                  QString::fromLatin1(bitmap.toHex()), kLower};
    EXPECT_EQ(writes(), expected);
    ASSERT_EQ(comm.writes.size(), 4);
    // Only the raise goes out at the list's 9600. The lower is sent at 115200, the rate the raise
    // put the devices at, and only afterwards does the PC return to 9600.
    EXPECT_EQ(comm.writes[0].settings, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(comm.writes[1].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.writes[2].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.writes[3].settings, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(portOpenAtMessage, QList<bool>{true}) << "told before the port closes";
    // The width is shown rounded up to whole bytes: 100 dots become 104.
    EXPECT_EQ(ctl<QLabel>("Label37")->text(), QStringLiteral("图片宽度：104  图片高度：50"));
    EXPECT_TRUE(shown(ctl<QLabel>("Label37")));
    // The form keeps the sent bitmap, XOR byte included.
    EXPECT_EQ(form->pictures().picBuf(), bitmap);
    EXPECT_TRUE(shownWhileSent);
    // Picture1 is shown only during the send and hidden again afterwards.
    EXPECT_FALSE(shown(ctl<QLabel>("Picture1")));
    EXPECT_TRUE(shown(ctl<QTextEdit>("Text11"))); // the busy note stays up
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
    const QString broken = QDir(home.path()).filePath(QStringLiteral("broken.jpg"));
    {
        // A file named .jpg whose content is not a picture.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0 not a picture");
    }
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
        // Text5 is set per case; the empty value in the last case refuses with the input error
        // even though the picture fits.
        ctl<QLineEdit>("Text5")->setText(QString::fromLatin1(c.text5));
        forget();
        // Text11 is shown before each press, so the check afterwards tells whether the refusal hid
        // it; only the size-limit refusals do.
        ctl<QTextEdit>("Text11")->show();
        choose(c.file);
        ctl<QPushButton>("Command44")->click();
        // However the download stops, the raise and the lower are the only writes.
        EXPECT_EQ(writes(), (QStringList{kRaise, kLower}));
        EXPECT_EQ(messages.texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
        EXPECT_EQ(shown(ctl<QTextEdit>("Text11")), !c.limit);
        // Clears any answer the case left unused, so the next case's choice is the one given.
        dialogs.answers.clear();
    }
    // With a limit of 544 the tall picture fits and goes.
    ctl<QLineEdit>("Text5")->setText(QStringLiteral("544"));
    forget();
    choose(picture(QStringLiteral("high.bmp"), 100, 550));
    ctl<QPushButton>("Command44")->click();
    // The same four writes as a full download.
    EXPECT_EQ(writes().size(), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
}

// A line that keeps its own rate (a network server in raw TCP) cannot follow the devices
// to 115200 and back: the download is refused before anything is sent or asked, unless
// the PC and the list are at 115200 already, where nothing changes.
TEST_F(GraphSlots, SlotDownloadOnALineThatKeepsItsOwnRate)
{
    struct Case
    {
        const char *what;
        const char *pcRate;
        int listIndex;
        bool refused;
    };
    const QList<Case> cases = {
        {"PC and list at 9600", "9600", 3, true},
        {"PC at 115200, the list at 9600", "115200", 3, true},
        {"PC at 9600, the list at 115200", "9600", 7, true},
        {"PC and list at 115200", "115200", 7, false},
    };
    comm.setFollowsRate(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(comm.setSettings(QStringLiteral("%1,N,8,1").arg(QLatin1String(c.pcRate))), 0);
        // Entries 3 and 7 of Combo2 are the list's 9600 and 115200.
        ctl<QComboBox>("Combo2")->setCurrentIndex(c.listIndex);
        forget();
        dialogs.answers.clear();
        choose(picture(QStringLiteral("logo.bmp"), 100, 50));
        ctl<QPushButton>("Command44")->click();
        if (c.refused) {
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral(
                          "下载图形需切换波特率，tcp:// 端口不能切换，请改用 rfc2217:// 端口！")});
            // The refusal carries an empty title.
            EXPECT_EQ(messages.shown[0].title, QString());
            EXPECT_TRUE(comm.writes.isEmpty());
            EXPECT_EQ(comm.opens, 0);
            EXPECT_TRUE(dialogs.asked.isEmpty());
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("下载成功！")});
            ASSERT_EQ(writes().size(), 4);
            // With no rate to change, the first and last writes are both the raise frame rather
            // than a raise and a lower.
            EXPECT_EQ(writes()[0], QStringLiteral("5a5b90ffa55a0796"));
            EXPECT_EQ(writes()[3], QStringLiteral("5a5b90ffa55a0796"));
        }
        // The PC's rate is left as the case set it, whether refused or not.
        EXPECT_EQ(comm.Settings(), QStringLiteral("%1,N,8,1").arg(QLatin1String(c.pcRate)));
    }
}

TEST_F(GraphSlots, HeaderRefusedSendsNoBitmap)
{
    reply = bytes("77");
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    QList<bool> portOpenAtMessage;
    messages.onShow = [&](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    ctl<QPushButton>("Command44")->click();
    // Raise, header and lower only: after the header is refused the bitmap is skipped.
    ASSERT_EQ(writes().size(), 3);
    EXPECT_TRUE(writes()[1].startsWith(QStringLiteral("5a5b78")));
    EXPECT_EQ(writes()[2], kLower);
    ASSERT_EQ(messages.shown.size(), 1);
    // The message shown is a failure, not the success text.
    EXPECT_NE(messages.shown[0].text, QStringLiteral("下载成功！"));
    EXPECT_EQ(portOpenAtMessage, QList<bool>{true}) << "told before the port closes";
    EXPECT_FALSE(shown(ctl<QLabel>("Picture1")));
}

// No timer's handler puts a request between the rate changes and the picture.
TEST_F(GraphSlots, NothingElseStartsDuringTheTransfer)
{
    choose(picture(QStringLiteral("logo.bmp"), 100, 50));
    int writesWhenTicked = -1;
    QTimer other;
    // A zero-interval timer fires at the first pass of the event loop; since it must not fire
    // inside the click, the whole transfer runs without returning to the event loop.
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        writesWhenTicked = int(comm.writes.size());
        other.stop();
    });
    other.start();
    ctl<QPushButton>("Command44")->click();
    EXPECT_EQ(writesWhenTicked, -1);
    QCoreApplication::processEvents();
    // Once events run, the timer sees all four writes already done.
    EXPECT_EQ(writesWhenTicked, 4);
}

} // namespace
