// The items window: layout, handlers and the typing aids.
#include "app/records/tfpolozky.h"
#include "app/fields/numberfields.h"
#include "services/numberinput.h"

#include "app/shell/guardedcall.h"
#include "app/records/listloading.h"
#include "app/records/recordkeys.h"
#include "app/records/tfkategoriepoloziek.h"
#include "db/billhelpers.h"
#include "db/items.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/retiring.h"
#include "platform/formatfloat.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "services/backup.h"
#include "services/globals.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

namespace {

constexpr int kColorSlot = 7;
const char kMemoHint[] = "(CTRL+ENTER = ďaľší riadok v poznámke)";

// A maxLength of zero or less leaves the field at QLineEdit's own default limit; eNazov is built
// this way, while the code, unit and number fields get 70 or 15.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength, const QRect &geometry)
{
    auto *field = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    field->setGeometry(geometry);
    return field;
}

// The text is taken as UTF-8 because the captions carry accented letters.
QLabel *label(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    auto *caption = named(new QLabel(QString::fromUtf8(text), parent), name);
    caption->setGeometry(geometry);
    return caption;
}

} // namespace

// Centres on the opener's frame, using the dialog's size as it is now, so that size must already
// be set. The constructor fixes it at 760 by 440. Over a frame at left 100 and width 1000, x = 100
// + (1000 - 760) / 2 = 220. A dialog larger than the opener starts left of or above it.
void CentreOver(QWidget &dialog, const QWidget &over)
{
    const QRect frame = over.frameGeometry();
    dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
                frame.top() + (frame.height() - dialog.height()) / 2);
}

// With main as parent the dialog stays over it. The order is: fixed size, then controls, then
// handlers, then key preview, then filters. The filters can only watch controls that already
// exist.
TfPolozky::TfPolozky(QWidget &main, TfKategoriePoloziek &categories)
    : QDialog(&main), m_main(main), m_categories(categories)
{
    setObjectName(QStringLiteral("fPolozky"));
    // A fixed-size dialog with a title bar, system menu and close button, and no minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(760, 440);
    buildControls();
    connectHandlers();
    m_keys = new platform::KeyPreview(this);
    // The help key shows the "sprava_poloziek" topic.
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_poloziek")); });
    watchControls();  // after KeyPreview: the window's own keys come first
}

