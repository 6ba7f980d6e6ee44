// The item picker: its keys, pages, clearing handlers and the results it
// writes. Its controls are laid out in tfvyberlayout.cpp.
#include "app/bills/tfvyber.h"

#include "app/bills/advanceentryitem.h"
#include "app/bills/billlinecells.h"
#include "app/bills/billlines.h"
#include "app/shell/guardedcall.h"
#include "app/fields/numberfields.h"
#include "app/records/recordkeys.h"
#include "app/bills/tffaktura.h"
#include "app/shell/tfmain.h"
#include "app/records/tfpolozky.h"
#include "db/advancebills.h"
#include "db/billgrids.h"
#include "db/billhelpers.h"
#include "db/billloading.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/customers.h"
#include "db/items.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/rights.h"
#include "platform/formatfloat.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/stringgrid.h"
#include "services/globals.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace bralvo::app {

namespace {

// Slot number passed to every colour call in this window (highlight on focus in, restore on focus
// out, restore on close), so all three refer to the same saved colours.
constexpr int kColorSlot = 11;

// A typed number as money; "1a50" reads 150, "1,2,3" throws naming the
// field.
QString money(const QLineEdit &field, const QString &caption)
{
    // The result replaces the field's text when a money field is left; the caption is what the
    // error names when the text is no number.
    return services::FormatMoney(FieldNumber(field, caption));
}

} // namespace

// accept and reject both end here, so the colours changed by the focus highlighting are restored
// however the picker closes.
void TfVyber::done(int result)
{
    services::RestoreColorsOnClose(*this, kColorSlot);
    QDialog::done(result);
}

// Key presses are handled first; returning true keeps the key from the watched control. Anything
// not handled goes on to QDialog's own filter.
bool TfVyber::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    auto *field = qobject_cast<QLineEdit *>(watched);
    // Price, per-units, quantity and discount are rewritten as money when left; eDPH and eMJ only
    // get the number-key filter below.
    const bool moneyField = field && (field == eCena || field == eZaMJ || field == ePocet || field == eZlava);
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // F5 creates a record for the page shown: a customer on page 0, otherwise an item; on the
        // advance-bill page it falls through to the checks below.
        if (key.key() == Qt::Key_F5 && pgTriedenie->currentIndex() != 2) {
            RunGuarded([this] { pgTriedenie->currentIndex() == 0 ? bitCreateOdberatelClick() : bitCreateItemClick(); });
            return true;
        }
        // Enter on a list picks its current entry and closes the picker, as the add buttons do.
        if (enter && watched == lbOdberatelia) {
            RunGuarded([this] { bitAddOdberatelClick(); });
            return true;
        }
        if (enter && watched == lbZalohoveFaktury) {
            RunGuarded([this] { bitAddZalFaktClick(); });
            return true;
        }
        // Not consumed: after the lookup by code the key still reaches the focus move below.
        if (enter && watched == eKod)
            RunGuarded([this] { eKodEnter(); });
        if (enter && watched == cbKategoria) {
            // cbKategoriaKeyDown: on to the items, dropped down.
            cbPolozka->setFocus();
            // Only an item other than the first is reset; when the first is already shown, its
            // typed values stay.
            if (cbPolozka->count() > 0 && cbPolozka->currentIndex() != 0) {
                // The fields follow the item shown.
                cbPolozka->setCurrentIndex(0);
                RunGuarded([this] { cbPolozkaClick(); });
            }
            cbPolozka->showPopup();
            return true;
        }
        if (enter && watched == cbPolozka) {
            ePocet->setFocus();
            return true;
        }
        // A refused key is swallowed here, so it never reaches the field.
        if (field && (moneyField || field == eDPH || field == eMJ) && FilterNumberKey(*field, key))
            return true;
        if (field && MoveFocusByKey(*this, *field, key))
            return true;
    } else if (control && event->type() == QEvent::FocusIn) {
        // The colour follows the focus back from a message box too.
        services::HighlightOnEnter(*control, 1, kColorSlot);
        // Filled on entering, so the first click already shows the items
        // of the chosen category (all of them for the first entry).
        if (control == cbPolozka && IsOwnFocusMove(*control, *event))
            RunGuarded([this] { cbPolozkaEnter(); });
    } else if (control && event->type() == QEvent::FocusOut && IsOwnFocusMove(*control, *event)) {
        // When the text is no number, money throws before setText, so the field keeps what was
        // typed.
        if (moneyField)
            RunGuarded([this, field] { field->setText(money(*field, captionOf(*field))); });
        // Only focus moves inside this window restore the colour; when focus goes to a message box
        // the highlight stays, and FocusIn sets it again on return.
        services::RestoreColorOnExit(*control, kColorSlot);
    }
    return QDialog::eventFilter(watched, event);
}

