/*
 * Tests the device address list panel of the main window: the start-up load of data.txt and the
 * tick file Lv1Checked.TXT, then adding, modifying and deleting entries, mouse ticks and clicks,
 * and the help viewer. The DeviceListPanel fixture builds a fresh Form1 on the fixture's comm,
 * writes data.txt into the home directory and calls Load_DeviceList. Its helpers read the list
 * back as "address|description|tick" strings and drive the named controls. The fixture's messages
 * object records every message box and supplies queued answers to questions. The tests check both
 * the visible list and the exact bytes of both files.
 */
#include "platform/TextFile.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

class DeviceListPanel : public FormFixture
{
protected:
    // data.txt sits directly in the home directory, while the tick file goes under savefiles
    // through writeSavefile and readSavefile.
    QString dataPath() const { return QDir(home.path()).filePath(QStringLiteral("data.txt")); }
    void writeData(const QByteArray &bytes) const
    {
        QFile file(dataPath());
        // An assertion failing inside a void helper returns only from the helper, so the calling
        // test keeps running and reports later mismatches.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readData() const
    {
        QFile file(dataPath());
        // A missing file reads as the marker "<missing>", so tests can tell it apart from an empty
        // file.
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayLiteral("<missing>");
        return file.readAll();
    }
    // Runs the start-up load on a fresh window.
    void loadList(const QByteArray &data, const char *ticks = nullptr)
    {
        // Replacing the unique_ptr destroys the previous window, so each load starts on a new
        // Form1 and never sees entries from an earlier case.
        form = std::make_unique<Form1>(comm);
        // The savefiles directory has to exist before the tick file is written into it and before
        // the load reads from it.
        QDir(home.path()).mkpath(QStringLiteral("savefiles")); // as start-up leaves it
        writeData(data);
        // With ticks null no tick file is written; a file left by an earlier call stays unless the
        // caller removes it.
        if (ticks)
            writeSavefile("Lv1Checked.TXT", ticks);
        form->link().Load_DeviceList();
    }
    // "address|description|1" per entry.
    QStringList entries() const
    {
        const QTreeWidget *view = ctl<QTreeWidget>("ListView1");
        QStringList list;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = view->topLevelItem(i);
            // Column 0 holds the address, column 1 the description, and the tick is column 0's
            // check state; the second stored entry unticked reads "2|B|0".
            list.append(item->text(0) + u'|' + item->text(1) + u'|' +
                        (item->checkState(0) == Qt::Checked ? u'1' : u'0'));
        }
        return list;
    }
    QString caption() const { return ctl<QGroupBox>("Frame13")->title(); }
    void select(int row)
    {
        QTreeWidget *view = ctl<QTreeWidget>("ListView1");
        // Clearing first leaves exactly one selected row, which the modify button and the
        // right-click delete act on.
        view->clearSelection();
        view->topLevelItem(row)->setSelected(true);
    }
    void tick(int row, bool on)
    {
        ctl<QTreeWidget>("ListView1")
            ->topLevelItem(row)
            ->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    void edit(const QString &address, const QString &description)
    {
        ctl<QLineEdit>("Text8(0)")->setText(address);
        ctl<QLineEdit>("Text8(1)")->setText(description);
    }
    // The operator lets a mouse button go over the list.
    void release(Qt::MouseButton button)
    {
        // With no position given, QTest releases at the centre of the viewport; no press comes
        // before it.
        QTest::mouseRelease(ctl<QTreeWidget>("ListView1")->viewport(), button);
    }
    void rightClick() { release(Qt::RightButton); }
    // The operator clicks entry `row` of the list on the shown window.
    void clickEntry(int row)
    {
        // The window is sized, the frame moved to the origin and everything shown so that
        // visualItemRect gives an on-screen rectangle the click can hit.
        form->resize(1400, 900);
        ctl<QGroupBox>("Frame13")->move(0, 0);
        ctl<QGroupBox>("Frame13")->show();
        form->show();
        QTreeWidget *list = ctl<QTreeWidget>("ListView1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(row)).center());
    }
};

TEST_F(DeviceListPanel, StartUpLoad)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        const char *ticks; // nullptr: no Lv1Checked.TXT
        QStringList entries;
    };
    // Tick character i belongs to entry i: a short string leaves later entries unticked and extra
    // characters are ignored. "5\n\n7" splits into 5, an empty line and 7, giving entry 5 with an
    // empty description and entry 7 with none, both ticked by "11".
    const QList<Case> cases = {
        {"ticks as stored", "1\r\nA\r\n2\r\nB\r\n3\r\nC\r\n", "101", {"1|A|1", "2|B|0", "3|C|1"}},
        {"short ticks", "1\r\nA\r\n2\r\nB\r\n", "1", {"1|A|1", "2|B|0"}},
        {"long ticks", "1\r\nA\r\n", "0111", {"1|A|0"}},
        {"no tick file", "1\r\nA\r\n", nullptr, {"1|A|0"}},
        {"empty tick file", "1\r\nA\r\n", "", {"1|A|0"}},
        {"LF line ends, odd line count", "5\n\n7", "11", {"5||1", "7||1"}},
        {"stray line end", "5\r\nA\r\n\r\n", "1", {"5|A|1"}},
        {"empty file", "", "1", {}},
        // Descriptions in code page 936, as the Windows program wrote them.
        {"code page 936",
         encodeCp936(QStringLiteral("12\r\n三楼会议室\r\n")),
         "1",
         {QStringLiteral("12|三楼会议室|1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's tick file is removed, so a case with null ticks really loads without
        // one.
        QFile::remove(savefilesPath(QStringLiteral("Lv1Checked.TXT")));
        loadList(c.data, c.ticks);
        EXPECT_EQ(entries(), c.entries);
        // The caption counts the entries; three entries read "共有3条设备地址记录".
        EXPECT_EQ(caption(),
                  QStringLiteral("设备地址队列 -- 共有%1条设备地址记录").arg(c.entries.size()));
        // Filling the list does not rewrite the tick file it reads.
        EXPECT_EQ(readSavefile("Lv1Checked.TXT"), c.ticks ? QByteArray(c.ticks) : "<missing>");
    }
}

// No loadList runs, so data.txt is absent: the list stays empty, the caption is never set, and
// Get_Lv1Checked returns an empty string.
TEST_F(DeviceListPanel, NoDataTxtLoadsNothing)
{
    writeSavefile("Lv1Checked.TXT", "111");
    form->link().Load_DeviceList();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(caption(), QString());
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "111");
    EXPECT_EQ(Form1Link::Get_Lv1Checked(ctl<QTreeWidget>("ListView1")), QString());
}

TEST_F(DeviceListPanel, WindowsFileIsWrittenBackByteForByte)
{
    // Full-width characters and the empty description of entry 12 must survive a save unchanged,
    // so the rewrite keeps code page 936, CRLF line ends and empty lines.
    const QByteArray data =
        encodeCp936(QStringLiteral("5\r\n一号楼大厅\r\n12\r\n\r\n254\r\n机房（备用）\r\n"));
    loadList(data);
    select(1);
    // Clicking copies the entry into the editor, so Command22 saves the same address and
    // description again.
    clickEntry(1);
    ctl<QPushButton>("Command22")->click(); // modify with the same texts
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(readData(), data);
}

TEST_F(DeviceListPanel, Add)
{
    loadList("5\r\nA\r\n", "1");
    struct Case
    {
        const char *address;
        const char *message; // nullptr: added
    };
    // Messages are cleared before each case, so the single message expected at the end comes from
    // "-1". The accepted "254" and "05" give three entries in all.
    const QList<Case> cases = {
        {"254", nullptr},
        {"255", "地址码不能大于254"},
        {"5", "地址码已存在，不能重复！"},
        // Not the same text, so not a duplicate.
        {"05", nullptr},
        // Numbers that are not plain addresses would not queue as three digits.
        {"+6", "地址码必须是数字"},
        {"6.0", "地址码必须是数字"},
        {"1e2", "地址码必须是数字"},
        {"-1", "地址码必须是数字"},
    };
    QStringList expected = {"5|A|1"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        messages.clear();
        edit(QString::fromLatin1(c.address), QStringLiteral("房间"));
        ctl<QPushButton>("Command19")->click();
        if (c.message) {
            // ASSERT stops the loop at the first wrong message, so later cases never run against a
            // list that is already off.
            ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        } else {
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
            expected.append(QString::fromLatin1(c.address) + QStringLiteral("|房间|0"));
        }
        EXPECT_EQ(entries(), expected);
    }
    EXPECT_EQ(messages.shown.size(), 1);
    // After an add the caption reads "共有3条记录", worded differently from the start-up caption.
    EXPECT_EQ(caption(), QStringLiteral("设备地址队列 -- 共有3条记录"));
    EXPECT_EQ(readData(), encodeCp936(QStringLiteral("5\r\nA\r\n254\r\n房间\r\n05\r\n房间\r\n")));
    // An add leaves the tick file as it was: the new entries read back unticked.
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "1");
}

TEST_F(DeviceListPanel, MessagesOfTheChecks)
{
    loadList("5\r\nA\r\n7\r\nB\r\n");
    edit(QStringLiteral("255"), QString());
    ctl<QPushButton>("Command19")->click();
    edit(QStringLiteral("7"), QString());
    ctl<QPushButton>("Command19")->click();
    // The over-254 message carries the title 错误 and no icon; the duplicate message has an empty
    // title.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.shown[1].title, QString());
    // The duplicate becomes the selected entry.
    EXPECT_EQ(ctl<QTreeWidget>("ListView1")->selectedItems(),
              QList<QTreeWidgetItem *>{ctl<QTreeWidget>("ListView1")->topLevelItem(1)});
}

TEST_F(DeviceListPanel, DescriptionCutsAndLineBreaks)
{
    loadList("");
    // On add, 33 characters are kept whole and 34 are cut to their first 30; on modify, 61
    // characters are cut to 60.
    const QString s33(33, u'甲');
    const QString s34(34, u'乙');
    edit(QStringLiteral("1"), s33);
    ctl<QPushButton>("Command19")->click();
    edit(QStringLiteral("2"), s34);
    ctl<QPushButton>("Command19")->click();
    // A line break would split the entry over more lines of data.txt.
    edit(QStringLiteral("3"), QStringLiteral("一\r\n二"));
    ctl<QPushButton>("Command19")->click();
    EXPECT_EQ(entries(), (QStringList{"1|" + s33 + "|0", "2|" + s34.left(30) + "|0",
                                      QStringLiteral("3|一二|0")}));

    select(0);
    edit(QStringLiteral("1"), QString(61, u'丙'));
    ctl<QPushButton>("Command22")->click();
    EXPECT_EQ(entries().first(), "1|" + QString(60, u'丙') + "|0");
    // Three entries make six lines, which shows the line break in entry 3's description was
    // removed before writing.
    EXPECT_EQ(splitLines(decodeCp936(readData())).size(), 6);
}

TEST_F(DeviceListPanel, Modify)
{
    loadList("7\r\nA\r\n8\r\nB\r\n", "01");
    // The entry keeps its address: no duplicate of itself.
    select(0);
    edit(QStringLiteral("7"), QStringLiteral("新说明"));
    ctl<QPushButton>("Command22")->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("7|新说明|0"), "8|B|1"}));
    // After a modify the caption reads "共有2条记录".
    EXPECT_EQ(caption(), QStringLiteral("共有2条记录"));

    // Another entry's address is a duplicate.
    select(0);
    edit(QStringLiteral("8"), QStringLiteral("x"));
    ctl<QPushButton>("Command22")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("地址码已存在，不能重复！")});
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("7|新说明|0"), "8|B|1"}));

    // Without a selected entry nothing changes.
    messages.clear();
    // With no selection the modify does nothing, and neither data.txt nor the tick file is
    // rewritten.
    ctl<QTreeWidget>("ListView1")->clearSelection();
    edit(QStringLiteral("9"), QStringLiteral("y"));
    ctl<QPushButton>("Command22")->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(readData(), encodeCp936(QStringLiteral("7\r\n新说明\r\n8\r\nB\r\n")));
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "01");
}