// Fixed pixel layout. The entry fields sit inside GroupBox1 on the left; the item list and the
// delete button sit on the window itself to the right.
void TfPolozky::buildControls()
{
    GroupBox1 = named(new QGroupBox(QStringLiteral("Položka"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 8, 440, 424);
    bitClearValues = named(new QPushButton(QString::fromUtf8("Vyčistiť políčka pre zadávanie novej položky"),
                                           GroupBox1), "bitClearValues");
    bitClearValues->setGeometry(12, 20, 416, 28);
    Label1 = label(GroupBox1, "Label1", "Názov", {12, 54, 200, 16});
    eNazov = edit(GroupBox1, "eNazov", 0, {12, 70, 416, 23});
    Label2 = label(GroupBox1, "Label2", "Kód", {12, 98, 200, 16});
    eKod = edit(GroupBox1, "eKod", 70, {12, 114, 200, 23});
    Label3 = label(GroupBox1, "Label3", "Kategória", {12, 142, 200, 16});
    cbKategoria = named(new QComboBox(GroupBox1), "cbKategoria");
    cbKategoria->setMaxVisibleItems(10);
    cbKategoria->setGeometry(12, 158, 270, 23);
    bitSpravaKategorii = named(new QPushButton(QString::fromUtf8("Správa kategórií"), GroupBox1),
                               "bitSpravaKategorii");
    bitSpravaKategorii->setGeometry(290, 156, 138, 27);
    Label4 = label(GroupBox1, "Label4", "Merná jednotka", {12, 188, 120, 16});
    eMernaJednotka = edit(GroupBox1, "eMernaJednotka", 15, {12, 204, 100, 23});
    Label5 = label(GroupBox1, "Label5", "DPH", {140, 188, 80, 16});
    eDPH = edit(GroupBox1, "eDPH", 15, {140, 204, 70, 23});
    Label6 = label(GroupBox1, "Label6", "%", {214, 208, 16, 16});
    Label7 = label(GroupBox1, "Label7", "Cena", {240, 188, 80, 16});
    eCena = edit(GroupBox1, "eCena", 15, {240, 204, 90, 23});
    Label8 = label(GroupBox1, "Label8", "za", {334, 208, 16, 16});
    eZaMJ = edit(GroupBox1, "eZaMJ", 15, {352, 204, 50, 23});
    // Starts at "1". A clear later sets it to FormatMoney(1) instead.
    eZaMJ->setText(QStringLiteral("1"));
    Label9 = label(GroupBox1, "Label9", "MJ", {406, 208, 24, 16});
    Label10 = label(GroupBox1, "Label10", "Interná poznámka", {12, 234, 200, 16});
    mInternaPoznamka = named(new QPlainTextEdit(GroupBox1), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(12, 250, 416, 90);
    mInternaPoznamka->setToolTip(QString::fromUtf8(kMemoHint));
    // The same hint as the memo's tooltip, matching the Ctrl+Enter handling in eventFilter.
    Label11 = label(GroupBox1, "Label11", kMemoHint, {12, 342, 416, 16});
    bitAddItem = named(new QPushButton(QString::fromUtf8("Pridať / uložiť položku"), GroupBox1), "bitAddItem");
    bitAddItem->setGeometry(12, 364, 416, 28);
    bitDeleteItem = named(new QPushButton(QString::fromUtf8("Zmazať označenú položku"), this), "bitDeleteItem");
    bitDeleteItem->setGeometry(456, 404, 296, 28);
    lbPolozky = named(new QListWidget(this), "lbPolozky");
    lbPolozky->setGeometry(456, 14, 296, 384);
}

void TfPolozky::connectHandlers()
{
    // LoadOnSelection ties lbPolozkyClick to the list's selection. Every handler here runs through
    // RunGuarded.
    LoadOnSelection(*lbPolozky, [this] { RunGuarded([this] { lbPolozkyClick(); }); });
    connect(bitAddItem, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitAddItemClick(); }); });
    connect(bitClearValues, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitClearValuesClick(); }); });
    connect(bitDeleteItem, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitDeleteItemClick(); }); });
    connect(bitSpravaKategorii, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitSpravaKategoriiClick(); }); });
}

void TfPolozky::watchControls()
{
    // findChildren searches recursively, so the fields inside GroupBox1 are found too. Labels and
    // group boxes get no filter. A control created after this call is not watched.
    for (QWidget *control : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPushButton *>(control) ||
            control == lbPolozky || control == mInternaPoznamka || control == cbKategoria)
            control->installEventFilter(this);
}

// Runs in this order: centre, caption with message 151, fill the list, clear the fields, then
// block in exec. Clearing also refills the category combo and focuses eNazov. Returns the code
// passed to done.
int TfPolozky::OpenModal(QWidget &opener)
{
    CentreOver(*this, opener);
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(151));
    FillItemList();
    bitClearValuesClick();
    return exec();
}

void TfPolozky::FillItemList()
{
    QStringList names;
    // An empty filter is passed. The list is cleared before adding, so names never double up, but
    // the current selection is lost.
    db::FillItemNameList(names, QString());
    lbPolozky->clear();
    lbPolozky->addItems(names);
}

QString TfPolozky::selectedName() const
{
    const QListWidgetItem *item = lbPolozky->currentItem();
    // A current item counts only while it is selected. Otherwise the result is empty, which every
    // caller takes as "nothing chosen".
    return item && item->isSelected() ? item->text() : QString();
}

void TfPolozky::lbPolozkyClick()
{
    const QString name = selectedName();
    // With no name, or no stored item under it, the fields keep whatever they show.
    if (name.isEmpty())
        return;
    const std::optional<db::ItemFormValues> item = db::LoadItemForm(name);
    if (!item)
        return;
    eNazov->setText(item->name);
    eKod->setText(item->code);
    // The combo is refilled first, so a category added since the last refill can still be found.
    cbKategoriaEnter();
    // An empty or unknown category falls back to index 0.
    const int category = item->category.isEmpty() ? -1 : cbKategoria->findText(item->category);
    cbKategoria->setCurrentIndex(category < 0 ? 0 : category);
    eMernaJednotka->setText(item->unit);
    eDPH->setText(item->vatRate);
    eCena->setText(item->price);
    eZaMJ->setText(item->perUnit);
    mInternaPoznamka->setPlainText(item->internalNote);
}

