// The bill editor: layout, opening, and the header, customer, currency,
// note and account handlers. Lines, saving, printing and the totals are in
// tffakturalines.cpp.
#include "app/bills/tffaktura.h"

#include "app/bills/advanceentryitem.h"
#include "app/shell/appstate.h"
#include "app/bills/billlines.h"
#include "app/bills/billtotals.h"
#include "app/bills/billlinecells.h"
#include "app/fields/datefields.h"
#include "app/shell/guardedcall.h"
#include "app/fields/numberfields.h"
#include "app/settings/ratedownload.h"
#include "app/records/recordkeys.h"
#include "app/shell/tfmain.h"
#include "app/records/tfpolozky.h"
#include "app/bills/tfvyber.h"
#include "db/accountscope.h"
#include "db/billgrids.h"
#include "db/billnumbering.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/rights.h"
#include "platform/conversionerror.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/freearea.h"
#include "platform/widgets/closeupcombobox.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/maskeddateedit.h"
#include "platform/widgets/named.h"
#include "platform/widgets/popups.h"
#include "platform/widgets/stringgrid.h"
#include "services/billnumbers.h"
#include "services/dates.h"
#include "services/editablelist.h"
#include "services/globals.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/printlanguages.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace bralvo::app {

using platform::named;

namespace {

constexpr int kColorSlot = 10;
const char kIsoListLink[] = "https://www.iso.org/iso-4217-currency-codes.html";
const char *const kSymbols[] = {"Kč", "Sk", "€", "$", "GBP", "Ft", "zł", "CHF"};
const char *const kIsoCodes[] = {"CZK", "SKK", "EUR", "USD", "GBP", "HUF", "PLN", "CHF"};

template <typename T>
T *place(T *widget, const char *name, const QRect &geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    return place(new QLabel(QString::fromUtf8(text), parent), name, geometry);
}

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

QDateEdit *dateEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    return place(NewDateField(parent, QLatin1String(name)), name, geometry);
}

int dueDays()
{
    try {
        return services::ParseNumberCeil(services::ReadSetting("Faktura", "Splatnost", "10"));
    } catch (const platform::ConversionError &) {
        return 10;
    }
}

// The UI texts first..last, leaving out those that are "-".
QStringList textsWithoutDashes(int first, int last)
{
    QStringList items;
    for (int number = first; number <= last; ++number) {
        const QString text = services::MessageText(number);
        if (text != QLatin1String("-"))
            items << text;
    }
    return items;
}

void selectIgnoringCase(QComboBox &combo, const QString &text)
{
    combo.setCurrentIndex(text.isEmpty() ? -1 : combo.findText(text, Qt::MatchFixedString));
}

void setItems(QComboBox &combo, const QStringList &items)
{
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(-1);
}

// New items for an editable combo; the text shown stays, on its entry.
void refillKeepingText(QComboBox &combo, const QStringList &items)
{
    const QString text = combo.currentText();
    setItems(combo, items);
    const QSignalBlocker quiet(&combo);
    services::ShowComboText(combo, text);
}

void setUnderline(QLabel &label, bool underline)
{
    QFont font = label.font();
    font.setUnderline(underline);
    label.setFont(font);
}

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

int RoundingStepIndex(const QStringList &steps, const QString &setting)
{
    double wanted = 0;
    try {
        wanted = services::ParseNumber(setting);
    } catch (const platform::ConversionError &) {
        wanted = 0;
    }
    if (setting.trimmed().isEmpty() || wanted == 0)
        wanted = 0.5;
    for (int i = 0; i < steps.size(); ++i)
        if (std::abs(CellTextNumber(steps[i]) - wanted) < 1e-9)
            return i;
    return -1;
}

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

QString DateRefusalText(const QString &text, const QString &field)
{
    return services::FillPlaceholders(services::MessageText(662), {text, field});
}

QString ProposedVariableSymbol(const QString &number)
{
    if (!services::ReadSettingBool("Faktura", "FullAutoCislovanie", true))
        return QString();
    return services::IncrementTrailingNumber(number, 0);
}

