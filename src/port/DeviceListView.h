#pragma once

#include "core/link/DeviceList.h"

class QTreeWidget;
class QTreeWidgetItem;

// The device address list as the list view ListView1 shows it: one row per entry,
// the address in the first column with its tick box, the description in the second.

QList<DzMEntry> entriesOf(const QTreeWidget *list);
QTreeWidgetItem *newEntryItem(const DzMEntry &entry);
// The selected entry, or nullptr.
QTreeWidgetItem *selectedEntry(const QTreeWidget *list);