void TfPolozky::bitAddItemClick()
{
    // A pasted "abc" used to be stored as 0.
    if (!NumberFieldInRange(*eDPH, QStringLiteral("DPH"), 0, 100, true)
        || !NumberFieldInRange(*eCena, QStringLiteral("Cena"), -999999999, 999999999, true)
        || !NumberFieldInRange(*eZaMJ, QStringLiteral("Za MJ"), -999999999, 999999999, true))
        return;
    // !(x > 0) catches zero, negatives and an unparsable result alike. For example, "-2" passes
    // the range check above but is saved as "1".
    if (!(services::ParseNumber(eZaMJ->text()) > 0))
        eZaMJ->setText(QStringLiteral("1"));
    // The memo's tail is trimmed before its text is read into the form.
    services::TrimMemoTail(*mInternaPoznamka);
    const QString name = eNazov->text();
    // Existence is checked before saving. This picks message 153 for an update or 152 for a new
    // item.
    const bool existed = db::ItemExists(name);
    db::ItemFormValues form;
    form.name = name;
    form.code = eKod->text();
    // The first entry is "- without category -", not a category.
    form.category = cbKategoria->currentIndex() > 0 ? cbKategoria->currentText() : QString();
    form.unit = eMernaJednotka->text();
    form.vatRate = eDPH->text();
    form.price = eCena->text();
    form.perUnit = eZaMJ->text();
    form.internalNote = mInternaPoznamka->toPlainText();
    // If saving fails, the list is not refilled and the fields keep their values for another try.
    if (!db::SaveItem(form, *this))
        return;
    FillItemList();
    services::ShowMessageBox(MessageWithName(existed ? 153 : 152, name), services::kMbInformation);
    bitClearValuesClick();
}

void TfPolozky::bitClearValuesClick()
{
    eNazov->clear();
    eKod->clear();
    cbKategoriaEnter();
    cbKategoria->setCurrentIndex(0);
    eMernaJednotka->clear();
    eDPH->clear();
    eCena->clear();
    // Unlike the constructor's plain "1", this uses the money format.
    eZaMJ->setText(services::FormatMoney(1));
    mInternaPoznamka->clear();
    // Moving the focus here fires the FocusIn filter, which highlights eNazov.
    eNazov->setFocus();
}

void TfPolozky::bitDeleteItemClick()
{
    // The row is taken before any refill. The selection step below uses it after either outcome,
    // but not after the two early returns.
    const int index = lbPolozky->currentRow();
    const QString name = selectedName();
    if (name.isEmpty()) {
        services::ShowMessageBox(services::MessageText(157), services::kMbWarning);
        return;
    }
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (db::DeleteItem(name)) {
        FillItemList();
        services::ShowMessageBox(MessageWithName(158, name), services::kMbInformation);
    }
    services::StepListBoxSelection(*lbPolozky, index, 0);
}

void TfPolozky::bitSpravaKategoriiClick()
{
    // The id is read before the categories window opens, because the shown name may change while
    // it is open.
    const QString chosenId =
        cbKategoria->currentIndex() > 0 ? db::GetCategoryId(cbKategoria->currentText()) : QString();
    m_categories.OpenModal(m_main);
    // The chosen category may have been renamed or deleted meanwhile: the
    // combo follows it by id, so a save never stores a name that is gone.
    cbKategoriaEnter();
    // An id of "NULL" is treated as no category, like an empty one. Example: if the category was
    // renamed from A to B, the same id now yields B, and the combo selects B.
    const QString name = chosenId.isEmpty() || chosenId == QLatin1String("NULL") ? QString()
                                                                                : db::GetCategoryName(chosenId);
    const int index = name.isEmpty() ? -1 : cbKategoria->findText(name);
    cbKategoria->setCurrentIndex(index < 0 ? 0 : index);
}