TfFaktura::TfFaktura(TfMain &main) : QDialog(&main), m_main(main)
{
    setObjectName(QStringLiteral("fFaktura"));
    // A dialog's type: the window manager keeps it with the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    new platform::FreeAreaMinimum(*this, QSize(1024, 738));
    resize(1024, 768);
    buildHeader();
    buildCustomer();
    buildCurrency();
    buildLines();
    fillFixedLists();
    connectHandlers();
    connectChanges();
    m_keys = new platform::KeyPreview(this);
    m_keys->setEscapeHandler([this] { reject(); });
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("vystavovanie_faktur")); });
    installShortcuts();
    // After KeyPreview: the window's own keys come first.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this, [this] { followFocusMark(); });
}

TfFaktura::~TfFaktura()
{
    // The fields go after this object's own members: their focus leaving
    // must not reach followFocusMark.
    disconnect(m_focusFollower);
}

void TfFaktura::followFocusMark()
{
    // A window's focus stays on its control while a message box or a
    // picker is up: the mark stays with it, and goes once the window closes.
    QWidget *focused = isVisible() ? focusWidget() : nullptr;
    // An editable combo box's or a date picker's own line stands for it.
    if (focused && (qobject_cast<QComboBox *>(focused->parentWidget())
                    || qobject_cast<QAbstractSpinBox *>(focused->parentWidget())))
        focused = focused->parentWidget();
    if (focused == m_focusMarked)
        return;
    if (m_focusMarked)
        services::RestoreColorOnExit(*m_focusMarked, kColorSlot);
    m_focusMarked = focused;
    if (focused)
        services::HighlightOnEnter(*focused, 1, kColorSlot);
}

void TfFaktura::buildHeader()
{
    lblFaktura = label(this, "lblFaktura", "FAKTÚRA", {8, 4, 400, 24});
    QFont bold = lblFaktura->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    lblFaktura->setFont(bold);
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
    const QLabel *deliveryCaption = label(header, "Label9", "Dátum dodania", {252, 96, 116, 16});
    eDatumDodania = place(NewMaskedDateField(header, QStringLiteral("eDatumDodania"), deliveryCaption),
                          "eDatumDodania", {252, 112, 116, 23});
    const QLabel *paymentCaption = label(header, "Label10", "Dátum platby", {374, 96, 116, 16});
    eDatumPlatby = place(NewMaskedDateField(header, QStringLiteral("eDatumPlatby"), paymentCaption),
                         "eDatumPlatby", {374, 112, 116, 23});
    label(header, "Label11", "Oprávnenie", {8, 140, 200, 16});
    eOpravnenie = edit(header, "eOpravnenie", 0, {8, 156, 484, 23});
}

void TfFaktura::buildCustomer()
{
    auto *parties = place(new QGroupBox(this), "GroupBox2", {516, 30, 500, 200});
    label(parties, "Label13", "Vystavil", {8, 8, 200, 16});
    mVystavil = place(new QPlainTextEdit(parties), "mVystavil", {8, 24, 236, 120});
    mVystavil->setReadOnly(true);
    label(parties, "Label14", "Odberateľ", {252, 8, 200, 16});
    cbOdberatel = place(new platform::CloseUpComboBox(parties), "cbOdberatel", {252, 24, 240, 23});
    cbOdberatel->setMaxVisibleItems(30);
    mOdberatel = place(new QPlainTextEdit(parties), "mOdberatel", {252, 50, 240, 94});
    mOdberatel->setReadOnly(true);
    bitVyberOdberatela = button(parties, "bitVyberOdberatela", "Spresnený výber odberateľa...", {252, 150, 240, 26});
    auto *advances = place(new QGroupBox(QString::fromUtf8("Zálohové faktúry"), this), "GroupBox3",
                           {8, 234, 300, 130});
    lbZalohoveFaktury = place(new QListWidget(advances), "lbZalohoveFaktury", {8, 20, 200, 100});
    bitPridatFakturu = button(advances, "bitPridatFakturu", "Pridať...", {214, 20, 78, 26});
    bitZmazatFakturu = button(advances, "bitZmazatFakturu", "Odobrať", {214, 52, 78, 26});
}

