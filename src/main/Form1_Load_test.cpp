/*
 * Tests what the main window does at start-up. FormFixture supplies a home folder, the comm object
 * that counts opens, closes and writes, and the list of message boxes shown. Each test writes the
 * files start-up reads, calls load(), and checks the port, lists, title, messages and what the
 * files hold afterwards. Cases that load again make a fresh Form1 around the same comm, so comm
 * counters and settings carry from one case into the next unless a test resets them. StartUpState
 * adds writing files beside the program and listing the savefiles folder.
 */
#include "TemvaneIdentity.h"
#include "operations/pictures/DotBitmap.h"
#include "platform/TextFile.h"
#include "testing/LargeFiles.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

namespace {

using StartUp = FormFixture;

// A program folder that cannot be made (a file stands where a folder of its path would
// be): one message names it; the program runs without writing its own values and
// still closes, naming what it could not save.
TEST_F(StartUp, ProgramFolderThatCannotBeMade)
{
    // A plain file named data stands where a folder of the program path would have to be, so the
    // program folder below it cannot be created.
    QFile blocker(home.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = home.filePath(QStringLiteral("data/" TEMVANE_PROGRAM));
    // TEMVANE_HOME is set before load() so that start-up looks for its folder inside the blocked
    // path.
    qputenv("TEMVANE_HOME", QFile::encodeName(folder));
    load();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("程序文件夹无法创建或写入：\r\n") + folder +
                                          QStringLiteral("\r\n\r\n设置和设备地址列表将不能保存。"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_TRUE(form->isVisible());
    // Without a writable folder the defaults stand: COM1 at 9600. The start-up test open still
    // runs once.
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("串 口：COM1  波特率：9600BPS"));

    // The start-up warning is cleared so that only the message shown on close is compared. It
    // names just the two files that closing tries to save.
    messages.clear();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("以下设置文件未能保存：jz_char_cs.txt、pic_char.txt")});
}

TEST_F(StartUp, FirstStartInAnEmptyFolder)
{
    load();
    // A first start writes the default port 1 and rate index 3, which is the 9600 entry of Combo2
    // in the list test below.
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    EXPECT_EQ(readSavefile("BTL.TXT"), "3");
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(comm.InputMode(), 1);
    EXPECT_EQ(comm.InputLen(), 0);
    EXPECT_EQ(comm.RThreshold(), 1);
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("串 口：COM1  波特率：9600BPS"));
    // The port is opened and closed once, as a test; nothing is sent.
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    // After the open and close of the start-up test the port is left closed and nothing has been
    // written to it.
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->form2()->isVisible());
    EXPECT_FALSE(ctl<QComboBox>("Combo1")->isVisible());
    EXPECT_FALSE(ctl<QComboBox>("Combo2")->isEnabled()) << "the rate list waits for Timer6";
    EXPECT_TRUE(timer("Timer6")->isActive());
    EXPECT_EQ(form->link().dbMode(), 0);
    EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), QStringLiteral("0"));
    EXPECT_TRUE(ctl<QPlainTextEdit>("Text32")->toPlainText().startsWith(
        QStringLiteral("这里显示发送的数据，供编程参考")));

    // Ticking Timer6 by hand enables the rate list and stops the timer, so it acts only once.
    timerTick(timer("Timer6"));
    EXPECT_FALSE(timer("Timer6")->isActive());
    EXPECT_TRUE(ctl<QComboBox>("Combo2")->isEnabled());
}

