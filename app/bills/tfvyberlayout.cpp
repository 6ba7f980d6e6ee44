// The item picker's controls: its three pages laid out and their
// handlers connected.
#include "app/bills/tfvyber.h"

#include "app/bills/tffaktura.h"
#include "app/shell/guardedcall.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "services/settings.h"
#include "services/shellopen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace bralvo::app {

using platform::named;

namespace {

// Runs the widget through named with the given name, sets its geometry and hands back the same
// pointer with its own type, so a control is created, placed and stored in its typed field in one
// expression.
template <typename T>
T *place(T *widget, const char *name, const QRect &geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

// Every field of the picker comes from here; only eDPH and eMJ pass readOnly, so the user cannot
// type into those two.
QLineEdit *edit(QWidget *parent, const char *name, const QRect &geometry, bool readOnly = false)
{
    auto *field = place(new QLineEdit(parent), name, geometry);
    field->setReadOnly(readOnly);
    return field;
}

// Captions are neither named nor stored by their callers, except the per-units caption, which
// buildItemsPage keeps in m_perUnitsLabel.
QLabel *label(QWidget *parent, const char *text, const QRect &geometry)
{
    auto *caption = new QLabel(QString::fromUtf8(text), parent);
    caption->setGeometry(geometry);
    return caption;
}

} // namespace

// A window of the bill editor, so it stays above the editor while open.
TfVyber::TfVyber(TfMain &main, TfFaktura &bill) : QDialog(&bill), m_main(main), m_bill(bill)
{
    setObjectName(QStringLiteral("fVyber"));
    setWindowTitle(QString::fromUtf8("Výber údajov do faktúry"));
    // The pages use fixed geometry sized to this window: the tab widget at 8,8 measuring 624 by
    // 454 leaves an 8 pixel margin on every side (8 + 624 + 8 = 640, 8 + 454 + 8 = 470).
    setFixedSize(640, 470);
    pgTriedenie = place(new QTabWidget(this), "pgTriedenie", {8, 8, 624, 454});
    // The tabs get their indexes in build order (0 customer, 1 items, 2 advance bills), which the
    // help topic table and the page numbers of OpenPage rely on; connectHandlers must come after
    // all three, since it connects the widgets they create.
    buildCustomerPage();
    buildItemsPage();
    buildAdvancePage();
    connectHandlers();
    m_keys = new platform::KeyPreview(this);
    m_keys->setHelpHandler([this] {
        // Indexed by the current tab, so the three topics must stay in the order the pages are
        // added.
        static const char *const topics[] = {"vyber_udajov_do_faktury_odberatel", "vyber_udajov_do_faktury_polozky",
                                             "vyber_udajov_do_faktury_zalohove"};
        services::ShowHelpTopic(QString::fromLatin1(topics[pgTriedenie->currentIndex()]));
    });
    // Only the widgets existing at this point get the filter, so this loop stays after the page
    // builders; a control added later would not reach eventFilter.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
}

void TfVyber::buildCustomerPage()
{
    // Created without a parent; addTab gives it the tab widget as parent.
    tsOdberatel = named(new QWidget, "tsOdberatel");
    pgTriedenie->addTab(tsOdberatel, QString::fromUtf8("Odberateľ"));
    lbOdberatelia = place(new QListWidget(tsOdberatel), "lbOdberatelia", {8, 8, 250, 360});
    lbOdberatelia->setToolTip(QString::fromUtf8("Pre výber použite ENTER."));
    auto *firm = place(new QGroupBox(QString::fromUtf8("Firma / Osoba"), tsOdberatel), "GroupBox2", {266, 8, 340, 160});
    // A disabled group box disables its fields too, so the customer details are shown but cannot
    // be edited here.
    firm->setEnabled(false);
    eNazovOdb = edit(firm, "eNazovOdb", {8, 20, 324, 23});
    eNazovOdb->setMaxLength(200);  // as the customers window takes it
    chbPlatca = place(new QCheckBox(QString::fromUtf8("Platca DPH"), firm), "chbPlatca", {8, 48, 150, 20});
    eICO = edit(firm, "eICO", {8, 72, 100, 23});
    eDIC = edit(firm, "eDIC", {116, 72, 100, 23});
    eICDPH = edit(firm, "eICDPH", {224, 72, 108, 23});
    auto *address = place(new QGroupBox(QString::fromUtf8("Adresa"), tsOdberatel), "GroupBox3", {266, 172, 340, 110});
    address->setEnabled(false);
    eUlica = edit(address, "eUlica", {8, 20, 324, 23});
    ePSC = edit(address, "ePSC", {8, 48, 80, 23});
    eMesto = edit(address, "eMesto", {96, 48, 236, 23});
    eStat = edit(address, "eStat", {8, 76, 150, 23});
    chbZahranicny = place(new QCheckBox(QString::fromUtf8("Zahraničný odberateľ"), address), "chbZahranicny",
                          {164, 78, 172, 20});
    auto *contact = place(new QGroupBox(QString::fromUtf8("Kontaktná osoba"), tsOdberatel), "GroupBox4",
                          {266, 286, 340, 82});
    contact->setEnabled(false);
    eMeno = edit(contact, "eMeno", {8, 20, 160, 23});
    eMobil = edit(contact, "eMobil", {176, 20, 156, 23});
    eFax = edit(contact, "eFax", {8, 50, 160, 23});
    eMail = edit(contact, "eMail", {176, 50, 156, 23});
    bitAddOdberatel = place(new QPushButton(QString::fromUtf8("Pridať odberateľa do faktúry"), tsOdberatel),
                            "bitAddOdberatel", {8, 376, 250, 30});
    bitCreateOdberatel = place(new QPushButton(QString::fromUtf8("Vytvoriť nového odberateľa (F5)"), tsOdberatel),
                               "bitCreateOdberatel", {266, 376, 340, 30});
    // Hidden in a corner, so the user never clicks it; it exists for the clear handler connected
    // to it.
    bitClearOdberatel = place(new QPushButton(QString::fromUtf8("Vyčistiť"), tsOdberatel), "bitClearOdberatel",
                              {0, 0, 10, 10});
    bitClearOdberatel->hide();
}

void TfVyber::buildItemsPage()
{
    tsPolozky = named(new QWidget, "tsPolozky");
    pgTriedenie->addTab(tsPolozky, QString::fromUtf8("Položky vo faktúre"));
    // The items page is one untitled group box; every item control is its child.
    GroupBox1 = place(new QGroupBox(tsPolozky), "GroupBox1", {8, 8, 600, 360});
    label(GroupBox1, "Kategória", {12, 20, 200, 16});
    cbKategoria = place(new QComboBox(GroupBox1), "cbKategoria", {12, 36, 280, 23});
    label(GroupBox1, "Položka", {300, 20, 200, 16});
    cbPolozka = place(new QComboBox(GroupBox1), "cbPolozka", {300, 36, 288, 23});
    label(GroupBox1, "Kód", {12, 66, 200, 16});
    eKod = edit(GroupBox1, "eKod", {12, 82, 180, 23});
    eKod->setToolTip(QString::fromUtf8("Po zadaní kódu stlačte ENTER."));
    label(GroupBox1, "Počet", {12, 112, 100, 16});
    ePocet = edit(GroupBox1, "ePocet", {12, 128, 100, 23});
    label(GroupBox1, "Zľava %", {120, 112, 100, 16});
    eZlava = edit(GroupBox1, "eZlava", {120, 128, 80, 23});
    eZlava->setMaxLength(15);
    label(GroupBox1, "DPH %", {208, 112, 80, 16});
    // DPH % and MJ are read-only, unlike count, discount, price and per-units.
    eDPH = edit(GroupBox1, "eDPH", {208, 128, 60, 23}, true);
    label(GroupBox1, "MJ", {276, 112, 80, 16});
    eMJ = edit(GroupBox1, "eMJ", {276, 128, 60, 23}, true);
    label(GroupBox1, "Cena", {12, 158, 100, 16});
    eCena = edit(GroupBox1, "eCena", {12, 174, 100, 23});
    eCena->setMaxLength(15);
    label(GroupBox1, "/", {116, 178, 10, 16});
    eZaMJ = edit(GroupBox1, "eZaMJ", {128, 174, 60, 23});
    eZaMJ->setMaxLength(15);
    // Starts at 1, so a price is taken per one unit until the user changes it.
    eZaMJ->setText(QStringLiteral("1"));
    // Kept, unlike the other captions, so the picker can reach the "MJ" text after the per-units
    // field later.
    m_perUnitsLabel = label(GroupBox1, "MJ", {192, 178, 30, 16});
    chbAddDphToZalFakt = place(new QCheckBox(QString::fromUtf8("Prirátať DPH"), GroupBox1), "chbAddDphToZalFakt",
                               {230, 176, 150, 20});
    chbCenySuBezDPH = place(new QCheckBox(QString::fromUtf8("Ceny sú zadávané bez DPH"), GroupBox1),
                            "chbCenySuBezDPH", {12, 204, 250, 20});
    bitAddItem = place(new QPushButton(QString::fromUtf8("Pridať položku do faktúry"), GroupBox1), "bitAddItem",
                       {12, 234, 280, 30});
    bitCreateItem = place(new QPushButton(QString::fromUtf8("Vytvoriť novú položku (F5)"), GroupBox1),
                          "bitCreateItem", {300, 234, 288, 30});
    bitClearItems = place(new QPushButton(QString::fromUtf8("Vyčistiť"), GroupBox1), "bitClearItems", {0, 0, 10, 10});
    bitClearItems->hide();
}

void TfVyber::buildAdvancePage()
{
    tsZalohoveFaktury = named(new QWidget, "tsZalohoveFaktury");
    pgTriedenie->addTab(tsZalohoveFaktury, QString::fromUtf8("Zálohové faktúry"));
    label(tsZalohoveFaktury, "Zoznam zálohových faktúr", {8, 8, 300, 16});
    lbZalohoveFaktury = place(new QListWidget(tsZalohoveFaktury), "lbZalohoveFaktury", {8, 26, 600, 300});
    chbAddItemsToBralvo = place(new QCheckBox(QString::fromUtf8("Pridať položky zo zálohovej fakúry do faktúry"),
                                              tsZalohoveFaktury), "chbAddItemsToBralvo", {8, 332, 400, 20});
    bitAddZalFakt = place(new QPushButton(QString::fromUtf8("Pridať zálohovú faktúru"), tsZalohoveFaktury),
                          "bitAddZalFakt", {8, 360, 250, 30});
    bitClearZalFakt = place(new QPushButton(QString::fromUtf8("Vyčistiť"), tsZalohoveFaktury), "bitClearZalFakt",
                            {0, 0, 10, 10});
    bitClearZalFakt->hide();
}

void TfVyber::connectHandlers()
{
    // Wraps a button's clicked signal so its member handler runs inside RunGuarded; every button
    // of all three pages goes through this same path.
    const auto on = [this](QPushButton *push, void (TfVyber::*handler)()) {
        connect(push, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(bitAddOdberatel, &TfVyber::bitAddOdberatelClick);
    on(bitCreateOdberatel, &TfVyber::bitCreateOdberatelClick);
    on(bitClearOdberatel, &TfVyber::bitClearOdberatelClick);
    on(bitAddItem, &TfVyber::bitAddItemClick);
    on(bitCreateItem, &TfVyber::bitCreateItemClick);
    on(bitClearItems, &TfVyber::bitClearItemsClick);
    on(bitAddZalFakt, &TfVyber::bitAddZalFaktClick);
    on(bitClearZalFakt, &TfVyber::bitClearZalFaktClick);
    // currentRowChanged also fires when the list is cleared or refilled from code, not only on a
    // user's move, so lbOdberateliaClick runs then as well; its row argument is not used.
    connect(lbOdberatelia, &QListWidget::currentRowChanged, this, [this] { RunGuarded([this] { lbOdberateliaClick(); }); });
    // A double-click does what the add button does, on the customer and advance bill lists alike.
    connect(lbOdberatelia, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { bitAddOdberatelClick(); }); });
    connect(lbZalohoveFaktury, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { bitAddZalFaktClick(); }); });
    // activated fires only on a user's choice, not when code sets the index; a chosen category
    // runs cbPolozkaEnter, not cbKategoriaEnter.
    connect(cbKategoria, &QComboBox::activated, this, [this] { RunGuarded([this] { cbPolozkaEnter(); }); });
    connect(cbPolozka, &QComboBox::activated, this, [this] { RunGuarded([this] { cbPolozkaClick(); }); });
    // currentChanged also fires when code switches tabs; while m_preparing is set, as it is during
    // preparing a page, pageChanged is skipped.
    connect(pgTriedenie, &QTabWidget::currentChanged, this, [this](int page) {
        if (!m_preparing)
            RunGuarded([this, page] { pageChanged(page); });
    });
    // clicked, not toggled: setting a box from code does not write the setting back, only a user's
    // click stores it under "Faktura".
    connect(chbCenySuBezDPH, &QCheckBox::clicked, this,
            [](bool on) { services::WriteSettingBool("Faktura", "CenySuBezDPH", on); });
    connect(chbAddDphToZalFakt, &QCheckBox::clicked, this,
            [](bool on) { services::WriteSettingBool("Faktura", "AddDphToZalFakt", on); });
    connect(chbAddItemsToBralvo, &QCheckBox::clicked, this,
            [](bool on) { services::WriteSettingBool("Faktura", "AddItemsToBralvo", on); });
}

} // namespace bralvo::app