void TfFaktura::buildCurrency()
{
    auto *options = place(new QGroupBox(this), "GroupBox4", {316, 234, 700, 130});
    chbFakturovatBezDPH = checkBox(options, "chbFakturovatBezDPH", "Faktúrovať bez DPH", {8, 8, 180, 20});
    label(options, "Label15", "Jazyk", {8, 30, 60, 16});
    cbJazyk = place(new QComboBox(options), "cbJazyk", {8, 46, 180, 23});
    chbFakturovatVCudzejMene = checkBox(options, "chbFakturovatVCudzejMene", "Faktúrovať v cudzej mene", {8, 74, 190, 20});
    label(options, "Label16", "Zaokrúhlenie", {8, 96, 90, 16});
    cbZaokruhlovanie = place(new QComboBox(options), "cbZaokruhlovanie", {100, 96, 88, 23});
    pMena = place(new QWidget(options), "pMena", {200, 4, 496, 122});
    pMena->hide();
    cbCudziaMenaZobr = place(new QComboBox(pMena), "cbCudziaMenaZobr", {4, 4, 70, 23});
    cbCudziaMenaIso = place(new QComboBox(pMena), "cbCudziaMenaIso", {80, 4, 70, 23});
    for (const char *symbol : kSymbols)
        cbCudziaMenaZobr->addItem(QString::fromUtf8(symbol));
    for (const char *code : kIsoCodes)
        cbCudziaMenaIso->addItem(QString::fromUtf8(code));
    for (QComboBox *combo : {cbCudziaMenaZobr, cbCudziaMenaIso}) {
        combo->setEditable(true);
        combo->setCurrentIndex(-1);
        services::KeepListOnShownText(*combo);  // a currency of the user's own stays
    }
    Label12 = label(pMena, "Label12", "(ISO 4217)", {156, 8, 70, 16});
    Label12->setToolTip(QLatin1String(kIsoListLink));
    Label12->setCursor(Qt::PointingHandCursor);
    setUnderline(*Label12, true);
    eKurzCudzia = edit(pMena, "eKurzCudzia", 0, {4, 32, 70, 23});
    eKurzCudzia->setText(QStringLiteral("1,0000"));
    lblMena1 = label(pMena, "lblMena1", "", {78, 36, 40, 16});
    eKurzDomaca = edit(pMena, "eKurzDomaca", 0, {120, 32, 80, 23});
    eKurzDomaca->setText(QStringLiteral("33,0000"));
    lblMena2 = label(pMena, "lblMena2", "", {204, 36, 40, 16});
    eKurz = edit(pMena, "eKurz", 15, {250, 32, 110, 23});
    label(pMena, "Label20", "Kurz", {364, 36, 128, 16})->setBuddy(eKurz);
    bitKurz = button(pMena, "bitKurz", "Načítať kurz z internetu", {250, 4, 170, 24});
    label(pMena, "Label19", "(Len ak je hlavná mena SKK alebo CZK.)", {4, 60, 300, 16});
    chbFakturovatVDvochMenach = checkBox(pMena, "chbFakturovatVDvochMenach", "Vystaviť faktúru v dvoch menách",
                                         {4, 78, 300, 20});
    chbJeHlavnaCudziaMena = checkBox(pMena, "chbJeHlavnaCudziaMena",
                                     "Za hlavnú menu považovať vo faktúre cudziu menu", {4, 98, 400, 20});
    chbJeHlavnaCudziaMena->setChecked(true);
    chbJeHlavnaCudziaMena->setEnabled(false);
}

void TfFaktura::buildLines()
{
    label(this, "Label17", "Interná poznámka", {8, 368, 120, 16});
    eInternaPoznamka = edit(this, "eInternaPoznamka", 255, {130, 366, 336, 23});
    cbPoznamka = place(new QComboBox(this), "cbPoznamka", {472, 366, 174, 23});
    cbPoznamka->setMaxVisibleItems(10);
    bitSpravaPoznamok = button(this, "bitSpravaPoznamok", "Správa poznámok", {650, 364, 140, 26});
    cbUcet = place(new QComboBox(this), "cbUcet", {794, 366, 110, 23});
    bitSpravaUctovUziv = button(this, "bitSpravaUctovUziv", "Správa účtov", {908, 364, 108, 26});
    sgPolozky = place(new platform::StringGrid(this), "sgPolozky", {8, 394, 1008, 190});
    sgPolozky->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPolozky->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bitAddItem = button(this, "bitAddItem", "Pridať zo zoznamu (F5)", {8, 590, 180, 28});
    bitAddSimpleItem = button(this, "bitAddSimpleItem", "Pridať jednorázovú (F6)", {192, 590, 180, 28});
    bitDeleteItem = button(this, "bitDeleteItem", "Odstrániť položku (DEL)", {376, 590, 180, 28});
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
    bitSave = button(this, "bitSave", "Uložiť faktúru (F2)", {8, 626, 180, 30});
    bitSaveAndPrint = button(this, "bitSaveAndPrint", "Uložiť a vytlačiť faktúru (F12)", {192, 626, 210, 30});
    bitPrint = button(this, "bitPrint", "Vytlačiť faktúru (F11)", {406, 626, 164, 30});
    bitZavriet = button(this, "bitZavriet", "Zavrieť", {8, 664, 180, 30});
    SetupBillLinesColumns(*sgPolozky, true);
    // From the quantity on, cells are right-aligned; white in the selection.
    sgPolozky->setCellPainter([this](QPainter &painter, const QRect &rect, int col, int row, bool selected) {
        if (col < kColQuantity || row < 1)
            return false;
        painter.setBrush(selected ? sgPolozky->palette().highlight() : sgPolozky->palette().base());
        painter.setPen(Qt::NoPen);
        services::DrawGridCellPlain(painter, *sgPolozky, row, col, services::AlignRight,
                                    selected ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0), sgPolozky->font().pointSize(),
                                    sgPolozky->font().family(), rect);
        return true;
    });
}

