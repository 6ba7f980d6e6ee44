// An advance bill as an entry of a list box: the bill editor's deducted
// advance bills and the picker's free ones carry the same data beside the
// text, under the same roles.
#pragma once

#include "db/advancebills.h"

#include <Qt>

class QListWidget;
class QListWidgetItem;

namespace bralvo::app {

enum AdvanceEntryRole : int {
    kAdvanceIdRole = Qt::UserRole,
    kAdvanceCurrencyRole,
    kAdvanceDueRole,
    kAdvanceCustomerRole,
};

// A new entry at the end of the list.
QListWidgetItem *AddAdvanceEntry(QListWidget &list, const db::AdvanceBillEntry &entry);
// The entry an item stands for.
db::AdvanceBillEntry AdvanceEntryOf(const QListWidgetItem &item);

} // namespace bralvo::app
