// The bill editor's controls: their places on a window laid out for
// 1024 x 768, and how a lower, higher or narrower window moves them.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/fields/datefields.h"
#include "platform/widgets/closeupcombobox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskeddateedit.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "services/editablelist.h"
#include "services/gridhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace bralvo::app {

using platform::named;

namespace {

const char kIsoListLink[] = "https://www.iso.org/iso-4217-currency-codes.html";
const char *const kSymbols[] = {"Kč", "Sk", "€", "$", "GBP", "Ft", "zł", "CHF"};
const char *const kIsoCodes[] = {"CZK", "SKK", "EUR", "USD", "GBP", "HUF", "PLN", "CHF"};

// Names the widget through named(), sets its geometry relative to its parent and returns the same
// typed pointer, so each caller keeps the concrete widget type for later calls.
template <typename T>
T *place(T *widget, const char *name, const QRect &geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

// The text is read as UTF-8 so the Slovak diacritics in the literals survive, and the parent
// passed in owns the new label through Qt's parent-child ownership.
QLabel *label(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    return place(new QLabel(QString::fromUtf8(text), parent), name, geometry);
}

// A maxLength of 0 or less leaves QLineEdit's own default limit in place, which is how eVS, eSS
// and the rate fields are created.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength, const QRect &geometry)
{
    auto *field = place(new QLineEdit(parent), name, geometry);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    return place(new QPushButton(QString::fromUtf8(text), parent), name, geometry);
}

QCheckBox *checkBox(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    return place(new QCheckBox(QString::fromUtf8(text), parent), name, geometry);
}

// NewDateField gets the same name as the object name, as a Latin-1 string, before place() names
// and positions the field.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    return place(NewDateField(parent, QLatin1String(name)), name, geometry);
}

} // namespace

// Coordinates of the controls added to a group box are relative to that box, not to the window.
void TfFaktura::buildHeader()
{
    lblFaktura = label(this, "lblFaktura", "FAKTÚRA", {8, 4, 400, 24});
    // The title is drawn in a bold font four points larger than the window's own font.
    QFont bold = lblFaktura->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    lblFaktura->setFont(bold);
    // The header box spans x 8 to 508, the left half of the 1024-wide design; the customer box
    // starts at 516, leaving an 8-pixel gap between them.
    auto *header = place(new QGroupBox(this), "GroupBox1", {8, 30, 500, 200});
    label(header, "Label1", "Číslo faktúry", {8, 8, 110, 16});
    eCisloFaktury = edit(header, "eCisloFaktury", 15, {8, 24, 110, 23});
    label(header, "Label2", "Číslo objednávky", {126, 8, 110, 16});
    eCisloObjednavky = edit(header, "eCisloObjednavky", 15, {126, 24, 110, 23});
    label(header, "Label3", "Variabilný symbol", {244, 8, 120, 16});
    eVS = edit(header, "eVS", 0, {244, 24, 120, 23});
    label(header, "Label4", "Špecifický symbol", {372, 8, 120, 16});
    eSS = edit(header, "eSS", 0, {372, 24, 120, 23});
    label(header, "Label5", "Konštantný symbol", {8, 52, 200, 16});
    // Both combos are editable, so a symbol or payment form that is not in the list can be typed
    // in.
    cbKS = place(new QComboBox(header), "cbKS", {8, 68, 240, 23});
    cbKS->setEditable(true);
    cbKS->setMaxVisibleItems(15);
    label(header, "Label6", "Forma úhrady", {256, 52, 200, 16});
    cbFormaUhrady = place(new QComboBox(header), "cbFormaUhrady", {256, 68, 236, 23});
    cbFormaUhrady->setEditable(true);
    cbFormaUhrady->setMaxVisibleItems(15);
    // A symbol or payment form of the user's own stays until one is picked.
    for (QComboBox *typed : {cbKS, cbFormaUhrady})
        services::KeepListOnShownText(*typed);
    label(header, "Label7", "Dátum vystavenia", {8, 96, 116, 16});
    eDatumVystavenia = dateEdit(header, "eDatumVystavenia", {8, 112, 116, 23});
    label(header, "Label8", "Dátum splatnosti", {130, 96, 116, 16});
    eDatumSplatnosti = dateEdit(header, "eDatumSplatnosti", {130, 112, 116, 23});
    // The caption label is handed to the masked date field along with its name, and the same
    // happens for the payment date below.
    const QLabel *deliveryCaption = label(header, "Label9", "Dátum dodania", {252, 96, 116, 16});
    eDatumDodania = place(NewMaskedDateField(header, QStringLiteral("eDatumDodania"), deliveryCaption),
                          "eDatumDodania", {252, 112, 116, 23});
    const QLabel *paymentCaption = label(header, "Label10", "Dátum platby", {374, 96, 116, 16});
    eDatumPlatby = place(NewMaskedDateField(header, QStringLiteral("eDatumPlatby"), paymentCaption),
                         "eDatumPlatby", {374, 112, 116, 23});
    label(header, "Label11", "Oprávnenie", {8, 140, 200, 16});
    // The width 484 spans from x 8 to 492, the right edge of eSS (372 + 120), so this row lines up
    // with the rows above it.
    eOpravnenie = edit(header, "eOpravnenie", 0, {8, 156, 484, 23});
}