void TfFaktura::fillFixedLists()
{
    // On every showing, so that a language file loaded since reaches them.
    refillKeepingText(*cbFormaUhrady, textsWithoutDashes(265, 269));
    refillKeepingText(*cbKS, textsWithoutDashes(270, 279));
}

void TfFaktura::fillRoundingChoices()
{
    const QChar d = platform::regionalSettings().decimalSeparator;
    setItems(*cbZaokruhlovanie, {QStringLiteral("0") + d + "01", QStringLiteral("0") + d + "10",
                                 QStringLiteral("0") + d + "50", QStringLiteral("1") + d + "00"});
}

void TfFaktura::connectHandlers()
{
    const auto on = [this](QPushButton *push, void (TfFaktura::*handler)()) {
        connect(push, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(bitVyberOdberatela, &TfFaktura::bitVyberOdberatelaClick);
    on(bitPridatFakturu, &TfFaktura::bitPridatFakturuClick);
    on(bitZmazatFakturu, &TfFaktura::bitZmazatFakturuClick);
    on(bitKurz, &TfFaktura::bitKurzClick);
    on(bitSpravaPoznamok, &TfFaktura::bitSpravaPoznamokClick);
    on(bitSpravaUctovUziv, &TfFaktura::bitSpravaUctovUzivClick);
    on(bitAddItem, &TfFaktura::bitAddItemClick);
    on(bitAddSimpleItem, &TfFaktura::bitAddSimpleItemClick);
    on(bitDeleteItem, &TfFaktura::bitDeleteItemClick);
    on(bitSaveAndPrint, &TfFaktura::bitSaveAndPrintClick);
    on(bitPrint, &TfFaktura::bitPrintClick);
    connect(bitSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitSaveClick(true); }); });
    connect(bitZavriet, &QPushButton::clicked, this, [this] { reject(); });
    connect(cbOdberatel, &QComboBox::activated, this, [this] { RunGuarded([this] { cbOdberatelClick(); }); });
    // cbCudziaMenaIsoClick: a code chosen from the list offers its rate.
    connect(cbCudziaMenaIso, &QComboBox::activated, this, [this] { RunGuarded([this] { bitKurzClick(); }); });
    // A customer chosen, or the list closed by key, moves on to the note; a
    // click into another field while the list was open goes to that field.
    auto *customers = static_cast<platform::CloseUpComboBox *>(cbOdberatel);
    connect(customers, &platform::CloseUpComboBox::closeUp, this, [this, customers] {
        if (!customers->closedByClickOutside())
            eInternaPoznamka->setFocus();
    });
    connect(sgPolozky, &platform::StringGrid::cellDoubleClicked, this, [this] { RunGuarded([this] { sgPolozkyDblClick(); }); });
    const auto onToggle = [this](QCheckBox *box, void (TfFaktura::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, handler] {
            if (!m_filling)
                RunGuarded([this, handler] { (this->*handler)(); });
        });
    };
    onToggle(chbFakturovatBezDPH, &TfFaktura::chbFakturovatBezDPHClick);
    onToggle(chbFakturovatVCudzejMene, &TfFaktura::chbFakturovatVCudzejMeneClick);
    onToggle(chbFakturovatVDvochMenach, &TfFaktura::chbFakturovatVDvochMenachClick);
    onToggle(chbJeHlavnaCudziaMena, &TfFaktura::chbJeHlavnaCudziaMenaClick);
}

