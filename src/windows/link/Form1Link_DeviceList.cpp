/*
 * Keeps the device address list on Frame13: it loads it from the settings at start-up, runs the
 * editor's add, modify and right-click delete, saves the ticks and checks for duplicate addresses.
 * Every edit first changes the tree with its signals blocked and then rewrites the list file
 * through Save_DataTxt. When that write fails, the change is undone, so the tree and the file hold
 * the same entries. The frame's caption with the entry count is updated only after a write has
 * succeeded.
 */
#include "windows/link/Form1Link.h"

#include "core/link/ComErrors.h"
#include "core/link/DeviceList.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "port/DeviceListView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The editor cuts a description to 30 characters when an add finds more than 33, and
// to 60 when a modify finds more than 60.
constexpr int kAddDescriptionLimit = 33;
constexpr int kAddDescriptionCut = 30;
constexpr int kModifyDescriptionCut = 60;

// Joins a caption around a count, so ("共有", 5, "条记录") gives "共有5条记录".
QString countCaption(const char *before, int count, const char *after)
{
    return QString::fromUtf8(before) + QString::number(count) + QString::fromUtf8(after);
}

// Steps 1 to 3 of an add and of a modify: the address box cut to three characters and
// its text checked. The address text without line breaks, or nothing after the message.
std::optional<QString> checkedEditorAddress(QLineEdit *box)
{
    // Only the first three characters are checked, so "1234" is checked as "123".
    if (box->text().size() > 3)
        box->setText(box->text().left(3)); // its validator runs at once
    const QString address = withoutLineBreaks(box->text());
    // Any result but Ok shows its message and yields nothing, which makes the add or modify stop.
    switch (checkNewAddress(address)) {
    case AddressCheck::Ok:
        return address;
    case AddressCheck::NotNumeric:
        MsgBox(QStringLiteral("地址码必须是数字"), MsgButtons::Ok, MsgIcon::None,
               QStringLiteral("错误"));
        break;
    case AddressCheck::Above254:
        MsgBox(QStringLiteral("地址码不能大于254"), MsgButtons::Ok, MsgIcon::None,
               QStringLiteral("错误"));
        break;
    }
    return std::nullopt;
}

} // namespace

void Form1Link::Load_DeviceList()
{
    // Filling the list is not the operator's ticking: Lv1Checked.TXT is read, not written.
    const QSignalBlocker block(ListView1);
    // The list is cleared before the read, so a list file that cannot be read leaves it empty and
    // the caption unchanged.
    ListView1->clear();
    const auto entries = m_main.settings().readDeviceList();
    if (!entries)
        return;
    Frame13->setTitle(countCaption("设备地址队列 -- 共有", int(entries->size()), "条设备地址记录"));
    // Added at once, not one by one: a list near its bound has thousands of entries.
    QList<QTreeWidgetItem *> items;
    items.reserve(entries->size());
    for (const DzMEntry &entry : *entries)
        items.append(newEntryItem(entry));
    ListView1->addTopLevelItems(items);
}

void Form1Link::Command19_Click()
{
    const auto address = checkedEditorAddress(Text8[0]);
    // xg 0 compares the address with every entry, the selected one included.
    if (!address || PD_ADD(*address, 0) == -1)
        return;
    // A description of 34 or more characters is cut to 30 (35 becomes 30), while one of 31 to 33
    // characters stays as typed.
    if (Text8[1]->text().size() > kAddDescriptionLimit)
        Text8[1]->setText(Text8[1]->text().left(kAddDescriptionCut));
    QTreeWidgetItem *item = newEntryItem({*address, withoutLineBreaks(Text8[1]->text()), false});
    {
        const QSignalBlocker block(ListView1);
        // The blocker keeps the new item's check state from reaching the tick handler, which would
        // rewrite the ticks file.
        ListView1->addTopLevelItem(item);
    }
    if (!Save_DataTxt()) {
        const QSignalBlocker block(ListView1);
        delete item; // the list stays as the file has it
        return;
    }
    Frame13->setTitle(
        countCaption("设备地址队列 -- 共有", ListView1->topLevelItemCount(), "条记录"));
}