void TfFaktura::buildCustomer()
{
    // The customer box runs from x 516 to 1016, which leaves the same 8-pixel right margin as the
    // left one (1024 - 8).
    auto *parties = place(new QGroupBox(this), "GroupBox2", {516, 30, 500, 200});
    label(parties, "Label13", "Vystavil", {8, 8, 200, 16});
    // Both address boxes are read-only; their text is set by code, not typed in.
    mVystavil = place(new QPlainTextEdit(parties), "mVystavil", {8, 24, 236, 120});
    mVystavil->setReadOnly(true);
    label(parties, "Label14", "Odberateľ", {252, 8, 200, 16});
    cbOdberatel = place(new platform::CloseUpComboBox(parties), "cbOdberatel", {252, 24, 240, 23});
    cbOdberatel->setMaxVisibleItems(30);
    mOdberatel = place(new QPlainTextEdit(parties), "mOdberatel", {252, 50, 240, 94});
    mOdberatel->setReadOnly(true);
    bitVyberOdberatela = button(parties, "bitVyberOdberatela", "Spresnený výber odberateľa...", {252, 150, 240, 26});
    // The advance-bills box starts at y 234, just below the two top boxes, which end at 30 + 200 =
    // 230.
    auto *advances = place(new QGroupBox(QString::fromUtf8("Zálohové faktúry"), this), "GroupBox3",
                           {8, 234, 300, 130});
    lbZalohoveFaktury = place(new QListWidget(advances), "lbZalohoveFaktury", {8, 20, 200, 100});
    bitPridatFakturu = button(advances, "bitPridatFakturu", "Pridať...", {214, 20, 78, 26});
    bitZmazatFakturu = button(advances, "bitZmazatFakturu", "Odobrať", {214, 52, 78, 26});
}