void TfFaktura::connectChanges()
{
    const auto guarded = [this](void (TfFaktura::*handler)()) {
        return [this, handler] {
            if (!m_filling)
                RunGuarded([this, handler] { (this->*handler)(); });
        };
    };
    connect(eCisloFaktury, &QLineEdit::textChanged, this, guarded(&TfFaktura::eCisloFakturyChange));
    // Connected after the handler, which still reads the previous number.
    connect(eCisloFaktury, &QLineEdit::textChanged, this, [this](const QString &number) { m_numberShown = number; });
    connect(eDatumVystavenia, &QDateEdit::dateChanged, this, guarded(&TfFaktura::eDatumVystaveniaChange));
    for (QLineEdit *field : {eCisloObjednavky, eVS, eOpravnenie, eKurz, eSS, eInternaPoznamka,
                             static_cast<QLineEdit *>(eDatumDodania), static_cast<QLineEdit *>(eDatumPlatby)})
        connect(field, &QLineEdit::textChanged, this, guarded(&TfFaktura::fieldChange));
    connect(mOdberatel, &QPlainTextEdit::textChanged, this, guarded(&TfFaktura::fieldChange));
    connect(eDatumSplatnosti, &QDateEdit::dateChanged, this, guarded(&TfFaktura::fieldChange));
    for (QComboBox *combo : {cbFormaUhrady, cbKS})
        connect(combo, &QComboBox::editTextChanged, this, guarded(&TfFaktura::fieldChange));
    connect(cbZaokruhlovanie, &QComboBox::activated, this, guarded(&TfFaktura::fieldChange));
    connect(cbUcet, &QComboBox::activated, this, guarded(&TfFaktura::cbUcetClick));
    connect(cbPoznamka, &QComboBox::activated, this, guarded(&TfFaktura::markChanged));
    connect(cbJazyk, &QComboBox::activated, this, guarded(&TfFaktura::markChanged));
    connect(cbCudziaMenaIso, &QComboBox::editTextChanged, this, guarded(&TfFaktura::cbCudziaMenaIsoChange));
    connect(cbCudziaMenaZobr, &QComboBox::editTextChanged, this, guarded(&TfFaktura::cbCudziaMenaZobrChange));
    connect(eKurzCudzia, &QLineEdit::textChanged, this, guarded(&TfFaktura::eKurzCudziaChange));
    connect(eKurzDomaca, &QLineEdit::textChanged, this, guarded(&TfFaktura::eKurzCudziaChange));
}