// --- opening

int TfVyber::show(int page)
{
    CentreOver(*this, m_main);
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(180));
    // Modal until done; the add handlers' accept gives Accepted, any other close gives Rejected.
    const int result = exec();
    // The editor takes the keys back at once: its F-keys are window
    // shortcuts, and the system's activation may come only later.
    QApplication::setActiveWindow(&m_bill);
    return result;
}

void TfVyber::prepare(int page)
{
    // m_preparing is true only while setCurrentIndex runs, so a handler reached from that switch
    // can tell it from the user's own.
    m_preparing = true;
    pgTriedenie->setCurrentIndex(page);
    m_preparing = false;
}

void TfVyber::pageChanged(int page)
{
    // Page 0 relists customers, page 1 resets the item fields, and any other index relists the
    // advance bills.
    if (page == 0)
        bitClearOdberatelClick();
    else if (page == 1)
        bitClearItemsClick();
    else
        bitClearZalFaktClick();
}

void TfVyber::OpenPage(int page)
{
    prepare(page);
    // Cleared directly after the switch, so the page starts cleared even when it was already the
    // current one.
    pageChanged(page);
    show(page);
}

void TfVyber::OpenNewLine()
{
    prepare(1);
    // Adding mode: bitClearItemsClick sets PickerAddsLine, so the add button appends a new line.
    bitClearItemsClick();
    show(1);
}

bool TfVyber::advanceAddsVat() const
{
    // True only on an advance bill whose user company pays VAT; pricesMayHaveVat is the same test
    // for every other bill, so at most one of the two holds.
    return m_bill.isAdvanceBill() && db::IsUserCompanyVatPayer(db::CurrentUserId());
}

bool TfVyber::pricesMayHaveVat() const
{
    return !m_bill.isAdvanceBill() && db::IsUserCompanyVatPayer(db::CurrentUserId());
}

void TfVyber::OpenEditLine(int row)
{
    prepare(1);
    // Editing mode: bitAddItemClick then rewrites the grid's current row instead of adding a line.
    PickerAddsLine = false;
    cbPolozka->clear();
    GroupBox1->setTitle(services::MessageText(184));
    // With the first entry chosen, cbPolozkaEnter lists the items of every category, so the edited
    // line's name can be found.
    cbKategoriaEnter();
    if (cbKategoria->count() > 0)
        cbKategoria->setCurrentIndex(0);
    cbPolozkaEnter();
    // row counts from 1, so bill line row - 1 is the one edited.
    const BillLineValues &edited = m_bill.lines().at(row - 1);
    cbPolozka->setCurrentIndex(cbPolozka->findText(edited.name, Qt::MatchExactly));
    // The item's unit and VAT rate are loaded first; the line's own code, quantity and discount
    // then overwrite the item's values.
    cbPolozkaClick();
    eKod->setText(edited.code);
    ePocet->setText(services::FormatMoney(edited.quantity));
    eZlava->setText(services::FormatMoney(edited.discount));
    const double unitPrice = edited.unitPrice;
    const bool net = services::ReadSettingBool("Faktura", "CenySuBezDPH", true) || !pricesMayHaveVat();
    const double vat = CellTextNumber(eDPH->text());
    // Example: stored unit price 100 and VAT 20 with prices typed with VAT give 100 × 120 / 100 =
    // 120 shown; with net prices 100 is shown as it is.
    eCena->setText(services::FormatMoney(net ? unitPrice : unitPrice * (vat + 100.0) / 100.0));
    // The stored price is for one unit, so per-units is reset to 1.
    eZaMJ->setText(QStringLiteral("1"));
    chbCenySuBezDPH->setChecked(services::ReadSettingBool("Faktura", "CenySuBezDPH", true));
    chbCenySuBezDPH->setVisible(pricesMayHaveVat());
    // With PickerAddsLine false, Timer1Timer only sets the advance-bill VAT box and leaves the
    // focus alone.
    Timer1Timer();
    ePocet->setFocus();
    show(1);
}