void TfFaktura::buildCurrency()
{
    // The options box starts at x 316 = 8 + 300 + 8, right after the advance-bills box, and ends
    // at 1016 like the customer box.
    auto *options = place(new QGroupBox(this), "GroupBox4", {316, 234, 700, 130});
    chbFakturovatBezDPH = checkBox(options, "chbFakturovatBezDPH", "Faktúrovať bez DPH", {8, 8, 180, 20});
    label(options, "Label15", "Jazyk", {8, 30, 60, 16});
    cbJazyk = place(new QComboBox(options), "cbJazyk", {8, 46, 180, 23});
    chbFakturovatVCudzejMene = checkBox(options, "chbFakturovatVCudzejMene", "Faktúrovať v cudzej mene", {8, 74, 190, 20});
    label(options, "Label16", "Zaokrúhlenie", {8, 96, 90, 16});
    cbZaokruhlovanie = place(new QComboBox(options), "cbZaokruhlovanie", {100, 96, 88, 23});
    // pMena groups every foreign-currency control and starts hidden.
    pMena = place(new QWidget(options), "pMena", {200, 4, 496, 122});
    pMena->hide();
    cbCudziaMenaZobr = place(new QComboBox(pMena), "cbCudziaMenaZobr", {4, 4, 70, 23});
    cbCudziaMenaIso = place(new QComboBox(pMena), "cbCudziaMenaIso", {80, 4, 70, 23});
    // Both tables have eight entries in the same order, but each combo is filled and edited on its
    // own.
    for (const char *symbol : kSymbols)
        cbCudziaMenaZobr->addItem(QString::fromUtf8(symbol));
    for (const char *code : kIsoCodes)
        cbCudziaMenaIso->addItem(QString::fromUtf8(code));
    for (QComboBox *combo : {cbCudziaMenaZobr, cbCudziaMenaIso}) {
        combo->setEditable(true);
        // Index -1 clears the selection, so each editable combo starts with empty text instead of
        // its first entry.
        combo->setCurrentIndex(-1);
        services::KeepListOnShownText(*combo);  // a currency of the user's own stays
    }
    // The tooltip holds the ISO list's address, and the pointing cursor plus underline make the
    // label look like a link.
    Label12 = label(pMena, "Label12", "(ISO 4217)", {156, 8, 70, 16});
    Label12->setToolTip(QLatin1String(kIsoListLink));
    Label12->setCursor(Qt::PointingHandCursor);
    setUnderline(*Label12, true);
    eKurzCudzia = edit(pMena, "eKurzCudzia", 0, {4, 32, 70, 23});
    // Both starting rates are written with a comma as the decimal separator.
    eKurzCudzia->setText(QStringLiteral("1,0000"));
    lblMena1 = label(pMena, "lblMena1", "", {78, 36, 40, 16});
    eKurzDomaca = edit(pMena, "eKurzDomaca", 0, {120, 32, 80, 23});
    eKurzDomaca->setText(QStringLiteral("33,0000"));
    lblMena2 = label(pMena, "lblMena2", "", {204, 36, 40, 16});
    eKurz = edit(pMena, "eKurz", 15, {250, 32, 110, 23});
    // setBuddy ties the "Kurz" caption to eKurz, so the caption passes focus to that field.
    label(pMena, "Label20", "Kurz", {364, 36, 128, 16})->setBuddy(eKurz);
    bitKurz = button(pMena, "bitKurz", "Načítať kurz z internetu", {250, 4, 170, 24});
    label(pMena, "Label19", "(Len ak je hlavná mena SKK alebo CZK.)", {4, 60, 300, 16});
    chbFakturovatVDvochMenach = checkBox(pMena, "chbFakturovatVDvochMenach", "Vystaviť faktúru v dvoch menách",
                                         {4, 78, 300, 20});
    chbJeHlavnaCudziaMena = checkBox(pMena, "chbJeHlavnaCudziaMena",
                                     "Za hlavnú menu považovať vo faktúre cudziu menu", {4, 98, 400, 20});
    // The option starts checked and disabled; applyStoredBill later sets both states from the
    // stored bill.
    chbJeHlavnaCudziaMena->setChecked(true);
    chbJeHlavnaCudziaMena->setEnabled(false);
}

void TfFaktura::buildLines()
{
    // This row sits at y 364 to 390, just below the two middle boxes, which end at 234 + 130 =
    // 364.
    label(this, "Label17", "Interná poznámka", {8, 368, 120, 16});
    eInternaPoznamka = edit(this, "eInternaPoznamka", 255, {130, 366, 336, 23});
    cbPoznamka = place(new QComboBox(this), "cbPoznamka", {472, 366, 174, 23});
    cbPoznamka->setMaxVisibleItems(10);
    bitSpravaPoznamok = button(this, "bitSpravaPoznamok", "Správa poznámok", {650, 364, 140, 26});
    cbUcet = place(new QComboBox(this), "cbUcet", {794, 366, 110, 23});
    bitSpravaUctovUziv = button(this, "bitSpravaUctovUziv", "Správa účtov", {908, 364, 108, 26});
    // The grid runs from y 394 to 584 (394 + 190) in the design, leaving room for the buttons that
    // start at 590; resizeEvent changes only its height.
    sgPolozky = place(new platform::StringGrid(this), "sgPolozky", {8, 394, 1008, 190});
    // Whole rows are selected and cells are never edited in place; a line is changed through the
    // picker that a double-click opens.
    sgPolozky->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPolozky->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bitAddItem = button(this, "bitAddItem", "Pridať zo zoznamu (F5)", {8, 590, 180, 28});
    bitAddSimpleItem = button(this, "bitAddSimpleItem", "Pridať jednorázovú (F6)", {192, 590, 180, 28});
    bitDeleteItem = button(this, "bitDeleteItem", "Odstrániť položku (DEL)", {376, 590, 180, 28});
    // The two summary labels fill y 590 to 702, and the three total labels follow at 704, 722 and
    // 744; the last one ends at 762, inside the 768-high design.
    lblSuma1Left = place(new SummaryLabel(this), "lblSuma1Left", {600, 590, 200, 112});
    lblSuma2Right = place(new SummaryLabel(this), "lblSuma2Right", {800, 590, 216, 112});
    lblSuma2Right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblSuma1Left->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSumaCelkom = label(this, "lblSumaCelkom", "", {700, 704, 316, 18});
    lblSumaKUhrade = label(this, "lblSumaKUhrade", "", {700, 722, 316, 20});
    lblSecondaryKUhrade = label(this, "lblSecondaryKUhrade", "", {700, 744, 316, 18});
    for (QLabel *total : {lblSumaCelkom, lblSumaKUhrade, lblSecondaryKUhrade})
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont due = lblSumaKUhrade->font();
    due.setBold(true);
    due.setPointSize(due.pointSize() + 2);
    lblSumaKUhrade->setFont(due);
    // The save and print buttons sit at 626, below the 590 row of line buttons; Zavriet sits at
    // 664.
    bitSave = button(this, "bitSave", "Uložiť faktúru (F2)", {8, 626, 180, 30});
    bitSaveAndPrint = button(this, "bitSaveAndPrint", "Uložiť a vytlačiť faktúru (F12)", {192, 626, 210, 30});
    bitPrint = button(this, "bitPrint", "Vytlačiť faktúru (F11)", {406, 626, 164, 30});
    bitZavriet = button(this, "bitZavriet", "Zavrieť", {8, 664, 180, 30});
    // The columns are set up before the painter is installed; SetupBillLinesGrid sets them up
    // again later with the bill's real VAT choice.
    SetupBillLinesColumns(*sgPolozky, true);
    // From the quantity on, cells are right-aligned; white in the selection.
    sgPolozky->setCellPainter([this](QPainter &painter, const QRect &rect, int col, int row, bool selected) {
        // Returns false for the header row and for columns before kColQuantity, and true only for
        // cells it draws itself.
        if (col < kColQuantity || row < 1)
            return false;
        // The brush fills the cell with the highlight or base colour; NoPen keeps a border from
        // being drawn around it.
        painter.setBrush(selected ? sgPolozky->palette().highlight() : sgPolozky->palette().base());
        painter.setPen(Qt::NoPen);
        // The text is right-aligned in the grid's own font family and size, white on the selection
        // and black otherwise.
        services::DrawGridCellPlain(painter, *sgPolozky, row, col, services::AlignRight,
                                    selected ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0), sgPolozky->font().pointSize(),
                                    sgPolozky->font().family(), rect);
        return true;
    });
}

