// The bill editor's VAT and currency: the currency controls set as one
// state, the bill's main currency, the VAT and currency boxes, the rates
// and the rate fetched from the internet.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billtotals.h"
#include "app/fields/amountfields.h"
#include "app/settings/ratedownload.h"
#include "app/shell/appstate.h"
#include "db/billhelpers.h"
#include "db/billstate.h"
#include "services/dates.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <optional>

namespace bralvo::app {

// The controls read back as one CurrencyState, in its field order. The "foreign is main" box gives
// both its check and whether it is enabled. eKurz, eKurzDomaca and eKurzCudzia map to rate,
// homeRate and foreignRate.
TfFaktura::CurrencyState TfFaktura::currencyState() const
{
    return {chbFakturovatVCudzejMene->isChecked(), chbFakturovatVDvochMenach->isChecked(),
            chbJeHlavnaCudziaMena->isChecked(), chbJeHlavnaCudziaMena->isEnabled(),
            cbCudziaMenaZobr->currentText(), cbCudziaMenaIso->currentText(),
            eKurz->text(), eKurzDomaca->text(), eKurzCudzia->text()};
}

void TfFaktura::setCurrencyState(const CurrencyState &state)
{
    // Every setter below may fire its control's handler. With m_filling raised, those handlers do
    // not mark the bill. The scoped rollback lowers it again on return.
    const QScopedValueRollback<bool> filling(m_filling, true);
    chbFakturovatVCudzejMene->setChecked(state.inForeignCurrency);
    chbFakturovatVDvochMenach->setChecked(state.inTwoCurrencies);
    chbJeHlavnaCudziaMena->setChecked(state.foreignIsMain);
    chbJeHlavnaCudziaMena->setEnabled(state.foreignIsMainEnabled);
    services::ShowComboText(*cbCudziaMenaZobr, state.foreignSymbol);
    services::ShowComboText(*cbCudziaMenaIso, state.foreignIso);
    eKurz->setText(state.rate);
    eKurzDomaca->setText(state.homeRate);
    eKurzCudzia->setText(state.foreignRate);
}

// foreignIsMain is forced true when the bill is not in two currencies, as withCurrencyOf does. So
// an advance bill gives the same main currency here as after applyAdvanceCurrency has copied it
// into the controls. For example, foreign currency only with foreignIsMain false is taken as
// foreign-is-main.
QString TfFaktura::mainCurrencyOf(const db::AdvanceBillCurrency &currency) const
{
    BillTotalsInput mode;
    mode.inForeignCurrency = currency.inForeignCurrency;
    mode.inTwoCurrencies = currency.inTwoCurrencies;
    mode.foreignIsMain = currency.foreignIsMain || !currency.inTwoCurrencies;
    mode.foreignSymbol = currency.foreignSymbol;
    mode.homeSymbol = HomeCurrencySymbol;
    return BillMainCurrencyOf(mode);
}

// The box is read as it stands. No forcing is needed, because setCurrencyState sets it from the
// already-forced value.
QString TfFaktura::currentMainCurrency() const
{
    BillTotalsInput mode;
    mode.inForeignCurrency = chbFakturovatVCudzejMene->isChecked();
    mode.inTwoCurrencies = chbFakturovatVDvochMenach->isChecked();
    mode.foreignIsMain = chbJeHlavnaCudziaMena->isChecked();
    mode.foreignSymbol = cbCudziaMenaZobr->currentText();
    mode.homeSymbol = HomeCurrencySymbol;
    return BillMainCurrencyOf(mode);
}

void TfFaktura::UpdateCurrencyDisplay()
{
    pMena->setVisible(chbFakturovatVCudzejMene->isChecked());
    // The cached currency that billMainCurrency() returns must be current before FormatLineCells,
    // which shows line amounts in it.
    m_mainCurrency = currentMainCurrency();
    const bool inTwoCurrencies = chbFakturovatVDvochMenach->isChecked();
    chbJeHlavnaCudziaMena->setEnabled(inTwoCurrencies);
    if (!inTwoCurrencies)
        lblSecondaryKUhrade->clear();
    lblMena1->setText(cbCudziaMenaZobr->currentText());
    lblMena2->setText(HomeCurrencySymbol);
    fitAmountFields();
    FormatLineCells();
}

// Every accepted amount shows whole, in whichever currency the bill is.
void TfFaktura::fitAmountFields()
{
    // The current text is included because a typed symbol need not be a list entry. Every list
    // entry is included so that any later switch of currency still fits the widths.
    QStringList symbols{HomeCurrencySymbol, cbCudziaMenaZobr->currentText()};
    for (int i = 0; i < cbCudziaMenaZobr->count(); ++i)
        symbols << cbCudziaMenaZobr->itemText(i);
    FitAmountColumns(*sgPolozky, {kColUnitPrice, kColTotal}, symbols);
    for (QLabel *amount : {static_cast<QLabel *>(lblSuma2Right), lblSumaCelkom, lblSumaKUhrade, lblSecondaryKUhrade})
        FitAmountLabel(*amount, symbols);
}

void TfFaktura::chbFakturovatBezDPHClick()
{
    // The bill is marked before the VAT mode is updated for the loaded user, then the totals
    // follow the new mode.
    markChanged();
    db::UpdateBillVatMode(db::LoadedUserId, QString(), *this);
    PrepocitajFakturu();
}

void TfFaktura::chbFakturovatVCudzejMeneClick()
{
    fieldChange();
    // The check runs after the change: when a deduction no longer fits the new main currency, the
    // controls go back to m_settledCurrency.
    checkAdvanceCurrencies();
}

void TfFaktura::chbFakturovatVDvochMenachClick()
{
    // The "foreign is main" box is enabled only while the bill is in two currencies. This is set
    // before fieldChange reads the state.
    chbJeHlavnaCudziaMena->setEnabled(chbFakturovatVDvochMenach->isChecked());
    fieldChange();
    checkAdvanceCurrencies();
}

void TfFaktura::chbJeHlavnaCudziaMenaClick()
{
    fieldChange();
    checkAdvanceCurrencies();
}

void TfFaktura::cbCudziaMenaIsoChange()
{
    markChanged();
    // MatchFixedString compares without regard to case, so typing "eur" selects the entry "EUR".
    // The symbol at the same index is then chosen, which relies on the two lists keeping the same
    // order.
    const int index = cbCudziaMenaIso->findText(cbCudziaMenaIso->currentText().toUpper(), Qt::MatchFixedString);
    if (index >= 0 && cbCudziaMenaIso->currentText().size() == cbCudziaMenaIso->itemText(index).size()) {
        // The blocker keeps the symbol box's handler from selecting the ISO box back in turn.
        const QSignalBlocker quiet(cbCudziaMenaZobr);
        cbCudziaMenaZobr->setCurrentIndex(index);
    }
    PrepocitajFakturu();
}

void TfFaktura::cbCudziaMenaZobrChange()
{
    markChanged();
    const int index = cbCudziaMenaZobr->findText(cbCudziaMenaZobr->currentText(), Qt::MatchFixedString);
    if (index >= 0) {
        const QSignalBlocker quiet(cbCudziaMenaIso);
        cbCudziaMenaIso->setCurrentIndex(index);
    }
    PrepocitajFakturu();
}

void TfFaktura::eKurzCudziaChange()
{
    markChanged();
    const double foreign = CellTextNumber(eKurzCudzia->text());
    const double home = CellTextNumber(eKurzDomaca->text());
    // eKurz's own change handler marks and recomputes, so the amount in
    // the second currency follows the typed rate at once.
    eKurz->setText(services::FormatNumberDecimals(8, foreign != 0 ? home / foreign : 0.0));
}

void TfFaktura::bitKurzClick()
{
    const QString date = services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), eDatumVystavenia->date());
    const QString question =
        services::FillPlaceholders(services::MessageText(174), {cbCudziaMenaIso->currentText(), date});
    // Without a rate to fill in (no source for the home currency, none for
    // that day, a failed download) the rate the user typed stays.
    if (services::ShowMessageBox(question, services::kMbQuestionYesNo) == services::kIdYes) {
        if (const std::optional<DownloadedRate> rate =
                DownloadRate(HomeCurrencyIso, cbCudziaMenaIso->currentText(), date)) {
            // The downloaded rate goes to the home field and its amount to the foreign field, both
            // to 4 decimals.
            eKurzDomaca->setText(services::FormatNumberDecimals(4, rate->rate));
            eKurzCudzia->setText(services::FormatNumberDecimals(4, rate->amount));
            lblMena1->setText(cbCudziaMenaZobr->currentText());
            lblMena2->setText(HomeCurrencySymbol);
        }
    }
    // Runs whether or not a rate was filled in, so the bill is marked even after "No" or a failed
    // download.
    fieldChange();
}

} // namespace bralvo::app