TEST_F(StartUp, StoredPortAndRate)
{
    // Each case gives the contents of COM.TXT and BTL.TXT and the expected port, settings string,
    // status line and number of test opens.
    struct Case
    {
        const char *com;
        const char *btl;
        int port;
        const char *settings;
        const char *line;
        int opens;
    };
    // Port 0 means closed: CommPort stays 1, the status line shows it closed and the port is never
    // opened. A trailing CR LF is ignored. Rate indexes 4, 7 and 0 give 19200, 115200 and 1200.
    const QList<Case> cases = {
        {"3", "4", 3, "19200,N,8,1", "串 口：COM3  波特率：19200BPS", 1},
        {"0", "7", 1, "115200,N,8,1", "串 口：关闭  波特率：115200BPS", 0},
        {"18\r\n", "0\r\n", 18, "1200,N,8,1", "串 口：COM18  波特率：1200BPS", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.com);
        // Each case gets a fresh window. Because comm is shared, its open and close counts are
        // zeroed here and its port is put back to 1 at the end of the case.
        form = std::make_unique<Form1>(comm);
        comm.opens = comm.closes = 0;
        writeSavefile("COM.TXT", c.com);
        writeSavefile("BTL.TXT", c.btl);
        load();
        EXPECT_EQ(comm.CommPort(), c.port);
        EXPECT_EQ(comm.Settings(), QString::fromLatin1(c.settings));
        EXPECT_EQ(ctl<QLabel>("Label25")->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(comm.opens, c.opens);
        EXPECT_TRUE(comm.writes.isEmpty());
        comm.setCommPort(1);
    }
}

TEST_F(StartUp, UnreadableSettingsCountAsMissing)
{
    // All of these are rejected as COM.TXT contents. For BTL.TXT, 19 is replaced by 8, one past
    // the eight rates, so both files hold a value out of range.
    const QList<QByteArray> bad = {"", "abc", "-1", "19", "99999999999", "\r\n"};
    for (const QByteArray &content : bad) {
        SCOPED_TRACE(content.toStdString());
        form = std::make_unique<Form1>(comm);
        writeSavefile("COM.TXT", content);
        writeSavefile("BTL.TXT", content == "19" ? "8" : content);
        load();
        // A rejected value is replaced by its default, that default is written back, and no
        // message is shown.
        EXPECT_EQ(readSavefile("COM.TXT"), "1");
        EXPECT_EQ(readSavefile("BTL.TXT"), "3");
        EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(StartUp, FilesLargerThanMemoryAreRefusedAndKept)
{
    // Every file that start-up reads, each 4 GiB behind a valid start, in the order
    // start-up reads them.
    struct File
    {
        QString path;
        QByteArray head;
        qint64 bound;
    };
    // The order must match the order in which start-up reads the files, because each message is
    // compared with the entry of the same index.
    const QList<File> files = {
        {savefilesPath(QStringLiteral("Gb_Dl_Dz.txt")), "1", kSettingsFileBytes},
        {home.filePath(QStringLiteral("SoFtwareName.TXT")), "Big", kSettingsFileBytes},
        {savefilesPath(QStringLiteral("Fszk_Gdd.TXT")), "caption", kCaptionFileBytes},
        {home.filePath(QStringLiteral("data.txt")), "5\r\n", kDeviceListBytes},
        {savefilesPath(QStringLiteral("COM.TXT")), "3", kSettingsFileBytes},
        {savefilesPath(QStringLiteral("BTL.TXT")), "5", kSettingsFileBytes},
        {savefilesPath(QStringLiteral("end_fs_mode.txt")), "2", kSettingsFileBytes},
        {savefilesPath(QStringLiteral("pic_char.TXT")), "text", kCaptionFileBytes},
    };
    writeSavefile("COM.TXT", "");
    for (const File &f : files)
        ASSERT_TRUE(makeSparseFile(f.path, f.head, kLargerThanMemory)) << f.path.toStdString();
    // Lv1Checked.TXT is not read while data.txt is refused.
    ASSERT_TRUE(
        makeSparseFile(savefilesPath(QStringLiteral("Lv1Checked.TXT")), "1", kLargerThanMemory));

    // In a child that could not hold one of them whole: the start-up goes on as with
    // the files missing, each default in place and each refused file named once; the
    // exit writes none of them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks run inside the child that EXPECT_EXIT starts. The lambda folds them all into one
    // bool for exitWithinHeadroom, since the child reports only through its exit code.
    const auto refusedAndKept = [&] {
        load();
        bool ok =
            comm.Settings() == QStringLiteral("9600,N,8,1") && comm.CommPort() == 1 &&
            ctl<QTreeWidget>("ListView1")->topLevelItemCount() == 0 &&
            form->windowTitle() == QStringLiteral(TEMVANE_TITLE) &&
            form->link().FsMode() == Form1Link::FsMode_Gb &&
            form->captions().captionState().GddText ==
                QStringLiteral("欢迎使用多功能彩色滚动字幕机。") &&
            ctl<QPlainTextEdit>("RichTextBox4")->toPlainText() ==
                QStringLiteral("在这里输入图文字符信息") &&
            messages.shown.size() == files.size();
        // Each message must name its file with that file's own bound, for example
        // kCaptionFileBytes for the caption files.
        for (int i = 0; ok && i < files.size(); ++i)
            ok = messages.shown[i].text == fileTooLargeMessage(files[i].path, files[i].bound).text;
        form->close();
        // Every refused file must still have its full sparse size after close, so none of them was
        // truncated or rewritten.
        for (const File &f : files)
            ok = ok && QFileInfo(f.path).size() == kLargerThanMemory;
        return ok && messages.shown.size() == files.size() &&
               readSavefile("jz_char_cs.txt") == "5\r\n5\r\n150\r\n0\r\n6";
    };
    EXPECT_EXIT(exitWithinHeadroom(refusedAndKept), ::testing::ExitedWithCode(0), "");
}

// A data.txt of exactly `bytes` bytes: entries of an address and a short description,
// the last description padded to the size; `entries` is set to their number.
QByteArray deviceListOf(qint64 bytes, int &entries)
{
    // list holds every complete entry except the last one. last is kept apart so that the padding
    // can go into its description.
    QByteArray list;
    QByteArray last;
    for (entries = 0;; ++entries) {
        // Addresses cycle from 0 to 254, and the descriptions are CP936 bytes numbered by entry.
        const QByteArray entry = QByteArray::number(entries % 255) + "\r\n" +
                                 encodeCp936(QStringLiteral("设备%1").arg(entries)) + "\r\n";
        // The loop stops before the entry that would overflow, so list plus last never exceeds
        // bytes.
        if (list.size() + last.size() + entry.size() > bytes)
            break;
        list += last;
        last = entry;
    }
    // Pads with x just before the final CR LF of last, which makes the total exactly bytes. With
    // list 90, last 10 and bytes 105, five x are inserted 8 bytes into last.
    last.insert(last.size() - 2, QByteArray(bytes - list.size() - last.size(), 'x'));
    return list + last;
}

// The device list and its ticks at start-up, each within the list's own bound: at the
// bound data.txt loads with the ticks of every entry; a byte more and it is refused with
// one message, the list stays empty (its ticks are not read); a tick file past the bound
// is refused too and the entries stay unticked. Neither file is written over, at start
// or at exit.
TEST_F(StartUp, DeviceListWithinItsBound)
{
    int atBound = 0;
    const QByteArray full = deviceListOf(kDeviceListBytes, atBound);
    ASSERT_EQ(full.size(), kDeviceListBytes);
    // The bound case is only checked when it holds more than 4000 entries, so the tick file for it
    // is long too.
    ASSERT_GT(atBound, 4000);
    struct Case
    {
        QByteArray data;
        QByteArray ticks;
        const char *refused; // the file named in the one message, or none
        int entries;
        int ticked;
    };
    // There are three cases. The first is exactly at the bound with every entry ticked. The second
    // is one byte over, so it is refused, no entries load and the one-byte tick file is never
    // read. The third is a two-entry list whose tick file is one byte over the device-list bound,
    // so the ticks are refused and both entries stay unticked.
    const Case cases[] = {
        {full, QByteArray(atBound, '1'), nullptr, atBound, atBound},
        {full + "x", "1", "data.txt", 0, 0},
        {"1\r\nA\r\n2\r\nB\r\n", QByteArray(kDeviceListBytes + 1, '1'), "savefiles/Lv1Checked.TXT",
         2, 0},
    };
    const QString dataPath = home.filePath(QStringLiteral("data.txt"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.size());
        QFile data(dataPath);
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(c.data);
        data.close();
        writeSavefile("Lv1Checked.TXT", c.ticks);
        form = std::make_unique<Form1>(comm);
        messages.clear();
        load();

        const auto *list = ctl<QTreeWidget>("ListView1");
        EXPECT_EQ(list->topLevelItemCount(), c.entries);
        int ticked = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ticked += list->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
        EXPECT_EQ(ticked, c.ticked);
        if (c.refused) {
            ASSERT_EQ(messages.shown.size(), 1);
            // The refused path is resolved against home, and the tick file is given with its
            // savefiles folder.
            const QString path = home.filePath(QString::fromLatin1(c.refused));
            EXPECT_EQ(messages.shown[0].text, fileTooLargeMessage(path, kDeviceListBytes).text);
        } else {
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
        }
        form->close();
        // Both files must be byte for byte as written, after start-up and after close.
        QFile kept(dataPath);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.data);
        EXPECT_EQ(readSavefile("Lv1Checked.TXT"), c.ticks);
    }
}

TEST_F(StartUp, MissingPortIsReportedAndForgotten)
{
    // Port 5 is stored and its open is made to fail. There is then one critical message, Combo1
    // goes back to index 0 and COM.TXT is rewritten to 0.
    writeSavefile("COM.TXT", "5");
    comm.failOpen(5, 8002);
    load();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("该串口不存在！"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 0);
    EXPECT_EQ(readSavefile("COM.TXT"), "0");
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("  串 口：关闭  波特率：9600BPS"));
}

} // namespace

