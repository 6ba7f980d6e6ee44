// The bill editor's saving: the window's own checks before the data
// layer's (rate, deductions, VAT rates, printed trade-permit line, dates,
// amounts), the values handed to db::SaveBill, and what a refused check
// or a stored bill shows.
#include "app/bills/tffaktura.h"

#include "app/bills/advanceentryitem.h"
#include "app/bills/billlinecells.h"
#include "app/bills/billtotals.h"
#include "app/printing/documentfields.h"
#include "app/printing/printedboxes.h"
#include "app/shell/appstate.h"
#include "db/billsaving.h"
#include "db/lookups.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/databaselist.h"
#include "services/dates.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>

namespace bralvo::app {

QString ForeignRateRefusalText()
{
    return services::MessageText(665);
}

QString DateRefusalText(const QString &text, const QString &field)
{
    return services::FillPlaceholders(services::MessageText(662), {text, field});
}

db::BillFormValues TfFaktura::formValues() const
{
    db::BillFormValues form;
    form.number = eCisloFaktury->text();
    form.orderNumber = eCisloObjednavky->text();
    form.variableSymbol = eVS->text();
    form.constantSymbol = cbKS->currentText();
    form.specificSymbol = eSS->text();
    form.paymentForm = cbFormaUhrady->currentText();
    form.authorization = eOpravnenie->text();
    form.issueDate = eDatumVystavenia->date();
    form.dueDate = eDatumSplatnosti->date();
    form.deliveryDate = eDatumDodania->maskText();
    form.paymentDate = eDatumPlatby->maskText();
    form.accountName = cbUcet->currentText();
    form.noteName = cbPoznamka->currentText();
    form.customerKey = cbOdberatel->currentIndex() >= 0 ? cbOdberatel->currentText() : QString();
    form.language = cbJazyk->currentText();
    form.withoutVat = chbFakturovatBezDPH->isChecked();
    form.inForeignCurrency = chbFakturovatVCudzejMene->isChecked();
    form.inTwoCurrencies = chbFakturovatVDvochMenach->isChecked();
    form.foreignIsMain = chbJeHlavnaCudziaMena->isChecked();
    form.foreignSymbol = cbCudziaMenaZobr->currentText();
    form.foreignIso = cbCudziaMenaIso->currentText();
    form.rate = eKurz->text();
    form.homeRate = eKurzDomaca->text();
    form.foreignRate = eKurzCudzia->text();
    form.rounding = cbZaokruhlovanie->currentText();
    form.totalLabel = lblSumaCelkom->text();
    form.dueLabel = lblSumaKUhrade->text();
    form.sum1Left = lblSuma1Left->text();
    form.sum2Right = lblSuma2Right->text();
    form.internalNote = eInternaPoznamka->text();
    form.lines = m_lines.stored();
    for (int row = 0; row < lbZalohoveFaktury->count(); ++row)
        form.advanceEntries << lbZalohoveFaktury->item(row)->text();
    form.advanceIds = advanceBillIds();
    form.homeCurrencySymbol = HomeCurrencySymbol;
    form.listYear = m_listYear;
    form.loadedBillId = m_loadedBillId;
    return form;
}

// The checks of the window before the data layer's: a foreign-currency
// bill needs a rate above 0, and at most four VAT rates can be summed.
bool TfFaktura::refusedBeforeSave()
{
    if (chbFakturovatVCudzejMene->isChecked() && !(CellTextNumber(eKurz->text()) > 0)) {
        services::ShowMessageBox(ForeignRateRefusalText(), services::kMbWarning);
        eKurz->setFocus();
        return true;
    }
    if (const QListWidgetItem *advance = advanceInOtherCurrency()) {
        services::ShowMessageBox(AdvanceCurrencyRefusal(advance->text(), advance->data(kAdvanceCurrencyRole).toString(),
                                                        currentMainCurrency()),
                                 services::kMbWarning);
        return true;
    }
    const QString customerKey = cbOdberatel->currentIndex() >= 0 ? cbOdberatel->currentText() : QString();
    if (const QListWidgetItem *advance = advanceOfOtherCustomer(customerIdOf(customerKey))) {
        const db::AdvanceBillEntry entry = AdvanceEntryOf(*advance);
        services::ShowMessageBox(AdvanceCustomerRefusal(entry.text, db::GetCustomerKeyById(entry.customerId)), services::kMbWarning);
        cbOdberatel->setFocus();
        return true;
    }
    if (m_lines.distinctVatRates(chbFakturovatBezDPH->isChecked()) > VatRateSlots::kCount) {
        services::ShowMessageBox(services::MessageText(207), services::kMbError);
        return true;
    }
    // The trade-permit line prints in a box of its own: one the layout
    // in use cannot show even in a smaller type would be cut there.
    if (!CheckPrintedField(*eOpravnenie, BillLayoutInUse()))
        return true;
    return datesRefused() || amountsRefused();
}

// A date field holds a date that exists, or nothing: "31.02.2024" would
// be stored as it stands and shown and printed again.
bool TfFaktura::datesRefused()
{
    const std::pair<platform::MaskedDateEdit *, const char *> fields[] = {{eDatumDodania, "Label9"},
                                                                          {eDatumPlatby, "Label10"}};
    for (const auto &[field, label] : fields) {
        QDate date;
        if (field->isEmptyDate() || services::ParseDateCore(field->maskText(), 0, date) == 0)
            continue;
        const auto *caption = findChild<QLabel *>(QLatin1String(label));
        services::ShowMessageBox(DateRefusalText(field->maskText(), caption ? caption->text() : QString()), services::kMbWarning);
        field->setFocus();
        return true;
    }
    return false;
}

// The totals must stay within what the program keeps to the cent (the
// lines are checked as they are written; a rate may still multiply).
bool TfFaktura::amountsRefused()
{
    for (const QLabel *total : {lblSumaCelkom, lblSumaKUhrade, lblSecondaryKUhrade}) {
        const double amount = CellTextNumber(total->text());
        if (!AmountWithinReach(amount)) {
            services::ShowMessageBox(AmountRefusalText(amount), services::kMbWarning);
            eKurz->isVisible() ? eKurz->setFocus() : bitAddItem->setFocus();
            return true;
        }
    }
    return false;
}

bool TfFaktura::bitSaveClick(bool withSender)
{
    // A refusal on leaving the field is a refusal of the save too.
    if (!commitFocusedField() || refusedBeforeSave())
        return false;
    CurrencyState currency = currencyState();
    if (!currency.foreignIsMainEnabled)
        currency.foreignIsMain = true;
    if (!currency.inForeignCurrency) {
        currency.rate = QStringLiteral("1");
        currency.inTwoCurrencies = currency.foreignIsMain = false;
        currency.foreignSymbol.clear();
        currency.foreignIso.clear();
    }
    setCurrencyState(currency);
    if (!db::SaveBill(formValues(), *this))
        return false;
    services::WriteSetting("Faktura", "LastKS", cbKS->currentText());
    services::WriteSetting("Faktura", "LastSS", eSS->text());
    services::WriteSetting("Faktura", "LastFormaUhrady", cbFormaUhrady->currentText());
    m_modified = false;
    FormClose();
    done(QDialog::Accepted);
    if (withSender && m_refreshList)
        m_refreshList(eCisloFaktury->text(), m_loadedBillId);
    services::SaveSettingsToDatabaseFolder();
    return true;
}

void TfFaktura::focusField(db::BillField field)
{
    switch (field) {
    case db::BillField::Number:
        eCisloFaktury->setFocus();
        break;
    case db::BillField::VariableSymbol:
        eVS->setFocus();
        break;
    case db::BillField::Customer:
        cbOdberatel->setFocus();
        if (cbOdberatel->count() > 0 && cbOdberatel->currentIndex() < 0)
            cbOdberatel->setCurrentIndex(0);
        break;
    case db::BillField::AddItem:
        bitAddItem->setFocus();
        break;
    }
}

void TfFaktura::showStoredNumber(const QString &number)
{
    const QSignalBlocker quiet(eCisloFaktury);
    eCisloFaktury->setText(number);
    m_numberShown = number;
}

} // namespace bralvo::app