TEST_F(DeviceListPanel, DeleteKeepsTheTicksOfTheOthers)
{
    loadList("1\r\nA\r\n2\r\nB\r\n3\r\nC\r\n", "101");
    select(1);
    // The queued No answers the delete question, so all three entries stay.
    messages.answers = {MsgAnswer::No};
    rightClick();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("真的要删除地址为 2 的记录吗？")});
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].defaultButton, 2);
    EXPECT_EQ(entries().size(), 3);

    // Other buttons do nothing.
    messages.clear();
    release(Qt::LeftButton);
    release(Qt::MiddleButton);
    EXPECT_TRUE(messages.shown.isEmpty());

    messages.answers = {MsgAnswer::Yes};
    // Deleting the middle entry drops its tick character, so "101" becomes "11".
    rightClick();
    EXPECT_EQ(entries(), (QStringList{"1|A|1", "3|C|1"}));
    EXPECT_EQ(readData(), "1\r\nA\r\n3\r\nC\r\n");
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "11");
    EXPECT_EQ(caption(), QStringLiteral("设备地址队列 -- 共有2条记录"));

    // After a restart both are ticked; after deleting all, both files are empty.
    loadList(readData());
    EXPECT_EQ(entries(), (QStringList{"1|A|1", "3|C|1"}));
    for (int i = 0; i < 2; ++i) {
        select(0);
        rightClick();
    }
    // Deleting both remaining entries leaves both files at zero bytes.
    EXPECT_EQ(readData(), "");
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "");
    messages.clear();
    rightClick(); // an empty list asks nothing
    EXPECT_TRUE(messages.shown.isEmpty());
    loadList("");
    EXPECT_EQ(caption(), QStringLiteral("设备地址队列 -- 共有0条设备地址记录"));
}