void TfPolozky::cbKategoriaEnter()
{
    QStringList names;
    // The category names follow message 156, so index 0 is never a real category.
    db::FillCategoryNameList(names);
    names.prepend(services::MessageText(156));
    services::RefillComboKeepingText(*cbKategoria, names, 0);
    // The drop-down width is set after refilling so it fits the new names.
    services::SetComboDropDownWidth(*cbKategoria);
}

// Shared by eCena and eZaMJ. The colour is restored whether or not the text was reformatted.
void TfPolozky::eCenaExit(QLineEdit &field)
{
    // What is no number stays as typed, for the check at saving to name.
    if (services::IsTypedNumber(field.text()))
        RunGuarded([&field] { field.setText(services::FormatMoney(services::ParseNumber(field.text()))); });
    services::RestoreColorOnExit(field, kColorSlot);
}

void TfPolozky::eDPHExit()
{
    if (!services::IsTypedNumber(eDPH->text())) {
        services::RestoreColorOnExit(*eDPH, kColorSlot);
        return;
    }
    RunGuarded([this] {
        // "##0.##" shows at most two decimals and drops trailing zeros. For example, 20 becomes
        // "20" and 10.5 becomes "10.5", written with the regional decimal separator.
        eDPH->setText(platform::FormatFloat(QStringLiteral("##0.##"), services::ParseNumber(eDPH->text()),
                                            platform::regionalSettings()));
    });
    services::RestoreColorOnExit(*eDPH, kColorSlot);
}

void TfPolozky::eMernaJednotkaExit()
{
    // Kept as typed: "m2" and "m3" are units, not a unit and a number.
    services::RestoreColorOnExit(*eMernaJednotka, kColorSlot);
}

void TfPolozky::focusControl(const QString &controlName)
{
    // The name is searched among all descendants. An unknown name does nothing.
    if (QWidget *control = findChild<QWidget *>(controlName))
        control->setFocus();
}

void TfPolozky::focusLeft(QWidget &control)
{
    // cbKategoria is skipped because entering it never highlights it, so there is no colour to
    // restore.
    if (&control == eCena || &control == eZaMJ)
        eCenaExit(static_cast<QLineEdit &>(control));
    else if (&control == eDPH)
        eDPHExit();
    else if (&control == eMernaJednotka)
        eMernaJednotkaExit();
    else if (&control != cbKategoria)
        services::RestoreColorOnExit(control, kColorSlot);
}

void TfPolozky::done(int result)
{
    // Accept, reject and the close button all end in done, so colours are restored on every way
    // the dialog ends.
    services::RestoreColorsOnClose(*this, kColorSlot);
    QDialog::done(result);
}

bool TfPolozky::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    // The colour follows the focus back from a message box too; what
    // entering does runs only on a move within the window.
    if (!control || (event->type() == QEvent::FocusOut && !IsOwnFocusMove(*control, *event)))
        return QDialog::eventFilter(watched, event);
    // The combo only refills on a move within the window. Every other watched control highlights
    // on any focus-in.
    if (event->type() == QEvent::FocusIn) {
        if (control == cbKategoria) {
            if (IsOwnFocusMove(*control, *event))
                RunGuarded([this] { cbKategoriaEnter(); });
        } else {
            services::HighlightOnEnter(*control, 1, kColorSlot);
        }
    } else if (event->type() == QEvent::FocusOut) {
        focusLeft(*control);
    } else if (event->type() == QEvent::KeyPress && control != lbPolozky && control != cbKategoria &&
               control != bitClearValues && control != bitDeleteItem) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Ctrl+Enter adds a line break and is consumed. A plain Enter falls through to
        // MoveFocusByKey.
        if (control == mInternaPoznamka && (key.modifiers() & Qt::ControlModifier) &&
            (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
            mInternaPoznamka->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // The numeric fields pass each key to FilterNumberKey first; a true result consumes the
        // key.
        if ((control == eDPH || control == eCena || control == eZaMJ) &&
            FilterNumberKey(*static_cast<QLineEdit *>(control), key))
            return true;
        if (MoveFocusByKey(*this, *control, key))
            return true;
    }
    // Anything not consumed above goes on to QDialog's default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace bralvo::app
