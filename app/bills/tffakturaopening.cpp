// The bill editor opened for a new bill (its proposed number, symbol,
// dates and defaults) or for a stored one (every field loaded), and the
// number and issue date handlers that keep a new bill's proposals.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/shell/appstate.h"
#include "db/accountscope.h"
#include "db/advancebills.h"
#include "db/billgrids.h"
#include "db/billnumbering.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "platform/conversionerror.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/billnumbers.h"
#include "services/dates.h"
#include "services/globals.h"
#include "services/listhelpers.h"
#include "services/numbers.h"
#include "services/printlanguages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <cmath>
#include <optional>

namespace bralvo::app {

namespace {

int dueDays()
{
    try {
        // The setting is rounded up to whole days; the default text is "10".
        return services::ParseNumberCeil(services::ReadSetting("Faktura", "Splatnost", "10"));
    } catch (const platform::ConversionError &) {
        // A setting that is not a number also falls back to 10 days.
        return 10;
    }
}

// The UI texts first..last, leaving out those that are "-".
QStringList textsWithoutDashes(int first, int last)
{
    // For example, texts 265 to 269 give at most five entries, fewer for each one that is "-".
    QStringList items;
    for (int number = first; number <= last; ++number) {
        const QString text = services::MessageText(number);
        if (text != QLatin1String("-"))
            items << text;
    }
    return items;
}

void setItems(QComboBox &combo, const QStringList &items)
{
    // The blocker stops change signals while the combo is cleared and refilled, and index -1
    // leaves no entry selected.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(-1);
}

// New items for an editable combo; the text shown stays, on its entry.
void refillKeepingText(QComboBox &combo, const QStringList &items)
{
    // The text is read first, because setItems clears it.
    const QString text = combo.currentText();
    setItems(combo, items);
    // A second blocker is needed because the first one ended when setItems returned.
    const QSignalBlocker quiet(&combo);
    services::ShowComboText(combo, text);
}

// The symbol a number gives (its trailing digits); nullopt for a digit
// run beyond 64 bits, which gives none.
std::optional<QString> numberSymbol(const QString &number)
{
    try {
        // Catching the error lets callers compare the result without handling an exception
        // themselves.
        return services::IncrementTrailingNumber(number, 0);
    } catch (const platform::ConversionError &) {
        return std::nullopt;
    }
}

} // namespace

int RoundingStepIndex(const QStringList &steps, const QString &setting)
{
    // Any setting that is empty, zero or not a number means 0.5. For example, "" gives 0.5, which
    // matches the "0,50" entry at index 2 when the decimal separator is a comma.
    double wanted = 0;
    try {
        wanted = services::ParseNumber(setting);
    } catch (const platform::ConversionError &) {
        wanted = 0;
    }
    if (setting.trimmed().isEmpty() || wanted == 0)
        wanted = 0.5;
    // The comparison allows a 1e-9 tolerance on the parsed cell numbers; no match returns -1,
    // which leaves the combo with nothing selected.
    for (int i = 0; i < steps.size(); ++i)
        if (std::abs(CellTextNumber(steps[i]) - wanted) < 1e-9)
            return i;
    return -1;
}

QString ProposedVariableSymbol(const QString &number)
{
    // Gives an empty symbol when full auto-numbering is switched off (it is on by default); unlike
    // numberSymbol, a conversion error here is not caught.
    if (!services::ReadSettingBool("Faktura", "FullAutoCislovanie", true))
        return QString();
    return services::IncrementTrailingNumber(number, 0);
}

void TfFaktura::fillFixedLists()
{
    // On every showing, so that a language file loaded since reaches them.
    refillKeepingText(*cbFormaUhrady, textsWithoutDashes(265, 269));
    // The text currently shown in each combo survives the refill, even if it is not in the new
    // list.
    refillKeepingText(*cbKS, textsWithoutDashes(270, 279));
}

void TfFaktura::fillRoundingChoices()
{
    // Builds the entries with the regional decimal separator, so they read "0,50" or "0.50" and
    // match the rates typed by the user.
    const QChar d = platform::regionalSettings().decimalSeparator;
    setItems(*cbZaokruhlovanie, {QStringLiteral("0") + d + "01", QStringLiteral("0") + d + "10",
                                 QStringLiteral("0") + d + "50", QStringLiteral("1") + d + "00"});
}

void TfFaktura::PrepareNewBill(bool isAdvance, const QString &listYear)
{
    {
        // The rollback restores m_filling even if filling throws, so handlers fired during the
        // fill can tell they were not caused by the user.
        const QScopedValueRollback<bool> filling(m_filling, true);
        fillNewBill(isAdvance, listYear);
    }
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(170));
    // The bill is marked unmodified only after filling, so opening it counts as unchanged; the
    // currency snapshot is taken after the totals are recalculated.
    m_modified = false;
    PrepocitajFakturu();
    m_settledCurrency = currencyState();
    eCisloObjednavky->setFocus();
}