bool TfFaktura::eventFilter(QObject *watched, QEvent *event)
{
    // A popup's widgets (a calendar, a list) keep their keys and focus.
    if (!platform::InWindowOf(watched, *this))
        return QDialog::eventFilter(watched, event);
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && event->type() == QEvent::FocusIn && IsOwnFocusMove(*control, *event)) {
        if (control == cbOdberatel)
            RunGuarded([this] { cbOdberatelEnter(); });
        else if (control == cbPoznamka)
            RunGuarded([this] { cbPoznamkaEnter(); });
        else if (control == cbUcet)
            RunGuarded([this] { cbUcetEnter(); });
        if (auto *combo = qobject_cast<QComboBox *>(control);
            combo && (combo == cbFormaUhrady || combo == cbKS || combo == cbJazyk || combo == cbPoznamka || combo == cbUcet))
            services::SetComboDropDownWidth(*combo);
    } else if (control == Label12 && event->type() == QEvent::MouseButtonPress) {
        services::OpenControlLink(*Label12);
    } else if (control == Label12 && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        setUnderline(*Label12, event->type() == QEvent::Leave);
    } else if (control && event->type() == QEvent::FocusOut && IsOwnFocusMove(*control, *event)) {
        RunGuarded([this, control] { commitField(control); });
    } else if (control && control != sgPolozky && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (control == eDatumPlatby && enter) {
            cbOdberatel->setFocus();
            if (cbOdberatel->count() > 0 && cbOdberatel->currentIndex() < 0)
                cbOdberatel->setCurrentIndex(0);
            cbOdberatel->showPopup();
            return true;
        }
        // Combo boxes keep their arrows for the list; Enter moves on.
        if (qobject_cast<QAbstractButton *>(control) && enter) {
            // Enter presses the button (KeyPreview).
        } else if (qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control)) {
            if (enter && MoveFocusByKey(*this, *control, key))
                return true;
        } else if (!qobject_cast<QPlainTextEdit *>(control) && !qobject_cast<QListWidget *>(control) &&
                   MoveFocusByKey(*this, *control, key)) {
            return true;
        }
    } else if (control == sgPolozky && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            RunGuarded([this] { bitDeleteItemClick(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { sgPolozkyDblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The rate's parts are named by the rate's caption and their currency:
// "Kurz (€)" and "Kurz (Sk)".
QString TfFaktura::rateCaption(const QLineEdit &field) const
{
    const QString rate = FieldCaption(*eKurz);
    const QLabel *symbol = &field == eKurzCudzia ? lblMena1 : &field == eKurzDomaca ? lblMena2 : nullptr;
    if (!symbol || symbol->text().trimmed().isEmpty())
        return rate;
    return rate + QStringLiteral(" (") + symbol->text().trimmed() + QLatin1Char(')');
}

bool TfFaktura::commitField(QWidget *control)
{
    // A field the user can no longer see or reach (the currency panel
    // hidden) takes no part in what is done now: its text refuses nothing.
    if (!control || !FieldInUse(*control))
        return true;
    const int decimals = control == eKurz ? 8 : (control == eKurzCudzia || control == eKurzDomaca) ? 4 : 0;
    if (decimals > 0) {
        // Read as typed: "1,2,3" is no rate and says so rather than
        // becoming 0.
        auto *field = static_cast<QLineEdit *>(control);
        field->setText(services::FormatNumberDecimals(decimals, FieldNumber(*field, rateCaption(*field))));
    } else if (control == cbCudziaMenaIso || control == cbCudziaMenaZobr) {
        auto *combo = static_cast<QComboBox *>(control);
        services::ShowComboText(*combo, services::StripDigits(combo->currentText()));
        return checkAdvanceCurrencies();
    } else if (auto *date = qobject_cast<platform::DateEdit *>(control)) {
        return date->commitTyping();  // a typed date not yet taken
    } else if (auto *masked = qobject_cast<platform::MaskedDateEdit *>(control)) {
        return masked->finishTyping();
    }
    return true;
}

bool TfFaktura::commitFocusedField()
{
    QWidget *focused = focusWidget();
    if (focused && qobject_cast<QComboBox *>(focused->parentWidget()))
        focused = focused->parentWidget();  // an editable combo's own line edit
    return !focused || commitField(focused);
}

// --- opening

void TfFaktura::PrepareNewBill(bool isAdvance, const QString &listYear)
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        fillNewBill(isAdvance, listYear);
    }
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(170));
    m_modified = false;
    PrepocitajFakturu();
    m_settledCurrency = currencyState();
    eCisloObjednavky->setFocus();
}

void TfFaktura::fillNewBill(bool isAdvance, const QString &listYear)
{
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
    bitPrint->setEnabled(false);
    m_proposalYear = services::CurrentYearString();
    m_proposedNumber = db::NextBillNumber(isAdvance, m_proposalYear);
    eCisloFaktury->setText(m_proposedNumber);
    lblFaktura->setText(services::MessageText(isAdvance ? 210 : 170).toUpper());
    eVS->setText(ProposedVariableSymbol(eCisloFaktury->text()));
    eCisloObjednavky->clear();
    services::ShowComboText(*cbKS, services::ReadSetting("Faktura", "LastKS", ""));
    eSS->setText(services::ReadSetting("Faktura", "LastSS", ""));
    services::ShowComboText(*cbFormaUhrady, services::ReadSetting("Faktura", "LastFormaUhrady", ""));
    eOpravnenie->setText(services::ReadSetting("Faktura", "Opravnenie", ""));
    const QDate today = QDate::currentDate();
    eDatumVystavenia->setDate(today);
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
    selectIgnoringCase(*cbUcet, db::DefaultAccountName(db::CurrentUserName(), QString()));
    cbPoznamkaEnter();
    selectIgnoringCase(*cbPoznamka, db::DefaultNoteName(db::CurrentUserName(), QString()));
    QStringList names;
    db::FillCustomerKeyList(names);
    setItems(*cbOdberatel, names);
    lbZalohoveFaktury->clear();
    setItems(*cbJazyk, services::ListPrintLanguages());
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
        cbZaokruhlovanie->setCurrentIndex(RoundingStepIndex(steps, services::ReadSetting("Faktura", "RoundBralvo", "")));
    }
    HomeCurrencySymbol = services::ReadSetting("Mena", "DomacaMenaZobr", "Sk");
    HomeCurrencyIso = services::ReadSetting("Mena", "DomacaMenaIso", "SKK");
    m_mainCurrency = HomeCurrencySymbol;
    lblSuma1Left->clear();
    lblSuma2Right->clear();
    for (QLabel *total : {lblSumaCelkom, lblSumaKUhrade, lblSecondaryKUhrade})
        total->clear();
    clearLines();
    db::UpdateBillVatMode(QString(), QString(), *this);
}

bool TfFaktura::PrepareStoredBill(const QString &number, const QString &year, bool isAdvance)
{
    return PrepareStoredBillById(db::GetBillId(number, year, isAdvance), year, isAdvance);
}

bool TfFaktura::PrepareStoredBillById(const QString &billId, const QString &listYear, bool isAdvance)
{
    m_listYear = listYear;
    m_loadedBillId.clear();
    m_proposedNumber.clear();
    m_proposalYear.clear();
    db::BillEditorOpen = true;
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
    m_lines.assign(db::LoadBillLineRows(bill.id));
    for (const db::AdvanceBillEntry &entry : deducted)
        m_lines.markTakenOver(entry.id, db::LoadTakenOverLineRows(entry.id));
    FormatLineCells();
    m_settledCurrency = currencyState();
}

int TfFaktura::ShowBill()
{
    return exec();
}

// The window is laid out for 1024 x 768; a lower one (down to its
// minimum, what the free area of a 768-line screen leaves below a title
// bar) takes the difference from the lines grid, a higher one gives it to
// the grid, so the buttons and totals below it stay whole on the window.
// A narrower one (borders of a manager's frame) takes it from the
// margins on both sides.
void TfFaktura::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    constexpr int kDesignWidth = 1024, kDesignHeight = 768, kGridHeight = 190, kMargin = 8;
    const int narrowedBy = std::clamp((kDesignWidth - width()) / 2, 0, kMargin);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            control->move(control->x() - (narrowedBy - m_narrowedBy), control->y());
    m_narrowedBy = narrowedBy;
    const int shift = std::max(height(), minimumHeight()) - kDesignHeight;
    sgPolozky->resize(sgPolozky->width(), kGridHeight + shift);
    const std::pair<QWidget *, int> below[] = {
        {bitAddItem, 590},    {bitAddSimpleItem, 590},    {bitDeleteItem, 590},  {lblSuma1Left, 590},
        {lblSuma2Right, 590}, {lblSumaCelkom, 704},       {lblSumaKUhrade, 722}, {lblSecondaryKUhrade, 744},
        {bitSave, 626},       {bitSaveAndPrint, 626},     {bitPrint, 626},       {bitZavriet, 664},
    };
    for (const auto &[control, designTop] : below)
        control->move(control->x(), designTop + shift);
}