TEST_F(DeviceListPanel, TicksAndClicksFromTheMouse)
{
    loadList("1\r\nA\r\n2\r\nB\r\n");
    form->resize(1400, 900);
    ctl<QGroupBox>("Frame13")->move(0, 0);
    ctl<QGroupBox>("Frame13")->show();
    form->show();
    QTreeWidget *list = ctl<QTreeWidget>("ListView1");
    // The second entry's rectangle serves both the left click and the later right click.
    const QRect second = list->visualItemRect(list->topLevelItem(1));

    // A click selects the entry and copies it into the editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(ctl<QLineEdit>("Text8(0)")->text(), QStringLiteral("2"));
    EXPECT_EQ(ctl<QLineEdit>("Text8(1)")->text(), QStringLiteral("B"));

    // A tick rewrites the whole tick file at once.
    tick(1, true);
    // Each tick rewrites the whole string, one character per entry in list order.
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "01");
    tick(0, true);
    EXPECT_EQ(readSavefile("Lv1Checked.TXT"), "11");

    // The right button deletes after the question.
    messages.answers = {MsgAnswer::Yes};
    // A right click on entry 2 both selects it and asks to delete it; the Yes answer leaves only
    // "1|A|1".
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("真的要删除地址为 2 的记录吗？")});
    EXPECT_EQ(entries(), QStringList{"1|A|1"});
}

TEST_F(DeviceListPanel, HelpViewer)
{
    // With no help file the viewer shows "帮助文件未找到". The text box measures 8300/15 by 8600/15, that
    // is 553 by 573 pixels, and the main window stays enabled.
    ctl<QPushButton>("Command23")->click();
    Form2 *viewer = form->form2();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("使用帮助---编辑设备地址"));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(control<QTextEdit>(viewer->controls(), "RichTextBox1")->isVisible());
    EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("帮助文件未找到"));
    EXPECT_EQ(viewer->size(), clientSizeOf(8600, 9300));
    EXPECT_EQ(control<QTextEdit>(viewer->controls(), "RichTextBox1")->size(),
              QSize(8300 / 15, 8600 / 15));
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