// --- customer page

void TfVyber::bitClearOdberatelClick()
{
    for (QLineEdit *field : {eNazovOdb, eICO, eDIC, eICDPH, eUlica, ePSC, eMesto, eStat, eMeno, eMobil, eFax, eMail})
        field->clear();
    chbPlatca->setChecked(false);
    chbZahranicny->setChecked(false);
    QStringList keys;
    db::FillCustomerKeyList(keys);
    // The refill emits no selection signals; the first customer is loaded once, by the explicit
    // call below.
    const QSignalBlocker quiet(lbOdberatelia);
    lbOdberatelia->clear();
    lbOdberatelia->addItems(keys);
    lbOdberatelia->setFocus();
    if (lbOdberatelia->count() > 0)
        lbOdberatelia->setCurrentRow(0);
    // With an empty list there is no current item and the cleared fields stay empty.
    lbOdberateliaClick();
}

void TfVyber::lbOdberateliaClick()
{
    const QListWidgetItem *item = lbOdberatelia->currentItem();
    if (!item)
        return;
    const std::optional<db::CustomerFormValues> customer = db::LoadCustomerIntoSelection(item->text());
    // An unknown customer leaves the fields as they were.
    if (!customer)
        return;
    eNazovOdb->setText(customer->name);
    chbPlatca->setChecked(customer->vatPayer);
    eICO->setText(customer->ico);
    eDIC->setText(customer->dic);
    eICDPH->setText(customer->icdph);
    eUlica->setText(customer->street);
    ePSC->setText(customer->zip);
    eMesto->setText(customer->city);
    eStat->setText(customer->country);
    chbZahranicny->setChecked(customer->foreign);
    eMeno->setText(customer->contact);
    eMobil->setText(customer->phone);
    eFax->setText(customer->fax);
    eMail->setText(customer->email);
}

void TfVyber::bitAddOdberatelClick()
{
    const QListWidgetItem *item = lbOdberatelia->currentItem();
    // A customer the bill refuses keeps the picker open.
    if (!item || !m_bill.acceptsCustomer(item->text()))
        return;
    m_bill.selectCustomerKey(item->text());
    // The bill's own customer handler fills its fields from the selected key before the change is
    // marked and the picker closes.
    m_bill.cbOdberatelClick();
    m_bill.eInternaPoznamka->setFocus();
    m_bill.markChanged();
    accept();
}

void TfVyber::bitCreateOdberatelClick()
{
    if (m_openCustomers)
        m_openCustomers();
    // The list is rebuilt after the customers window, so a newly created customer can be picked.
    bitClearOdberatelClick();
}

// --- items page