void TfFaktura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again (restored, back from another desktop) the bill keeps
    // what was typed, its changed mark and its lists' choices.
    if (!m_opening.opens(*event))
        return;
    m_modified = false;
    m_vatRateWarningShown = false;
    fillFixedLists();
    if (services::ScreenWidth <= 1024 || services::ScreenHeight - 20 <= 768)
        setWindowState(windowState() | Qt::WindowMaximized);
    RunGuarded([this] { Timer1Timer(); });
}

void TfFaktura::Timer1Timer()
{
    const bool modified = m_modified;
    QString issuer = db::BillIsNew ? db::CurrentUserId() : db::LoadedUserId;
    if (issuer.isEmpty())
        issuer = db::CurrentUserId();
    if (!issuer.isEmpty())
        chbFakturovatBezDPH->setVisible(!db::BillIsAdvance && db::IsUserCompanyVatPayer(issuer));
    if (!chbFakturovatBezDPH->isVisibleTo(this)) {
        const QSignalBlocker quiet(chbFakturovatBezDPH);
        chbFakturovatBezDPH->setChecked(true);
    }
    m_settling = true;
    chbFakturovatVCudzejMeneClick();
    chbFakturovatVDvochMenachClick();
    m_settling = false;
    m_modified = modified;
    bitPrint->setEnabled(!m_modified && !db::BillIsNew);
    BillLoading = false;
    if (!chbJeHlavnaCudziaMena->isEnabled()) {
        const QSignalBlocker quiet(chbJeHlavnaCudziaMena);
        chbJeHlavnaCudziaMena->setChecked(true);
    }
    m_settledCurrency = currencyState();
}