void TfFaktura::fillNewBill(bool isAdvance, const QString &listYear)
{
    // Clearing m_loadedBillId marks the form as holding no stored bill.
    m_listYear = listYear;
    m_loadedBillId.clear();
    db::BillEditorOpen = true;
    BillLoading = false;
    db::BillIsNew = true;
    db::BillIsAdvance = isAdvance;
    db::SetOwnAccountScope();
    for (QString *loaded : {&db::LoadedCustomerKey, &db::LoadedCustomerId, &db::LoadedNoteName, &db::LoadedNoteId,
                            &db::LoadedAccountName, &db::LoadedAccountId})
        loaded->clear();
    // A new bill cannot be printed yet; PrepareStoredBillById enables printing.
    bitPrint->setEnabled(false);
    m_proposalYear = services::CurrentYearString();
    // m_proposedNumber and m_proposalYear are kept so proposeNumberOfIssueYear can tell whether
    // the number is still the untouched proposal.
    m_proposedNumber = db::NextBillNumber(isAdvance, m_proposalYear);
    eCisloFaktury->setText(m_proposedNumber);
    lblFaktura->setText(services::MessageText(isAdvance ? 210 : 170).toUpper());
    // The symbol is derived from the number just set in the field.
    eVS->setText(ProposedVariableSymbol(eCisloFaktury->text()));
    eCisloObjednavky->clear();
    // The constant symbol, specific symbol and payment form start as the last values saved in the
    // settings.
    services::ShowComboText(*cbKS, services::ReadSetting("Faktura", "LastKS", ""));
    eSS->setText(services::ReadSetting("Faktura", "LastSS", ""));
    services::ShowComboText(*cbFormaUhrady, services::ReadSetting("Faktura", "LastFormaUhrady", ""));
    eOpravnenie->setText(services::ReadSetting("Faktura", "Opravnenie", ""));
    const QDate today = QDate::currentDate();
    eDatumVystavenia->setDate(today);
    // The due date is today plus dueDays(), the delivery date shows today, and the payment date
    // starts empty.
    eDatumSplatnosti->setDate(today.addDays(dueDays()));
    eDatumDodania->setMaskText(services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), today));
    eDatumPlatby->setMaskText(QString());
    QStringList supplier;
    db::FillSupplierAddressLines(supplier, db::CurrentUserId());
    mVystavil->setPlainText(supplier.join(QLatin1Char('\n')));
    mOdberatel->clear();
    m_customerKey.clear();
    // The lists hold what entering them fills them with, so going through
    // them leaves the defaults shown.
    for (QComboBox *list : {cbUcet, cbPoznamka})
        list->setCurrentIndex(-1);
    cbUcetEnter();
    // Each list is filled by its enter handler before the user's default entry is selected in it.
    selectIgnoringCase(*cbUcet, db::DefaultAccountName(db::CurrentUserName(), QString()));
    cbPoznamkaEnter();
    selectIgnoringCase(*cbPoznamka, db::DefaultNoteName(db::CurrentUserName(), QString()));
    QStringList names;
    db::FillCustomerKeyList(names);
    setItems(*cbOdberatel, names);
    lbZalohoveFaktury->clear();
    setItems(*cbJazyk, services::ListPrintLanguages());
    // Falls back to Slovak when no default print language is set.
    selectIgnoringCase(*cbJazyk, services::ReadSetting("Faktura", "DefJazyk", QString::fromUtf8("SK - Slovenčina")));
    for (QCheckBox *box : {chbFakturovatBezDPH, chbFakturovatVCudzejMene, chbFakturovatVDvochMenach})
        box->setChecked(false);
    chbJeHlavnaCudziaMena->setChecked(true);
    for (QComboBox *combo : {cbCudziaMenaZobr, cbCudziaMenaIso})
        services::ShowComboText(*combo, QString());
    for (QLineEdit *field : {eKurz, eKurzDomaca, eKurzCudzia, eInternaPoznamka})
        field->clear();
    fillRoundingChoices();
    {
        QStringList steps;
        for (int i = 0; i < cbZaokruhlovanie->count(); ++i)
            steps << cbZaokruhlovanie->itemText(i);
        // The index comes from the texts just created by fillRoundingChoices.
        cbZaokruhlovanie->setCurrentIndex(RoundingStepIndex(steps, services::ReadSetting("Faktura", "RoundBralvo", "")));
    }
    HomeCurrencySymbol = services::ReadSetting("Mena", "DomacaMenaZobr", "Sk");
    HomeCurrencyIso = services::ReadSetting("Mena", "DomacaMenaIso", "SKK");
    // The main currency starts as the home currency symbol, which defaults to "Sk".
    m_mainCurrency = HomeCurrencySymbol;
    lblSuma1Left->clear();
    lblSuma2Right->clear();
    for (QLabel *total : {lblSumaCelkom, lblSumaKUhrade, lblSecondaryKUhrade})
        total->clear();
    // The lines are cleared only after m_mainCurrency is set, because FormatLineCells draws the
    // lines in that currency.
    clearLines();
    db::UpdateBillVatMode(QString(), QString(), *this);
}