void TfVyber::bitClearItemsClick()
{
    PickerAddsLine = true;
    // Cleared so the timed drop-down may open a list again.
    m_createdItemChosen = false;
    GroupBox1->setTitle(services::MessageText(183));
    cbKategoriaEnter();
    // The item list stays empty until the item combo is entered, or until Timer1Timer fills it
    // when there are no categories.
    cbPolozka->clear();
    cbPolozka->setCurrentIndex(-1);
    for (QLineEdit *field : {eKod, eDPH, eMJ})
        field->clear();
    // Defaults for a new line: quantity 1, price 0, per-units 1, discount 0.
    ePocet->setText(services::FormatMoney(1));
    eCena->setText(services::FormatMoney(0));
    eZaMJ->setText(services::FormatMoney(1));
    eZlava->setText(services::FormatMoney(0));
    cbKategoria->setFocus();
    if (cbKategoria->count() > 0)
        cbKategoria->setCurrentIndex(0);
    chbCenySuBezDPH->setChecked(services::ReadSettingBool("Faktura", "CenySuBezDPH", true));
    // The prices-without-VAT box matters only where prices may include VAT, so it is shown only
    // there.
    chbCenySuBezDPH->setVisible(pricesMayHaveVat());
    Timer1Timer();
    // Timer1: once the window shows, the list to choose from drops down.
    QTimer::singleShot(50, this, [this] { dropDownFirstList(); });
}

void TfVyber::dropDownFirstList()
{
    // Skipped when the window is closed, another page is shown, a line is being edited, or a
    // created item is already chosen, so the focus on the quantity stays.
    if (!isVisible() || pgTriedenie->currentIndex() != 1 || !PickerAddsLine || m_createdItemChosen)
        return;
    // With at most the prepended entry there are no categories to choose, so the item list drops
    // down instead.
    QComboBox *list = cbKategoria->count() <= 1 ? cbPolozka : cbKategoria;
    list->setFocus();
    list->showPopup();
}

// Runs when the page has been prepared: the first category, the item list
// filled when there are no categories, and the advance-bill VAT box.
void TfVyber::Timer1Timer()
{
    if (PickerAddsLine) {
        if (cbKategoria->count() > 0)
            cbKategoria->setCurrentIndex(0);
        // No categories: the items are listed now and chosen directly.
        if (cbKategoria->count() <= 1) {
            cbPolozkaEnter();
            cbPolozka->setFocus();
        } else {
            cbKategoria->setFocus();
        }
    }
    const bool condition = advanceAddsVat();
    // The stored setting falls back to whether VAT may be added at all; the box is shown only
    // where it is.
    chbAddDphToZalFakt->setChecked(services::ReadSettingBool("Faktura", "AddDphToZalFakt", condition));
    chbAddDphToZalFakt->setVisible(condition);
}

void TfVyber::cbKategoriaEnter()
{
    QStringList names;
    db::FillCategoryNameList(names);
    // Entry 0 is this prepended text; cbPolozkaEnter reads index 0 as no category.
    names.prepend(services::MessageText(181));
    services::RefillComboKeepingText(*cbKategoria, names, 0);
    services::SetComboDropDownWidth(*cbKategoria);
}

void TfVyber::cbPolozkaEnter()
{
    // Index 0 or none gives an empty id, which lists the items of every category.
    const QString categoryId =
        cbKategoria->currentIndex() <= 0 ? QString() : db::GetCategoryId(cbKategoria->currentText());
    QStringList names;
    db::FillItemNameList(names, categoryId);
    const QString chosen = cbPolozka->currentText();
    cbPolozka->clear();
    cbPolozka->addItems(names);
    // Example: "Bolt" chosen and found at index 3 in the new list stays chosen with its typed
    // values; a name no longer listed selects the first item, or none for an empty list, and loads
    // it.
    const int kept = chosen.isEmpty() ? -1 : int(names.indexOf(chosen));
    cbPolozka->setCurrentIndex(kept >= 0 ? kept : names.isEmpty() ? -1 : 0);
    // The item still chosen keeps the quantity and price typed for it.
    if (kept < 0)
        cbPolozkaClick();
    services::SetComboDropDownWidth(*cbPolozka);
}