void TfFaktura::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void TfFaktura::reject()
{
    if (m_modified && services::ShowMessageBox(services::MessageText(206), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    FormClose();
    QDialog::reject();
}

void TfFaktura::FormClose()
{
    // The next bill starts without the colour of this one's last field.
    if (m_focusMarked)
        services::RestoreColorOnExit(*m_focusMarked, kColorSlot);
    m_focusMarked = nullptr;
    pMena->hide();
    chbJeHlavnaCudziaMena->setEnabled(false);
    db::BillEditorOpen = false;
    m_vatRateWarningShown = false;
    db::LoadedUserId.clear();
    db::LoadedCustomerId.clear();
}

// --- marking and header

void TfFaktura::markChanged()
{
    m_modified = true;
    bitPrint->setEnabled(false);
}

void TfFaktura::fieldChange()
{
    markChanged();
    PrepocitajFakturu();
}

namespace {

// The symbol a number gives (its trailing digits); nullopt for a digit
// run beyond 64 bits, which gives none.
std::optional<QString> numberSymbol(const QString &number)
{
    try {
        return services::IncrementTrailingNumber(number, 0);
    } catch (const platform::ConversionError &) {
        return std::nullopt;
    }
}

} // namespace

void TfFaktura::eCisloFakturyChange()
{
    if (services::ReadSettingBool("Faktura", "FullAutoCislovanie", true)) {
        const QString symbol = eVS->text();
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
        days = db::BillDueDays(m_customerKey, {isVisible(), m_customerKey, issued, HomeCurrencyIso});
    } catch (const platform::ConversionError &) {
        days = dueDays();  // a setting that is no number
    }
    eDatumSplatnosti->setDate(issued.addDays(days));
    eDatumDodania->setMaskText(services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), eDatumVystavenia->date()));
    proposeNumberOfIssueYear();
    markChanged();
}

void TfFaktura::proposeNumberOfIssueYear()
{
    const QString year = services::YearText(eDatumVystavenia->date());
    if (!db::BillIsNew || m_proposedNumber.isEmpty() || year == m_proposalYear
        || eCisloFaktury->text() != m_proposedNumber
        || !services::ReadSettingBool("Faktura", "FullAutoCislovanie", true))
        return;
    m_proposalYear = year;
    m_proposedNumber = db::NextBillNumber(db::BillIsAdvance, year);
    eCisloFaktury->setText(m_proposedNumber);  // the symbol follows (eCisloFakturyChange)
}

// --- customer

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

// --- advance bills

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

TfFaktura::CurrencyState TfFaktura::currencyState() const
{
    return {chbFakturovatVCudzejMene->isChecked(), chbFakturovatVDvochMenach->isChecked(),
            chbJeHlavnaCudziaMena->isChecked(), chbJeHlavnaCudziaMena->isEnabled(),
            cbCudziaMenaZobr->currentText(), cbCudziaMenaIso->currentText(),
            eKurz->text(), eKurzDomaca->text(), eKurzCudzia->text()};
}

void TfFaktura::setCurrencyState(const CurrencyState &state)
{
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

// --- VAT and currencies

void TfFaktura::chbFakturovatBezDPHClick()
{
    markChanged();
    db::UpdateBillVatMode(db::LoadedUserId, QString(), *this);
    PrepocitajFakturu();
}

void TfFaktura::chbFakturovatVCudzejMeneClick()
{
    fieldChange();
    checkAdvanceCurrencies();
}

void TfFaktura::chbFakturovatVDvochMenachClick()
{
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
    const int index = cbCudziaMenaIso->findText(cbCudziaMenaIso->currentText().toUpper(), Qt::MatchFixedString);
    if (index >= 0 && cbCudziaMenaIso->currentText().size() == cbCudziaMenaIso->itemText(index).size()) {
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
            eKurzDomaca->setText(services::FormatNumberDecimals(4, rate->rate));
            eKurzCudzia->setText(services::FormatNumberDecimals(4, rate->amount));
            lblMena1->setText(cbCudziaMenaZobr->currentText());
            lblMena2->setText(HomeCurrencySymbol);
        }
    }
    fieldChange();
}

// --- notes and accounts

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