bool TfFaktura::PrepareStoredBill(const QString &number, const QString &year, bool isAdvance)
{
    // The number and year are first turned into a bill id, then loaded by id.
    return PrepareStoredBillById(db::GetBillId(number, year, isAdvance), year, isAdvance);
}

bool TfFaktura::PrepareStoredBillById(const QString &billId, const QString &listYear, bool isAdvance)
{
    m_listYear = listYear;
    m_loadedBillId.clear();
    // An empty proposal makes proposeNumberOfIssueYear leave a stored bill's number untouched.
    m_proposedNumber.clear();
    m_proposalYear.clear();
    db::BillEditorOpen = true;
    // BillLoading is set here and is not reset anywhere in this method.
    BillLoading = true;
    db::BillIsNew = false;
    db::BillIsAdvance = isAdvance;
    db::SetOwnAccountScope();
    std::optional<db::StoredBill> bill;
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        bitPrint->setEnabled(true);
        lblFaktura->setText(services::MessageText(isAdvance ? 210 : 170).toUpper());
        lbZalohoveFaktury->clear();
        setItems(*cbJazyk, services::ListPrintLanguages());
        fillRoundingChoices();
        clearLines();
        // Loading happens inside the filling scope; if no bill comes back, the form keeps the
        // cleared lists and the method returns false.
        bill = db::LoadBillFormById(billId);
        if (bill)
            applyStoredBill(*bill);
    }
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(170));
    eCisloFaktury->setFocus();
    return bool(bill);
}