void TfVyber::cbPolozkaClick()
{
    db::BillCurrencyMode mode;
    // The bill's currency settings go to the loader, so the price comes in the bill's currency.
    mode.rate = m_bill.eKurz->text();
    mode.inForeignCurrency = m_bill.chbFakturovatVCudzejMene->isChecked();
    mode.inTwoCurrencies = m_bill.chbFakturovatVDvochMenach->isChecked();
    mode.foreignIsMain = m_bill.chbJeHlavnaCudziaMena->isChecked();
    // The price is converted at the bill's rate only in a foreign currency;
    // a rate that is no number then says which field holds it.
    if (mode.inForeignCurrency)
        FieldNumber(*m_bill.eKurz);
    const std::optional<db::ItemFormValues> item = db::LoadItemIntoSelection(cbPolozka->currentText(), mode);
    // An unknown item leaves the fields as they were.
    if (!item)
        return;
    eKod->setText(item->code);
    eMJ->setText(item->unit);
    eDPH->setText(item->vatRate);
    eCena->setText(item->price);
    eZaMJ->setText(item->perUnit);
}

void TfVyber::eKodEnter()
{
    const QString id = db::GetItemIdByCode(eKod->text());
    // No item for the code, or an empty code, changes nothing.
    if (id.isEmpty() || id == QLatin1String("NULL") || eKod->text().isEmpty())
        return;
    // Back to the first category entry and every item, so the found item is listed whatever
    // category was shown.
    if (cbKategoria->count() > 0)
        cbKategoria->setCurrentIndex(0);
    QStringList names;
    db::FillItemNameList(names, QString());
    cbPolozka->clear();
    cbPolozka->addItems(names);
    cbPolozka->setCurrentIndex(cbPolozka->findText(db::GetItemName(id), Qt::MatchExactly));
    cbPolozkaClick();
}

void TfVyber::bitAddItemClick()
{
    // With no item chosen, the list is opened instead of writing anything.
    if (cbPolozka->currentIndex() < 0) {
        cbPolozka->setFocus();
        cbPolozka->showPopup();
        return;
    }
    // A field that is no number is named before anything is written.
    for (QLineEdit *field : {eZaMJ, ePocet, eZlava, eDPH, eCena})
        FieldNumber(*field, captionOf(*field));
    // A per-units value that is not above 0, such as "0", becomes "1".
    if (!(services::ParseNumber(eZaMJ->text()) > 0))
        eZaMJ->setText(QStringLiteral("1"));
    NewBillLine line = NewBillLineFromTexts({cbPolozka->currentText(), eKod->text(), eMJ->text(), eDPH->text(),
                                             ePocet->text(), eZlava->text(), eZaMJ->text()});
    line.netPrice = NetPrice(services::ParseNumber(eCena->text()), line.vat,
                             !chbCenySuBezDPH->isChecked() && pricesMayHaveVat());
    line.addsVat = advanceAddsVat() && chbAddDphToZalFakt->isChecked();
    // An amount a line cannot hold is refused with a warning, and the focus goes to the field held
    // responsible, price or quantity.
    if (const std::optional<AmountBeyondReach> beyond = LineAmountBeyondReach(line)) {
        services::ShowMessageBox(AmountRefusalText(beyond->amount), services::kMbWarning);
        (beyond->field == LineAmount::Price ? eCena : ePocet)->setFocus();
        return;
    }
    line.itemId = db::GetItemId(line.name);
    if (PickerAddsLine) {
        m_bill.addLine(line);
    } else {
        const int row = m_bill.sgPolozky->currentRowIndex();
        // Row 0 or no row chosen: nothing is written and the picker stays open.
        if (row < 1)
            return;
        m_bill.rewriteLine(row, line);
    }
    m_bill.bitAddItem->setFocus();
    m_bill.markChanged();
    // The currency handlers and the recalculation run again so the bill's totals take the new line
    // in.
    m_bill.chbFakturovatVCudzejMeneClick();
    m_bill.chbFakturovatVDvochMenachClick();
    m_bill.PrepocitajFakturu();
    accept();
}