namespace {

// The main window after start-up, and the files beside the program.
class StartUpState : public FormFixture
{
protected:
    // Writes into home itself, beside the program, not into savefiles.
    void writeProgramFile(const QString &name, const QByteArray &content) const
    {
        QFile file(QDir(home.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Returns the names of the files in savefiles, sorted by name, so they can be compared with a
    // fixed list.
    QStringList savefileNames() const
    {
        return QDir(QDir(home.path()).filePath(QStringLiteral("savefiles")))
            .entryList(QDir::Files, QDir::Name);
    }
};

// No load() is called here, so every name must already be in the control map once the window is
// constructed.
TEST_F(StartUpState, EveryControlThatStartUpSetsExists)
{
    // Declared by every subsystem; start-up skips what is missing.
    const char *const names[] = {
        "Option3(0)",      "Option3(1)", "Option4(0)", "Option4(12)",  "Label45",    "Label40",
        "Label44",         "Text28",     "Text34",     "Text35",       "Text36",     "Text37",
        "Combo30",         "Frame2",     "Option2(0)", "Option2(1)",   "Option2(2)", "Frame4",
        "RichTextBox1(0)", "Combo8",     "Combo26",    "Combo21",      "Combo5",     "Combo20",
        "Frame13",         "Label4",     "ListView1",  "RichTextBox4", "Text4",      "Text21"};
    for (const char *name : names)
        EXPECT_TRUE(form->controls().contains(QString::fromUtf8(name))) << name;
}

TEST_F(StartUpState, ListsAndDefaultsAfterAFirstStart)
{
    load();
    struct ListCase
    {
        const char *name;
        int count;
        int index;
        const char *text;
    };
    // Each entry gives the item count, the selected index and the selected text after a first
    // start.
    const QList<ListCase> lists = {
        {"Combo4", 20, 18, "17.圆形+矩形+空心十字+中点"},
        {"Combo7(0)", 14, 2, "米(m)"},
        {"Combo10", 5, 4, "⒌黑色字符"},
        {"Combo11", 8, 7, "⒏背景白色"},
        {"Combo30", 9, 0, "外部视频输入"},
        {"Combo8", 7, 5, "静止开机图文"},
        {"Combo26", 5, 0, "⒈字符最亮"},
        {"Combo21", 8, 6, "⒎无背景全透明"},
        {"Combo5", 17, 5, "5"},
        {"Combo27", 2, 1, "黑色"},
        {"Combo28", 11, 0, "外屏"},
        {"Combo6", 5, 0, "0"},
        {"Combo20", 18, 7, "全部打开（保存）"},
        {"Combo17", 61, 0, "原形"},
        {"Combo15", 121, 60, "原形"},
        {"Combo1", 19, 1, "COM1"},
        {"Combo2", 8, 3, "9600"},
        {"Combo25", 64, 3, "3"},
    };
    for (const ListCase &c : lists) {
        SCOPED_TRACE(c.name);
        const auto *box = ctl<QComboBox>(c.name);
        EXPECT_EQ(box->count(), c.count);
        EXPECT_EQ(box->currentIndex(), c.index);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.text));
    }
    // The hidden number list counts from "0" to "63".
    const auto *numbers = ctl<QComboBox>("Combo25");
    // ASSERT stops at the first number that does not match, so a long list does not report 64
    // failures.
    for (int n = 0; n < numbers->count(); ++n)
        ASSERT_EQ(numbers->itemText(n), QString::number(n));
    // Both font lists hold every screen font, in the same order.
    const auto *fonts = ctl<QComboBox>("Combo16");
    EXPECT_GT(fonts->count(), 0);
    EXPECT_EQ(fonts->count(), ctl<QComboBox>("Combo12")->count());
    // Combo16 and Combo12 are filled from the same font list and compared item by item, and both
    // start at index 0.
    for (int i = 0; i < fonts->count(); ++i)
        ASSERT_EQ(fonts->itemText(i), ctl<QComboBox>("Combo12")->itemText(i));
    EXPECT_EQ(fonts->currentIndex(), 0);
    EXPECT_EQ(ctl<QComboBox>("Combo12")->currentIndex(), 0);

    struct BoxCase
    {
        const char *name;
        const char *text;
        bool enabled;
    };
    // The cross boxes follow type 0 while the type list is still disabled.
    const QList<BoxCase> boxes = {
        {"Text33", "480", true},          {"Text38", "260", true},  {"Text39", "400", true},
        {"Text40", "400", true},          {"Text41", "300", false}, {"Text42", "300", false},
        {"Text15", "150", false},         {"Text2", "45", true},    {"Text34", "0", true},
        {"Text35", "118", true},          {"Text36", "15", false},  {"Text37", "400", false},
        {"Text26", "扫描服务指南", true}, {"Text1", "0", true},
    };
    for (const BoxCase &c : boxes) {
        SCOPED_TRACE(c.name);
        const auto *box = ctl<QLineEdit>(c.name);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(box->isEnabled(), c.enabled);
    }
    EXPECT_FALSE(ctl<QPlainTextEdit>("Text27")->toPlainText().isEmpty());
    EXPECT_EQ(ctl<QGroupBox>("Frame12")->title(), QStringLiteral("画图：.圆形+矩形+空心十字+中点"));
    EXPECT_FALSE(ctl<QComboBox>("Combo4")->isEnabled());
    // Frame27 shares Frame24's top-left corner and width and is 400 twips shorter than Frame12.
    EXPECT_EQ(ctl<QGroupBox>("Frame27")->geometry().topLeft(),
              ctl<QGroupBox>("Frame24")->geometry().topLeft());
    EXPECT_EQ(ctl<QGroupBox>("Frame27")->width(), ctl<QGroupBox>("Frame24")->width());
    EXPECT_EQ(ctl<QGroupBox>("Frame27")->height(),
              ctl<QGroupBox>("Frame12")->height() - twipsToPixels(400));
    EXPECT_FALSE(ctl<QGroupBox>("Frame27")->isVisible());
    for (const char *hidden : {"Text28", "Option3(0)", "Option3(1)", "Frame1", "Label19",
                               "Label2(20)", "Shape3", "Shape4", "Line5", "Line6", "ListView2"}) {
        EXPECT_TRUE(ctl<QWidget>(hidden)->isHidden()) << hidden;
    }
    for (const char *empty : {"Label45", "Label40", "Label44", "Label41"}) {
        EXPECT_TRUE(ctl<QLabel>(empty)->text().isEmpty()) << empty;
    }
    EXPECT_EQ(ctl<QPlainTextEdit>("RichTextBox1(0)")->toPlainText(),
              QStringLiteral("欢迎使用多功能彩色滚动字幕机。"));
    EXPECT_EQ(form->captions().captionState().GddText,
              QStringLiteral("欢迎使用多功能彩色滚动字幕机。"));

    // Window, state and files.
    EXPECT_EQ(form->windowTitle(), QStringLiteral(TEMVANE_TITLE));
    // Form_Load sets the height to 9200 outer twips and the width to Frame10's width in twips plus
    // 300, which comes to 11235 here.
    EXPECT_EQ(form->size(), clientSizeOf(11235, 9200));
    EXPECT_TRUE(form->formLoaded());
    const Form1::FormState state = form->formState();
    EXPECT_FALSE(state.otherPanelOpen);
    EXPECT_EQ(PicThreshold, 0xD64000);
    EXPECT_EQ(form->EwmBmpPath(), QDir(home.path()).filePath(QStringLiteral("EWM.bmp")));
    EXPECT_NE(state.gdipToken, 0u);
    // 1440 over the screen's pixels per inch (96 on the offscreen platform).
    const float dpiX = float(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchX()));
    // The comparison is exact because both sides divide 1440 by the same rounded pixels per inch;
    // 96 gives 15.
    EXPECT_EQ(state.twipsPerPixel, 1440.0f / dpiX);
    EXPECT_FALSE(timerControl("Timer4")->isActive());
    // A first start writes only BTL.TXT and COM.TXT into savefiles and does not create data.txt.
    EXPECT_EQ(savefileNames(), (QStringList{QStringLiteral("BTL.TXT"), QStringLiteral("COM.TXT")}));
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("data.txt"))));

    // The hidden list view: two columns, no entries.
    const auto *listView2 = ctl<QTreeWidget>("ListView2");
    ASSERT_EQ(listView2->columnCount(), 2);
    EXPECT_EQ(listView2->headerItem()->text(0), QStringLiteral("序号"));
    EXPECT_EQ(listView2->headerItem()->text(1),
              QStringLiteral("信息内容 >>> 提示：双击指定内容可直接发送显示"));
    EXPECT_EQ(listView2->columnWidth(0), twipsToPixels(600));
    EXPECT_EQ(listView2->columnWidth(1), twipsToPixels(5300));
    EXPECT_EQ(listView2->topLevelItemCount(), 0);
}

