// The bill editor's totals (PrepocitajFakturu): the lines, VAT and
// currency choices, rounding steps and advance deductions handed to
// computeBillTotals, and its texts shown.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billtotals.h"
#include "app/shell/appstate.h"
#include "db/advancebills.h"
#include "db/billhelpers.h"
#include "db/billstate.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace bralvo::app {

namespace {

// Reads a rounding step from the "Faktura" settings. A stored text that reads as 0 falls back to
// the fallback text, parsed the same way, so "RoundDph" stored as "0" gives 0.10.
double settingStep(const char *key, const char *fallback)
{
    const double step = CellTextNumber(services::ReadSetting("Faktura", key, fallback));
    return step != 0 ? step : CellTextNumber(QString::fromLatin1(fallback));
}

} // namespace

// Returns the rounding difference of this pass, or 0.0 when the totals were not recomputed. Both
// paths still refresh the second-currency amount.
double TfFaktura::PrepocitajFakturu()
{
    // These two calls run before any check box is read, so the input takes whatever state they
    // leave in the window.
    db::UpdateBillVatMode(db::LoadedUserId, QString(), *this);
    UpdateCurrencyDisplay();
    BillTotalsInput input;
    input.withoutVat = chbFakturovatBezDPH->isChecked();
    input.showsVat = db::BillShowsVat;
    input.inForeignCurrency = chbFakturovatVCudzejMene->isChecked();
    input.inTwoCurrencies = chbFakturovatVDvochMenach->isChecked();
    input.foreignIsMain = chbJeHlavnaCudziaMena->isChecked();
    input.foreignSymbol = cbCudziaMenaZobr->currentText();
    input.homeSymbol = HomeCurrencySymbol;
    input.rate = CellTextNumber(eKurz->text());
    // Only a new bill or a modified one is summed again. A stored, unchanged bill passes its label
    // texts through as storedLeft, storedRight, storedTotal and storedDue.
    input.recompute = db::BillIsNew || m_modified;
    const bool recomputed = input.recompute;
    input.storedLeft = lblSuma1Left->text();
    input.storedRight = lblSuma2Right->text();
    input.storedTotal = lblSumaCelkom->text();
    input.storedDue = lblSumaKUhrade->text();
    if (input.recompute) {
        // Amounts are summed as the grid shows them, in cents.
        for (int index = 0; index < m_lines.count(); ++index)
            input.lines.push_back({m_lines.at(index).vat,
                                   CellTextNumber(services::FormatMoney(m_lines.at(index).total))});
        input.direction = services::ReadSettingInt("Faktura", "RoundAllSmer", 0);
        input.baseStep = settingStep("RoundZaklad", "0.01");
        input.vatStep = settingStep("RoundDph", "0.10");
        // With no rounding entry chosen (index -1), the bill is rounded to 0.01.
        input.billStep = cbZaokruhlovanie->currentIndex() >= 0 ? CellTextNumber(cbZaokruhlovanie->currentText()) : 0.01;
        // The deduction is summed by the data layer over the ids of the advance bills listed in
        // the window.
        input.advanceDeduction = db::SumAdvanceBillsDueByIds(advanceBillIds());
    }
    const BillTotals out = computeBillTotals(input);
    // The flag is set here and not cleared anywhere in this file, so the error shows at most once
    // per editor window however often the totals run.
    if (out.tooManyRates && !m_vatRateWarningShown) {
        m_vatRateWarningShown = true;
        services::ShowMessageBox(services::MessageText(207), services::kMbError);
    }
    // While BillLoading is set, the labels keep the stored texts even if a recompute was asked
    // for.
    if (input.recompute && !BillLoading) {
        lblSuma1Left->setText(out.left);
        lblSuma2Right->setText(out.right);
        lblSumaCelkom->setText(out.total);
        lblSumaKUhrade->setText(out.due);
    }
    // The second currency is always taken from the amount due shown.
    input.recompute = false;
    // The second pass runs without recompute and takes its due text from the label as it now
    // stands, just written or stored.
    input.storedDue = lblSumaKUhrade->text();
    lblSecondaryKUhrade->setText(computeBillTotals(input).secondary);
    return recomputed ? out.roundingDifference : 0.0;
}

} // namespace bralvo::app
