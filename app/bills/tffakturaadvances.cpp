// The advance bills deducted on the bill being edited: adding one (with
// its lines, customer and currency), removing one, and the checks that
// every deduction stays of the bill's customer and main currency.
#include "app/bills/tffaktura.h"

#include "app/bills/advanceentryitem.h"
#include "app/bills/billtotals.h"
#include "app/bills/tfvyber.h"
#include "app/shell/appstate.h"
#include "db/billstate.h"
#include "db/lookups.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <optional>

namespace bralvo::app {

QString AdvanceCurrencyRefusal(const QString &entry, const QString &advanceCurrency, const QString &billCurrency)
{
    if (billCurrency.trimmed().isEmpty())
        return services::FillPlaceholders(services::MessageText(661), {entry, advanceCurrency});
    return services::FillPlaceholders(services::MessageText(660), {entry, advanceCurrency, billCurrency});
}

QString AdvanceCustomerRefusal(const QString &entry, const QString &advanceCustomer)
{
    return services::FillPlaceholders(services::MessageText(664), {entry, advanceCustomer});
}

void TfFaktura::bitPridatFakturuClick()
{
    if (m_picker)
        m_picker->OpenPage(2);
    PrepocitajFakturu();
}

void TfFaktura::bitZmazatFakturuClick()
{
    QListWidgetItem *item = lbZalohoveFaktury->currentItem();
    if (item && item->isSelected()) {
        const QString id = item->data(kAdvanceIdRole).toString();
        const QString text = item->text();
        delete item;
        // The lines it brought may have been edited or be wanted: ask.
        if (m_lines.hasLinesFrom(id)
            && services::ShowMessageBox(services::FillPlaceholders(services::MessageText(315), {text}), services::kMbQuestionYesNo) == services::kIdYes) {
            m_lines.removeLinesFrom(id);
            FormatLineCells();
        }
    }
    fieldChange();
}

void TfFaktura::listAdvanceBill(const db::AdvanceBillEntry &entry)
{
    AddAdvanceEntry(*lbZalohoveFaktury, entry);
}

bool TfFaktura::deductAdvanceBill(const db::AdvanceBillEntry &entry, bool withLines)
{
    const std::optional<db::AdvanceBillCurrency> currency = db::ApplyAdvanceBillCurrency(entry.id);
    const bool first = lbZalohoveFaktury->count() == 0;
    // The first deduction gives the bill its currency (an advance bill
    // whose flags give another currency than it names cannot); a further
    // one must fit the bill as the first made it.
    const QString billCurrency = first && currency ? mainCurrencyOf(*currency) : currentMainCurrency();
    if (entry.mainCurrency != billCurrency) {
        services::ShowMessageBox(AdvanceCurrencyRefusal(entry.text, entry.mainCurrency, billCurrency), services::kMbWarning);
        return false;
    }
    const QString billCustomer = customerIdOf(m_customerKey);
    if (!first && !entry.customerId.isEmpty() && !billCustomer.isEmpty() && entry.customerId != billCustomer) {
        services::ShowMessageBox(AdvanceCustomerRefusal(entry.text, db::GetCustomerKeyById(entry.customerId)), services::kMbWarning);
        return false;
    }
    listAdvanceBill(entry);
    lbZalohoveFaktury->sortItems();
    if (withLines)
        takeOverLines(entry.id);
    if (currency)
        applyAdvanceCurrency(*currency);
    return true;
}

void TfFaktura::applyAdvanceCurrency(const db::AdvanceBillCurrency &currency)
{
    if (!currency.customerKey.isEmpty() && currency.customerKey != m_customerKey) {
        // The customer comes with its address block: a bill must not
        // name one customer and print another's address.
        selectCustomerKey(currency.customerKey);
        m_customerKey = cbOdberatel->currentText();
        const std::optional<db::CustomerBillDefaults> customer = db::ApplyCustomerToBill(
            m_customerKey, {isVisible(), m_customerKey, eDatumVystavenia->date(), HomeCurrencyIso});
        if (customer) {
            const QScopedValueRollback<bool> filling(m_filling, true);
            mOdberatel->setPlainText(customer->addressLines.join(QLatin1Char('\n')));
            // Its terms too, as choosing it would give them.
            if (customer->dueDate.isValid())
                eDatumSplatnosti->setDate(customer->dueDate);
        }
    }
    // One change, not one per control: a half-copied state would fail
    // the deductions' currency check.
    CurrencyState state = CurrencyState().withCurrencyOf(currency);
    state.rate = currency.rate;
    state.homeRate = currency.homeRate;
    state.foreignRate = currency.foreignRate;
    setCurrencyState(state);
    fieldChange();
    m_settledCurrency = currencyState();
}

const QListWidgetItem *TfFaktura::advanceInOtherCurrency() const
{
    const QString billCurrency = currentMainCurrency();
    for (int row = 0; row < lbZalohoveFaktury->count(); ++row) {
        const QListWidgetItem *item = lbZalohoveFaktury->item(row);
        if (item->data(kAdvanceCurrencyRole).toString() != billCurrency)
            return item;
    }
    return nullptr;
}

const QListWidgetItem *TfFaktura::advanceOfOtherCustomer(const QString &customerId) const
{
    for (int row = 0; row < lbZalohoveFaktury->count(); ++row) {
        const QListWidgetItem *item = lbZalohoveFaktury->item(row);
        const QString advanceCustomer = item->data(kAdvanceCustomerRole).toString();
        if (!advanceCustomer.isEmpty() && advanceCustomer != customerId)
            return item;
    }
    return nullptr;
}

QString TfFaktura::customerIdOf(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    if (!db::BillIsNew && !db::LoadedCustomerId.isEmpty() && key == db::LoadedCustomerKey)
        return db::LoadedCustomerId;
    return db::GetCustomerIdByKey(key);
}

bool TfFaktura::checkAdvanceCurrencies()
{
    if (m_settling)
        return true;
    if (const QListWidgetItem *item = advanceInOtherCurrency()) {
        // Refused as adding it would be: the currency goes back to the
        // one the deductions were made in.
        services::ShowMessageBox(AdvanceCurrencyRefusal(item->text(), item->data(kAdvanceCurrencyRole).toString(),
                                                        currentMainCurrency()),
                                 services::kMbWarning);
        setCurrencyState(m_settledCurrency);
        PrepocitajFakturu();
        return false;
    }
    m_settledCurrency = currencyState();
    return true;
}

bool TfFaktura::acceptsCustomer(const QString &key)
{
    const QListWidgetItem *item = advanceOfOtherCustomer(customerIdOf(key));
    if (!item)
        return true;
    const db::AdvanceBillEntry entry = AdvanceEntryOf(*item);
    services::ShowMessageBox(AdvanceCustomerRefusal(entry.text, db::GetCustomerKeyById(entry.customerId)), services::kMbWarning);
    selectCustomerKey(m_customerKey);
    return false;
}

std::vector<QString> TfFaktura::advanceBillIds() const
{
    std::vector<QString> ids;
    for (int row = 0; row < lbZalohoveFaktury->count(); ++row)
        ids.push_back(lbZalohoveFaktury->item(row)->data(kAdvanceIdRole).toString());
    return ids;
}

bool TfFaktura::isAdvanceBill() const
{
    return db::BillIsAdvance;
}

} // namespace bralvo::app