TEST_F(StartUpState, DropDownHeightKeepsTheBox)
{
    const QRect before = ctl<QComboBox>("Combo4")->geometry();
    // Setting the drop-down height changes only how many rows show: 400 divided by a row of font
    // height plus 2. A 13-pixel font gives 15-pixel rows and 26 visible items.
    ComboBoxSetHeight(ctl<QComboBox>("Combo4"), 400);
    EXPECT_EQ(ctl<QComboBox>("Combo4")->geometry(), before);
    const int row = ctl<QComboBox>("Combo4")->fontMetrics().height() + 2;
    EXPECT_EQ(ctl<QComboBox>("Combo4")->maxVisibleItems(), 400 / row);
}

TEST_F(StartUpState, WindowTitleFromSoftwareName)
{
    // Only the first line becomes the title, and CP936 bytes are decoded before use.
    const QList<std::pair<QByteArray, QString>> cases = {
        {"ABC", QStringLiteral("ABC")},
        {"ABC\r\nsecond line", QStringLiteral("ABC")},
        {encodeCp936(QStringLiteral("字幕机测试")), QStringLiteral("字幕机测试")},
        // An empty file counts as missing.
        {"", QStringLiteral(TEMVANE_TITLE)},
    };
    for (const auto &[content, title] : cases) {
        SCOPED_TRACE(title.toStdString());
        form = std::make_unique<Form1>(comm);
        writeProgramFile(QStringLiteral("softwarename.txt"), content);
        load();
        EXPECT_EQ(form->windowTitle(), title);
    }
}

