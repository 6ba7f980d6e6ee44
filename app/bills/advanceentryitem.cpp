// Advance bills as list box entries.
#include "app/bills/advanceentryitem.h"

#include <QListWidget>

namespace bralvo::app {

QListWidgetItem *AddAdvanceEntry(QListWidget &list, const db::AdvanceBillEntry &entry)
{
    // Passing the list as parent appends the item at its end, and the list owns it.
    auto *item = new QListWidgetItem(entry.text, &list);
    item->setData(kAdvanceIdRole, entry.id);
    item->setData(kAdvanceCurrencyRole, entry.mainCurrency);
    item->setData(kAdvanceDueRole, entry.due);
    item->setData(kAdvanceCustomerRole, entry.customerId);
    return item;
}

db::AdvanceBillEntry AdvanceEntryOf(const QListWidgetItem &item)
{
    db::AdvanceBillEntry entry;
    entry.text = item.text();
    entry.id = item.data(kAdvanceIdRole).toString();
    entry.mainCurrency = item.data(kAdvanceCurrencyRole).toString();
    entry.due = item.data(kAdvanceDueRole).toDouble();
    entry.customerId = item.data(kAdvanceCustomerRole).toString();
    return entry;
}

} // namespace bralvo::app
