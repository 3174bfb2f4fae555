/*
 * Converts between the device address list and the rows of a QTreeWidget: address and tick box in
 * column 0, description in column 1.
 */
#include "port/DeviceListView.h"

#include <QTreeWidget>

QList<DzMEntry> entriesOf(const QTreeWidget *list)
{
    QList<DzMEntry> entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        entries.append({item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
    }
    return entries;
}

QTreeWidgetItem *newEntryItem(const DzMEntry &entry)
{
    auto *item = new QTreeWidgetItem({entry.address, entry.description});
    // Without ItemIsEditable the texts cannot be edited in place, while the tick box still
    // toggles.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, entry.ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTreeWidgetItem *selectedEntry(const QTreeWidget *list)
{
    return list->selectedItems().value(0);
}