// The per-units field stands between the price and the unit: "Cena / MJ".
QString TfVyber::captionOf(const QLineEdit &field) const
{
    // Any other field just uses its own caption.
    if (&field != eZaMJ)
        return FieldCaption(field);
    return FieldCaption(*eCena) + QStringLiteral(" / ") + m_perUnitsLabel->text();
}

void TfVyber::bitCreateItemClick()
{
    // Without the right to change items the items window is not opened.
    if (!db::CanChangeItems(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
        return;
    }
    QStringList before;
    // Names before the items window, so a newly created item can be found by difference.
    db::FillItemNameList(before, QString());
    if (m_openItems)
        m_openItems();
    bitClearItemsClick();
    // Runs after bitClearItemsClick, so the reset cannot undo the choice.
    chooseCreatedItem(before);
}

void TfVyber::chooseCreatedItem(const QStringList &namesBefore)
{
    // The item just created is the one wanted: without this the list is
    // empty while categories exist (or shows the first item), and "Pridať
    // položku do faktúry" then writes nothing (or another item).
    QStringList names;
    db::FillItemNameList(names, QString());
    QStringList created;
    for (const QString &name : names)
        if (!namesBefore.contains(name))
            created << name;
    // Only exactly one new name is chosen; none or several leave the list as cleared.
    if (created.size() != 1)
        return;
    if (cbKategoria->count() > 0)
        cbKategoria->setCurrentIndex(0);
    cbPolozka->clear();
    cbPolozka->addItems(names);
    cbPolozka->setCurrentIndex(int(names.indexOf(created.first())));
    cbPolozkaClick();
    // Stops the timed drop-down from taking the focus from the quantity.
    m_createdItemChosen = true;
    ePocet->setFocus();
}

// --- advance-bill page

void TfVyber::bitClearZalFaktClick()
{
    // Free advance bills of the bill's list year.
    std::vector<db::AdvanceBillEntry> free = db::FreeAdvanceBills(m_bill.listYear());
    const std::vector<QString> onBill = m_bill.advanceBillIds();
    const auto listed = [&onBill](const QString &id) { return std::find(onBill.begin(), onBill.end(), id) != onBill.end(); };
    // Without a bill number, every free advance bill is listed as loaded: not filtered, not
    // sorted, and with the items box unchanged.
    if (!m_bill.eCisloFaktury->text().isEmpty()) {
        chbAddItemsToBralvo->setChecked(services::ReadSettingBool("Faktura", "AddItemsToBralvo", true));
        // Removed from the stored bill in this editing: offered again. The
        // bill opened, not whichever bill carries the number now typed.
        if (!db::BillIsNew) {
            for (const db::AdvanceBillEntry &entry : db::DeductedAdvanceBills(m_bill.loadedBillId()))
                free.push_back(entry);
        }
        // Advance bills already deducted on this bill are not offered twice.
        free.erase(std::remove_if(free.begin(), free.end(), [&](const db::AdvanceBillEntry &e) { return listed(e.id); }),
                   free.end());
        // Listed in order of their shown text.
        std::sort(free.begin(), free.end(), [](const auto &a, const auto &b) { return a.text < b.text; });
    }
    lbZalohoveFaktury->clear();
    for (const db::AdvanceBillEntry &entry : free)
        AddAdvanceEntry(*lbZalohoveFaktury, entry);
    lbZalohoveFaktury->setFocus();
    if (lbZalohoveFaktury->count() > 0)
        lbZalohoveFaktury->setCurrentRow(0);
}

void TfVyber::bitAddZalFaktClick()
{
    const QListWidgetItem *item = lbZalohoveFaktury->currentItem();
    if (!item)
        return;
    // A deduction the bill refuses keeps the picker open; the items box is passed on with it.
    if (!m_bill.deductAdvanceBill(AdvanceEntryOf(*item), chbAddItemsToBralvo->isChecked()))
        return;
    m_bill.eInternaPoznamka->setFocus();
    m_bill.markChanged();
    accept();
}

} // namespace bralvo::app
