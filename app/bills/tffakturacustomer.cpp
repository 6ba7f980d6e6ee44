// The bill editor's customer, note and account: the lists refilled on
// entering them, a customer's pick with its billing defaults, and the
// management windows of notes and accounts.
#include "app/bills/tffaktura.h"

#include "app/bills/tfvyber.h"
#include "app/shell/appstate.h"
#include "db/accountscope.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/rights.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <optional>

namespace bralvo::app {

namespace {

// Saving a stored bill takes the row it loaded while the name picked is
// the loaded one: the user's own pick of that name means the live row
// (a customer or account saved again is a new row, the old one retired),
// so the loaded one is let go where a live one exists.
void takeLiveRowOnPick(const QString &picked, QString &loadedName, QString &loadedId, const QString &liveId)
{
    if (db::BillIsNew || loadedId.isEmpty() || picked != loadedName || liveId.isEmpty() || liveId == loadedId)
        return;
    loadedName.clear();
    loadedId.clear();
}

} // namespace

void TfFaktura::cbOdberatelEnter()
{
    QStringList keys;
    db::FillCustomerKeyList(keys);
    services::RefillComboKeepingText(*cbOdberatel, keys);
    services::SetComboDropDownWidth(*cbOdberatel);
}

void TfFaktura::selectCustomerKey(const QString &key)
{
    const QSignalBlocker quiet(cbOdberatel);
    if (cbOdberatel->findText(key, Qt::MatchExactly) < 0)
        cbOdberatelEnter();
    cbOdberatel->setCurrentIndex(cbOdberatel->findText(key, Qt::MatchExactly));
}

void TfFaktura::cbOdberatelClick()
{
    if (cbOdberatel->currentIndex() < 0)
        return;
    const QString key = cbOdberatel->currentText();
    if (!acceptsCustomer(key))
        return;
    takeLiveRowOnPick(key, db::LoadedCustomerKey, db::LoadedCustomerId, db::GetCustomerIdByKey(key));
    const std::optional<db::CustomerBillDefaults> defaults =
        db::ApplyCustomerToBill(key, {isVisible(), key, eDatumVystavenia->date(), HomeCurrencyIso});
    m_customerKey = key;
    if (defaults) {
        applyCustomerDefaults(*defaults);
        if (db::BillIsNew) {
            const QString name = db::GetCustomerName(db::GetCustomerIdByKey(key));
            selectIgnoringCase(*cbPoznamka, db::DefaultNoteName(db::CurrentUserName(), name));
            selectIgnoringCase(*cbUcet, db::DefaultAccountName(db::CurrentUserName(), name));
        }
        mOdberatel->setPlainText(defaults->addressLines.join(QLatin1Char('\n')));
    }
    SetupBillLinesGrid();
    fieldChange();
    checkAdvanceCurrencies();
}

void TfFaktura::applyCustomerDefaults(const db::CustomerBillDefaults &defaults)
{
    CurrencyState currency = currencyState().withCurrencyOf(defaults);
    if (defaults.dualHomeBilling) {
        currency.rate = defaults.rate;
        currency.homeRate = defaults.homeRate;
        currency.foreignRate = defaults.foreignRate;
    }
    setCurrencyState(currency);
    const QScopedValueRollback<bool> filling(m_filling, true);
    // A hidden box (advance bill, issuer no VAT payer) stays checked, as
    // every later opening shows it.
    chbFakturovatBezDPH->setChecked(defaults.withoutVat || !chbFakturovatBezDPH->isVisibleTo(this));
    if (defaults.dueDate.isValid())
        eDatumSplatnosti->setDate(defaults.dueDate);
    const int language = services::IndexInStrings(defaults.language, *cbJazyk, true);
    if (!defaults.language.isEmpty() && language >= 0)
        cbJazyk->setCurrentIndex(language);
    if (defaults.variableSymbol)
        eVS->setText(*defaults.variableSymbol);
}

void TfFaktura::bitVyberOdberatelaClick()
{
    if (m_picker)
        m_picker->OpenPage(0);
}

void TfFaktura::cbPoznamkaEnter()
{
    QStringList names;
    db::FillNoteNameList(names);
    services::RefillComboKeepingText(*cbPoznamka, QStringList{QString()} + names, 0);
}

void TfFaktura::cbUcetClick()
{
    const QString name = cbUcet->currentText();
    takeLiveRowOnPick(name, db::LoadedAccountName, db::LoadedAccountId, db::GetAccountId(name));
    markChanged();
}

void TfFaktura::cbUcetEnter()
{
    QStringList names;
    db::FillAccountNameList(names);
    services::RefillComboKeepingText(*cbUcet, QStringList{QString()} + names, 0);
}

// After either management window the list shows what it lists now: the
// name chosen, or nothing when it was removed there.
void TfFaktura::bitSpravaPoznamokClick()
{
    if (!db::CanChangeSettings(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
        return;
    }
    if (m_openNotes)
        m_openNotes();
    cbPoznamkaEnter();
}

void TfFaktura::bitSpravaUctovUzivClick()
{
    db::SetOwnAccountScope();
    if (!db::CanChangeSettings(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
        return;
    }
    if (m_openAccounts)
        m_openAccounts();
    cbUcetEnter();
}

} // namespace bralvo::app