// The window is laid out for 1024 x 768; a lower one (down to its
// minimum, what the free area of a 768-line screen leaves below a title
// bar) takes the difference from the lines grid, a higher one gives it to
// the grid, so the buttons and totals below it stay whole on the window.
// A narrower one (borders of a manager's frame) takes it from the
// margins on both sides.
void TfFaktura::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event before any child is moved.
    QDialog::resizeEvent(event);
    // These values match the coordinates used in buildLines: a 190-high grid and an 8-pixel margin
    // in a 1024 x 768 design.
    constexpr int kDesignWidth = 1024, kDesignHeight = 768, kGridHeight = 190, kMargin = 8;
    // Half the missing width, clamped to the margin. For example, width 1010 gives (1024 - 1010) /
    // 2 = 7, width 1000 gives 12 and is clamped to 8, and width 1100 gives -38 and is clamped to
    // 0.
    const int narrowedBy = std::clamp((kDesignWidth - width()) / 2, 0, kMargin);
    // Only direct children are moved, because group boxes carry their contents with them; windows
    // parented to the dialog are skipped.
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            control->move(control->x() - (narrowedBy - m_narrowedBy), control->y());
    m_narrowedBy = narrowedBy;
    // The height used is never below the minimum. For example, a height of 700 with a minimum of
    // 720 gives a shift of 720 - 768 = -48, so the grid becomes 142 high and the line buttons move
    // to 542; a height of 800 gives +32.
    const int shift = std::max(height(), minimumHeight()) - kDesignHeight;
    sgPolozky->resize(sgPolozky->width(), kGridHeight + shift);
    // The design tops are repeated from buildLines and must be kept in step with it. Each control
    // is placed at its absolute design top plus the shift, so repeated resizes never drift.
    const std::pair<QWidget *, int> below[] = {
        {bitAddItem, 590},    {bitAddSimpleItem, 590},    {bitDeleteItem, 590},  {lblSuma1Left, 590},
        {lblSuma2Right, 590}, {lblSumaCelkom, 704},       {lblSumaKUhrade, 722}, {lblSecondaryKUhrade, 744},
        {bitSave, 626},       {bitSaveAndPrint, 626},     {bitPrint, 626},       {bitZavriet, 664},
    };
    for (const auto &[control, designTop] : below)
        control->move(control->x(), designTop + shift);
}

} // namespace bralvo::app