TEST_F(StartUpState, StoredSendModeEndsAtMode5)
{
    // Unreadable or out-of-range contents count as missing: mode 0 for a moment, then 5.
    for (const QByteArray &content :
         {QByteArray("2"), QByteArray(""), QByteArray("abc"), QByteArray("-1"), QByteArray("7"),
          QByteArray("9"), QByteArray("99999999999")}) {
        SCOPED_TRACE(content.toStdString());
        form = std::make_unique<Form1>(comm);
        messages.clear();
        writeSavefile("end_fs_mode.txt", content);
        load();
        EXPECT_EQ(ctl<QComboBox>("Combo8")->currentIndex(), 5);
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(readSavefile("end_fs_mode.txt"), content) << "start-up only reads it";
    }
}

TEST_F(StartUpState, DeviceTicksAreReadNotRewritten)
{
    // Three devices; a shorter tick line leaves the rest unticked and stays as it is.
    writeProgramFile(QStringLiteral("data.txt"),
                     encodeCp936(QStringLiteral("1\r\n一楼\r\n2\r\n二楼\r\n3\r\n三楼\r\n")));
    // 101 ticks the first and third entries, 1 only the first, and the empty file none.
    for (const QByteArray &ticks : {QByteArray("101"), QByteArray("1"), QByteArray("")}) {
        SCOPED_TRACE(ticks.toStdString());
        form = std::make_unique<Form1>(comm);
        writeSavefile("Lv1Checked.TXT", ticks);
        load();
        auto *list = ctl<QTreeWidget>("ListView1");
        ASSERT_TRUE(list);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        for (int k = 0; k < 3; ++k) {
            // Only a '1' at position k ticks entry k, and positions past the end of the file leave
            // their entries unticked.
            const bool ticked = k < ticks.size() && ticks[k] == '1';
            EXPECT_EQ(list->topLevelItem(k)->checkState(0) == Qt::Checked, ticked) << k;
        }
        // The frame title counts all three entries whatever the ticks are.
        EXPECT_EQ(ctl<QGroupBox>("Frame13")->title(),
                  QStringLiteral("设备地址队列 -- 共有3条设备地址记录"));
        EXPECT_EQ(readSavefile("Lv1Checked.TXT"), ticks);
    }
    // An odd number of lines: the last address has no description, nothing breaks.
    form = std::make_unique<Form1>(comm);
    // With three lines the last address has no description line to pair with.
    writeProgramFile(QStringLiteral("data.txt"), "1\r\nA\r\n2\r\n");
    load();
    EXPECT_TRUE(form->formLoaded());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StartUpState, StoredRateNeverStartsABaudChange)
{
    // However long start-up takes, even with the two-second timer already run down,
    // selecting the stored rate sends nothing and changes no file.
    const QList<QByteArray> rates = {"0", "5", "7"};
    for (const QByteArray &rate : rates) {
        SCOPED_TRACE(rate.toStdString());
        form = std::make_unique<Form1>(comm);
        comm.forgetWrites();
        writeSavefile("BTL.TXT", rate);
        // Stopping Timer6 before load() makes start-up look as if the timer had already run down.
        timer("Timer6")->stop();
        load();
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(readSavefile("BTL.TXT"), rate);
        // The stored index is selected as it stands, so rate 5 gives index 5, and selecting it
        // sends nothing.
        EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), rate.toInt());
    }
    // Until the timer ticks the list stays disabled and a selection does nothing.
    form = std::make_unique<Form1>(comm);
    load();
    comm.forgetWrites();
    // A selection made before the tick changes nothing while the list is disabled.
    setListIndex(ctl<QComboBox>("Combo2"), 6);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_FALSE(ctl<QComboBox>("Combo2")->isEnabled());
    timerTick(timer("Timer6"));
    EXPECT_TRUE(ctl<QComboBox>("Combo2")->isEnabled());
    EXPECT_FALSE(timer("Timer6")->isActive());
}

} // namespace