void Form1Link::Command22_Click()
{
    // Without a selected entry there is nothing to change.
    QTreeWidgetItem *item = selectedEntry(ListView1);
    if (!item)
        return;
    const auto address = checkedEditorAddress(Text8[0]);
    // xg -1 skips the selected entry, so keeping its address while changing only the description
    // passes the check.
    if (!address || PD_ADD(*address, -1) == -1)
        return;
    if (Text8[1]->text().size() > kModifyDescriptionCut)
        Text8[1]->setText(Text8[1]->text().left(kModifyDescriptionCut));
    // The old texts are kept so that a failed save can put them back.
    const QString oldAddress = item->text(0);
    const QString oldDescription = item->text(1);
    {
        const QSignalBlocker block(ListView1);
        item->setText(0, *address);
        item->setText(1, withoutLineBreaks(Text8[1]->text()));
    }
    if (!Save_DataTxt()) {
        const QSignalBlocker block(ListView1);
        item->setText(0, oldAddress);
        item->setText(1, oldDescription);
        return;
    }
    Frame13->setTitle(countCaption("共有", ListView1->topLevelItemCount(), "条记录"));
}

void Form1Link::ListView1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    // Only a right click on a non-empty list can delete an entry.
    if (button != Qt::RightButton || ListView1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *item = selectedEntry(ListView1);
    if (!item)
        return;
    if (MsgBox(QStringLiteral("真的要删除地址为 ") + item->text(0) + QStringLiteral(" 的记录吗？"),
               MsgButtons::YesNo, MsgIcon::Question, QString(), 2) != MsgAnswer::Yes)
        return;
    const int index = ListView1->indexOfTopLevelItem(item);
    {
        const QSignalBlocker block(ListView1);
        // The item is taken out, not deleted, so a failed save can put it back at the same index;
        // it is freed only after the save succeeds.
        ListView1->takeTopLevelItem(index);
    }
    if (!Save_DataTxt()) {
        const QSignalBlocker block(ListView1);
        ListView1->insertTopLevelItem(index, item); // the list stays as the file has it
        return;
    }
    delete item;
    // The ticks are rewritten after a delete so that the ticks file again has one digit for each
    // remaining entry.
    if (!Save_Lv1Checked(ListView1))
        Show_ComErr(kFileWriteError);
    Frame13->setTitle(
        countCaption("设备地址队列 -- 共有", ListView1->topLevelItemCount(), "条记录"));
}

void Form1Link::ListView1_Click()
{
    const QTreeWidgetItem *item = selectedEntry(ListView1);
    if (!item)
        return;
    const QString address = item->text(0);
    const QString description = item->text(1);
    Text8[0]->setText(address);
    Text8[1]->setText(description);
}

void Form1Link::ListView1_ItemCheck(QTreeWidgetItem *item)
{
    // The file always holds every entry's tick, whichever one changed.
    Q_UNUSED(item);
    // A failed write of the ticks shows the file-write error; the tick itself stays as the
    // operator set it.
    if (!Save_Lv1Checked(ListView1))
        Show_ComErr(kFileWriteError);
}

void Form1Link::ListView1_LostFocus()
{
    ListView1->setToolTip(QString());
}

void Form1Link::Command23_Click()
{
    m_main.Show_Help(QStringLiteral("使用帮助---编辑设备地址"),
                     QStringLiteral("edit_addr_readme.txt"));
}

int Form1Link::PD_ADD(const QString &str, int xg)
{
    QTreeWidgetItem *selected = selectedEntry(ListView1);
    // Only the first duplicate found is reported; the selection moves to it, so the operator sees
    // which entry already holds the address.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->text(0) != str || (xg == -1 && item == selected))
            continue;
        MsgBox(QStringLiteral("地址码已存在，不能重复！"));
        if (selected)
            selected->setSelected(false);
        ListView1->setCurrentItem(item);
        item->setSelected(true);
        return -1;
    }
    return 0;
}

bool Form1Link::Save_DataTxt()
{
    if (m_main.settings().writeDeviceList(entriesOf(ListView1)))
        return true;
    Show_ComErr(kFileWriteError);
    return false;
}

QString Form1Link::Get_Lv1Checked(const QTreeWidget *list)
{
    return ticksText(entriesOf(list));
}

bool Form1Link::Save_Lv1Checked(const QTreeWidget *list)
{
    return m_main.settings().writeTicks(entriesOf(list));
}

void Form1Link::Select_DzM(const QString &text)
{
    // Only the first entry with the text is selected; when no entry matches, the selection stays
    // as it is.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->text(0) == text) {
            ListView1->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void Form1Link::layOutDeviceList(QPoint at)
{
    // Label4 is moved only in the address-queue mode; in the other modes it stays where it is.
    if (Option2[FsMode_Dl]->isChecked())
        Label4->move(twipsToPixels(2448), Label4->y());
    Frame13->move(at);
}

int Form1Link::deviceListTop() const
{
    return Frame13->y();
}

void Form1Link::hideForOtherPanel()
{
    Combo2->hide();
    Frame13->hide();
}

void Form1Link::showDeviceList()
{
    Frame13->show();
}