void TfFaktura::applyStoredBill(const db::StoredBill &bill)
{
    m_loadedBillId = bill.id;
    // The customer list is filled before selecting, and m_customerKey is taken from the text the
    // combo actually shows.
    setItems(*cbOdberatel, bill.customerKeys);
    selectIgnoringCase(*cbOdberatel, bill.customerKey);
    m_customerKey = cbOdberatel->currentText();
    eCisloFaktury->setText(bill.number);
    eCisloObjednavky->setText(bill.orderNumber);
    eVS->setText(bill.variableSymbol);
    services::ShowComboText(*cbKS, bill.constantSymbol);
    eSS->setText(bill.specificSymbol);
    services::ShowComboText(*cbFormaUhrady, bill.paymentForm);
    eOpravnenie->setText(bill.authorization);
    eDatumVystavenia->setDate(bill.issueDate);
    eDatumSplatnosti->setDate(bill.dueDate);
    eDatumDodania->setMaskText(bill.deliveryDate);
    eDatumPlatby->setMaskText(bill.paymentDate);
    mVystavil->setPlainText(bill.supplierLines.join(QLatin1Char('\n')));
    const std::optional<db::CustomerBillDefaults> customer =
        db::ApplyCustomerToBill(bill.customerKey, {true, bill.customerKey, bill.issueDate, bill.homeCurrencyIso});
    mOdberatel->setPlainText(customer ? customer->addressLines.join(QLatin1Char('\n')) : QString());
    // A leading empty entry lets "no account" and "no note" be selected.
    setItems(*cbUcet, QStringList{QString()} + bill.accountNames);
    selectIgnoringCase(*cbUcet, bill.accountName);
    setItems(*cbPoznamka, QStringList{QString()} + bill.noteNames);
    selectIgnoringCase(*cbPoznamka, bill.noteName);
    chbFakturovatBezDPH->setChecked(bill.withoutVat);
    selectIgnoringCase(*cbJazyk, bill.language);
    chbFakturovatVCudzejMene->setChecked(bill.inForeignCurrency);
    chbFakturovatVDvochMenach->setChecked(bill.inTwoCurrencies);
    chbJeHlavnaCudziaMena->setChecked(bill.foreignIsMain);
    chbJeHlavnaCudziaMena->setEnabled(bill.foreignIsMainEnabled);
    HomeCurrencySymbol = bill.homeCurrencySymbol;
    HomeCurrencyIso = bill.homeCurrencyIso;
    services::ShowComboText(*cbCudziaMenaZobr, bill.foreignSymbol);
    services::ShowComboText(*cbCudziaMenaIso, bill.foreignIso);
    m_mainCurrency = bill.mainCurrency;
    eKurzDomaca->setText(bill.homeRate);
    eKurzCudzia->setText(bill.foreignRate);
    eKurz->setText(bill.rate);
    const int step = cbZaokruhlovanie->findText(bill.rounding);
    // A rounding value that is not in the list selects the first step; a new bill would get -1
    // instead.
    cbZaokruhlovanie->setCurrentIndex(step < 0 ? 0 : step);
    lblSumaCelkom->setText(bill.totalLabel);
    lblSumaKUhrade->setText(bill.dueLabel);
    lblSuma1Left->setText(bill.sum1Left);
    lblSuma2Right->setText(bill.sum2Right);
    eInternaPoznamka->setText(bill.internalNote);
    const std::vector<db::AdvanceBillEntry> deducted = db::DeductedAdvanceBills(bill.id);
    for (const db::AdvanceBillEntry &entry : deducted)
        listAdvanceBill(entry);
    db::UpdateBillVatMode(db::LoadedUserId, QString(), *this);
    // Lines from each deducted advance bill are marked as taken over only after all the bill's
    // lines have been assigned, and the grid is drawn once at the end.
    m_lines.assign(db::LoadBillLineRows(bill.id));
    for (const db::AdvanceBillEntry &entry : deducted)
        m_lines.markTakenOver(entry.id, db::LoadTakenOverLineRows(entry.id));
    FormatLineCells();
    // The currency snapshot is taken last, after every currency field has been set.
    m_settledCurrency = currencyState();
}

void TfFaktura::eCisloFakturyChange()
{
    if (services::ReadSettingBool("Faktura", "FullAutoCislovanie", true)) {
        const QString symbol = eVS->text();
        // The symbol follows the number only if it is empty or still equals the symbol of the
        // number shown before; a symbol the user typed stays. It also stays when the new number
        // gives no symbol (nullopt).
        const bool follows = symbol.isEmpty() || numberSymbol(m_numberShown) == symbol;
        const std::optional<QString> next = numberSymbol(eCisloFaktury->text());
        if (follows && next)
            eVS->setText(*next);
    }
    markChanged();
}

void TfFaktura::eDatumVystaveniaChange()
{
    // The chosen customer's terms, as choosing it set them; the general
    // setting only without a customer or for one without terms.
    const QDate issued = eDatumVystavenia->date();
    int days = 0;
    try {
        // Passes whether the window is visible, the customer, the issue date and the home currency
        // ISO code.
        days = db::BillDueDays(m_customerKey, {isVisible(), m_customerKey, issued, HomeCurrencyIso});
    } catch (const platform::ConversionError &) {
        days = dueDays();  // a setting that is no number
    }
    eDatumSplatnosti->setDate(issued.addDays(days));
    // The delivery date always follows the new issue date.
    eDatumDodania->setMaskText(services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), eDatumVystavenia->date()));
    proposeNumberOfIssueYear();
    markChanged();
}

void TfFaktura::proposeNumberOfIssueYear()
{
    const QString year = services::YearText(eDatumVystavenia->date());
    // Renumbers only a new bill that still shows its proposed number, when the issue year differs
    // from the year of the proposal and auto-numbering is on. A number the user typed stays.
    if (!db::BillIsNew || m_proposedNumber.isEmpty() || year == m_proposalYear
        || eCisloFaktury->text() != m_proposedNumber
        || !services::ReadSettingBool("Faktura", "FullAutoCislovanie", true))
        return;
    // For example, a proposal made for one year with the issue date moved into the next year gets
    // a new number for that next year. Storing the year stops later dates in the same year from
    // renumbering the bill again.
    m_proposalYear = year;
    m_proposedNumber = db::NextBillNumber(db::BillIsAdvance, year);
    eCisloFaktury->setText(m_proposedNumber);  // the symbol follows (eCisloFakturyChange)
}

} // namespace bralvo::app
