// The overviews window: layout, preparation, filters and showing.
#include "app/charts/tftabulky.h"

#include "app/fields/datefields.h"
#include "app/shell/guardedcall.h"
#include "app/fields/numberfields.h"
#include "app/charts/chartpane.h"
#include "app/charts/overviewchartview.h"
#include "app/charts/overviewgrids.h"
#include "app/shell/tfmain.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/fieldleaving.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/mdihost.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"
#include "services/dates.h"
#include "services/gridhelpers.h"
#include "services/languagefiles.h"
#include "services/listhelpers.h"
#include "services/numbers.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bralvo::app {

using platform::named;

namespace {

// The amount fields stand in the group titled "Suma" without captions of
// their own: a refusal names the group.
double sumFieldNumber(const QLineEdit &field)
{
    // The field's direct parent is taken as its group. When that parent is not a group box, the
    // refusal carries an empty name.
    const auto *box = qobject_cast<const QGroupBox *>(field.parentWidget());
    return FieldNumber(field, box ? box->title() : QString());
}

// Builds a named combo at an absolute position. An empty rectangle leaves its placement to a
// layout, as groupCombo and cbGrafyPodla use it.
QComboBox *combo(QWidget *parent, const QString &name, QRect geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(geometry);
    return c;
}

QGroupBox *group(QWidget *parent, const char *name, const char *title, QRect geometry)
{
    auto *g = named(new QGroupBox(QString::fromUtf8(title), parent), name);
    g->setGeometry(geometry);
    return g;
}

QRadioButton *radio(QWidget *parent, const char *name, const char *text, QRect geometry)
{
    auto *r = named(new QRadioButton(QString::fromUtf8(text), parent), name);
    r->setGeometry(geometry);
    return r;
}

// Selecting index 0 after the refill shows the leading entry that fillCombos prepends, instead of
// leaving the combo with no selection.
void setItems(QComboBox &c, const QStringList &items)
{
    c.clear();
    c.addItems(items);
    c.setCurrentIndex(0);
}

} // namespace

// The order is needed: connectHandlers binds signals of controls that buildControls made,
// loadReports needs nothing from prepare, and prepare runs last so that filling and resetting
// reach every control already connected.
TfTabulky::TfTabulky(TfMain *main, bool chartMode) : m_main(main), m_chartMode(chartMode)
{
    setObjectName(QStringLiteral("fTabulky"));
    buildControls();
    connectHandlers();
    loadReports();
    prepare();
}

TfTabulky::~TfTabulky() = default;

TfTabulky *TfTabulky::OpenInMdi(TfMain &main, bool chartMode)
{
    auto *window = new TfTabulky(&main, chartMode);
    platform::MdiHost(*main.mdiArea()).openMaximized(window);
    // Changing window flags hides a widget in Qt, so the frame is shown maximised again after the
    // frameless hint is added. A window placed without a frame skips this.
    if (QWidget *frame = window->parentWidget()) {
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
        frame->showMaximized();
    }
    services::LocalizeForm(window);
    window->setWindowTitle(services::MessageText(254));
    return window;
}

void TfTabulky::buildPeriod(QWidget *tab, const char *suffix, TabFilters &f)
{
    // The suffix keeps each tab's period controls uniquely named: for example "eDatumOD" plus "o"
    // gives eDatumODo on the customers tab. The group is built with an empty name and renamed
    // here.
    const QString s = QString::fromLatin1(suffix);
    auto *g = group(tab, "", "Obdobie", {8, 4, 200, 98});
    g->setObjectName(QStringLiteral("gbObdobie") + s);
    f.whole = new QCheckBox(QStringLiteral("Celé obdobie"), g);
    f.whole->setObjectName(QStringLiteral("chbCeleObdobie") + s);
    f.whole->setGeometry(10, 20, 180, 20);
    f.from = NewDateField(g, QStringLiteral("eDatumOD") + s);
    f.to = NewDateField(g, QStringLiteral("eDatumDO") + s);
    f.from->setGeometry(10, 44, 120, 21);
    f.to->setGeometry(10, 70, 120, 21);
}

// A group of combos one above the other that widen with the window, so
// that the filters stay whole from 1024 pixels up.
static QGroupBox *comboGroup(QWidget *parent, const char *name, const char *title)
{
    // The fixed height of 98 matches the period group's 98 pixels, so the groups' boxes line up.
    // The width range of 180 to 420 bounds how far the combos grow.
    auto *g = named(new QGroupBox(QString::fromUtf8(title), parent), name);
    g->setFixedHeight(98);
    g->setMinimumWidth(180);
    g->setMaximumWidth(420);
    auto *column = new QVBoxLayout(g);
    column->setContentsMargins(10, 22, 10, 16);
    column->setSpacing(16);
    return g;
}

static QComboBox *groupCombo(QGroupBox *group, const QString &name)
{
    auto *c = combo(group, name, {});
    // The list's width, not its longest entry, sets the combo's.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A width of at least 12 characters keeps a short or empty list from shrinking the combo too
    // far.
    c->setMinimumContentsLength(12);
    c->setFixedHeight(22);
    group->layout()->addWidget(c);
    return c;
}

// The fixed groups at the left, then the combo groups taking the rest.
static void arrangeTab(QWidget *tab, QWidget *fixed, std::initializer_list<QGroupBox *> groups)
{
    // Only the right margin is set, so the fixed block stays flush left. Each group has stretch 1,
    // so groups share the extra width until each reaches its 420-pixel maximum, and then the
    // trailing stretch takes the rest.
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(fixed, 0, Qt::AlignTop);
    for (QGroupBox *g : groups) {
        // Each group gets its own column, with 4 pixels of top spacing to match the period group's
        // y of 4 and a stretch below to keep it at the top.
        auto *column = new QVBoxLayout;
        column->addSpacing(4);
        column->addWidget(g);
        column->addStretch();
        row->addLayout(column, 1);
    }
    row->addStretch();
}

QWidget *TfTabulky::buildBillsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsFaktury"));
    auto *fixed = new QWidget(tab);
    // The 396 by 172 block holds the absolutely placed groups: period and amount at x 8, type and
    // payment at x 216.
    fixed->setFixedSize(396, 172);
    // The bills tab fills slot 0, and its period controls carry the suffix f.
    TabFilters &f = m_tabs[0];
    buildPeriod(fixed, "f", f);
    auto *type = group(fixed, "GroupBox1", "Typ", {216, 4, 180, 60});
    rbZoznamFaktur = radio(type, "rbZoznamFaktur", "Faktúra", {10, 18, 160, 18});
    rbZoznamZalohovychFaktur = radio(type, "rbZoznamZalohovychFaktur", "Zálohová faktúra", {10, 38, 160, 18});
    auto *pay = group(fixed, "GroupBox2", "Úhrada", {216, 68, 180, 100});
    rbVsetky = radio(pay, "rbVsetky", "Všetky", {10, 18, 160, 18});
    rbNeuhradene = radio(pay, "rbNeuhradene", "Neuhradené", {10, 38, 160, 18});
    rbPreuhradene = radio(pay, "rbPreuhradene", "Preuhradené", {10, 58, 160, 18});
    rbUhradene = radio(pay, "rbUhradene", "Uhradené", {10, 78, 160, 18});
    auto *people = comboGroup(tab, "GroupBox3", "Užívatelia a odberatelia");
    f.issuer = groupCombo(people, QStringLiteral("cbVystavilf"));
    f.customer = groupCombo(people, QStringLiteral("cbOdberatelovif"));
    auto *lines = comboGroup(tab, "GroupBox4", "Faktúry obsahujú");
    f.category = groupCombo(lines, QStringLiteral("cbKategoriaPoloziekf"));
    f.item = groupCombo(lines, QStringLiteral("cbPolozkyf"));
    auto *sum = group(fixed, "GroupBox5", "Suma", {8, 106, 200, 62});
    eSumaOd = named(new QLineEdit(sum), "eSumaOd");
    eSumaOd->setGeometry(10, 20, 85, 21);
    eSumaDo = named(new QLineEdit(sum), "eSumaDo");
    eSumaDo->setGeometry(105, 20, 85, 21);
    for (QLineEdit *e : {eSumaOd, eSumaDo})
        e->setMaxLength(15);
    arrangeTab(tab, fixed, {people, lines});
    return tab;
}

QWidget *TfTabulky::buildTab(const char *suffix, bool customer, bool category, bool item)
{
    const QString s = QString::fromLatin1(suffix);
    auto *tab = new QWidget;
    // The suffix picks the slot: o gives 1, k gives 2, and any other suffix gives 3. These are the
    // same slots as the tab order in buildControls.
    const int index = s == QLatin1String("o") ? 1 : s == QLatin1String("k") ? 2 : 3;
    TabFilters &f = m_tabs[index];
    auto *fixed = new QWidget(tab);
    // This block holds only the period group, so it is narrower than the bills tab's.
    fixed->setFixedSize(208, 172);
    buildPeriod(fixed, suffix, f);
    auto *people = comboGroup(tab, "", "Užívatelia a odberatelia");
    people->setObjectName(QStringLiteral("gbUzivatelia") + s);
    f.issuer = groupCombo(people, QStringLiteral("cbVystavil") + s);
    // Without the customer flag, f.customer stays null. fillCombos and filterOf check for null, so
    // the customers tab has no customer combo.
    if (customer)
        f.customer = groupCombo(people, QStringLiteral("cbOdberatelovi") + s);
    // Without category (the categories tab), no contents group is built, and both category and
    // item stay null for that slot.
    if (!category) {
        arrangeTab(tab, fixed, {people});
        return tab;
    }
    auto *lines = comboGroup(tab, "", "Obsahuje");
    lines->setObjectName(QStringLiteral("gbObsahuje") + s);
    f.category = groupCombo(lines, QStringLiteral("cbKategoriaPoloziek") + s);
    if (item)
        f.item = groupCombo(lines, QStringLiteral("cbPolozky") + s);
    lines->setVisible(index != 1);  // the customers tab keeps its group hidden
    arrangeTab(tab, fixed, {people, lines});
    return tab;
}

void TfTabulky::buildBottom()
{
    sgTabulky = named(new platform::StringGrid(this), "sgTabulky");
    sgTabulky->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTabulky->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTabulky->verticalHeader()->setDefaultSectionSize(17);
    sgTabulky->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(167, 192, 252); }"));
    Chart1 = named(new OverviewChartView, "Chart1");
    m_chartPane = new ChartPane(*Chart1, this);
    m_chartPane->setObjectName(QStringLiteral("ChartPane"));
    sbGrafyPie = named(new QToolButton(this), "sbGrafyPie");
    sbGrafyPie->setText(QStringLiteral("Koláč"));
    sbGrafyBar = named(new QToolButton(this), "sbGrafyBar");
    sbGrafyBar->setText(QStringLiteral("Stĺpce"));
    // The exclusive group makes pie and bar one choice. Bar starts checked, so showOverview draws
    // bars unless pie is picked.
    auto *kinds = new QButtonGroup(this);
    for (QToolButton *b : {sbGrafyPie, sbGrafyBar}) {
        b->setCheckable(true);
        kinds->addButton(b);
    }
    kinds->setExclusive(true);
    sbGrafyBar->setChecked(true);
    bitTlacitZoznamFaktur = named(new QPushButton(QStringLiteral("Vytlačiť (F11)"), this), "bitTlacitZoznamFaktur");
    btnBack = named(new QPushButton(QStringLiteral("Späť (ESC)"), this), "btnBack");
    Vytlacit1 = new QAction(QStringLiteral("Vytlacit"), this);
    Vytlacit1->setObjectName(QStringLiteral("Vytlacit1"));
    Vytlacit1->setShortcut(Qt::Key_F11);
    // WidgetWithChildrenShortcut limits F11 to when focus is inside this window, so several
    // overview windows in the MDI area do not compete for the key.
    Vytlacit1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Vytlacit1);
}

void TfTabulky::buildControls()
{
    pgTriedenie = named(new QTabWidget(this), "pgTriedenie");
    // activeTab casts the tab index straight to OverviewTab, and filterOf indexes m_tabs by it, so
    // this tab order must match both that enum and buildTab's suffix slots.
    pgTriedenie->addTab(buildBillsTab(), QStringLiteral("Faktúry"));
    QWidget *customers = buildTab("o", false, true, true);
    customers->setObjectName(QStringLiteral("tsOdberatelia"));
    pgTriedenie->addTab(customers, QStringLiteral("Odberatelia"));
    QWidget *categories = buildTab("k", true, false, false);
    categories->setObjectName(QStringLiteral("tsKategoriePoloziek"));
    pgTriedenie->addTab(categories, QStringLiteral("Kategórie položiek"));
    QWidget *items = buildTab("p", true, true, false);
    items->setObjectName(QStringLiteral("tsPolozky"));
    pgTriedenie->addTab(items, QStringLiteral("Položky"));
    pgTriedenie->setFixedHeight(210);
    bitGraf = named(new QPushButton(QStringLiteral("Vykresliť graf"), this), "bitGraf");
    bitTabulka = named(new QPushButton(QStringLiteral("Zobraziť tabuľku"), this), "bitTabulka");
    cbGrafyPodla = combo(this, QStringLiteral("cbGrafyPodla"), {});
    buildBottom();

    auto *top = new QHBoxLayout;
    top->addWidget(pgTriedenie, 1);
    auto *actions = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{bitGraf, bitTabulka, cbGrafyPodla})
        actions->addWidget(w);
    actions->addStretch();
    top->addLayout(actions);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{sbGrafyPie, sbGrafyBar})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(bitTlacitZoznamFaktur);
    buttons->addWidget(btnBack);
    // The grid and the chart pane both get stretch 1. prepare hides one of them by mode, so the
    // visible one takes the free height.
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(sgTabulky, 1);
    main->addWidget(m_chartPane, 1);
    main->addLayout(buttons);
}

void TfTabulky::connectHandlers()
{
    auto *keys = new platform::KeyPreview(this);
    // Escape acts as the Back button. The help topic depends on whether the chart is showing at
    // the moment help is asked.
    keys->setEscapeHandler([this] { btnBackClick(); });
    keys->setHelpHandler([this] {
        services::ShowHelpTopic(Chart1->isVisible() ? QStringLiteral("grafove_prehlady")
                                                    : QStringLiteral("tabulkove_prehlady"));
    });
    // Wraps a member handler in RunGuarded, so errors it throws are handled there and do not leave
    // the slot. The tab change and Back are connected without it.
    const auto guarded = [this](void (TfTabulky::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(pgTriedenie, &QTabWidget::currentChanged, this, [this] { pgTriedenieChange(); });
    connect(bitGraf, &QPushButton::clicked, this, guarded(&TfTabulky::bitGrafClick));
    connect(bitTabulka, &QPushButton::clicked, this, guarded(&TfTabulky::bitTabulkaClick));
    connect(bitTlacitZoznamFaktur, &QPushButton::clicked, this, guarded(&TfTabulky::bitTlacitZoznamFakturClick));
    connect(Vytlacit1, &QAction::triggered, this, guarded(&TfTabulky::bitTlacitZoznamFakturClick));
    connect(btnBack, &QPushButton::clicked, this, &TfTabulky::btnBackClick);
    for (QLineEdit *e : {eSumaOd, eSumaDo}) {
        // eSumaOdExit: a text that holds no number stays for the user to
        // mend, and the user is told at once, not at the next listing.
        new platform::LeavingCheck(*e, [e] {
            if (!e->text().isEmpty())
                RunGuarded([e] { e->setText(services::FormatMoney(sumFieldNumber(*e))); });
        });
    }
    // Another category resets the item choice; the item list follows it
    // when the user opens it.
    connect(m_tabs[0].category, &QComboBox::activated, this, [this] { m_tabs[0].item->setCurrentIndex(0); });
    connect(m_tabs[3].category, &QComboBox::activated, this, [this] { m_tabs[0].item->setCurrentIndex(0); });
    connect(m_tabs[1].category, &QComboBox::activated, this, [this] { m_tabs[1].item->setCurrentIndex(0); });
    // Every combo present now, including each tab's, sends its events to eventFilter. This must
    // follow buildControls, because combos created later would not be filtered.
    for (QComboBox *c : findChildren<QComboBox *>())
        c->installEventFilter(this);
    // The grid asks paintCell for each cell, and the return value says whether the cell was drawn
    // here.
    sgTabulky->setCellPainter([this](QPainter &p, const QRect &r, int col, int row, bool selected) {
        return paintCell(p, r, col, row, selected);
    });
}

// --- preparation

void TfTabulky::fillCombos()
{
    // The name lists are read once and shared by all four tabs. Each combo gets leading UI texts
    // before the names: one for most combos, two for category.
    QStringList customers, users, categories, items;
    db::FillCustomerKeyListAll(customers, true);
    db::FillUserNameListAll(users, true);
    db::FillCategoryNameList(categories);
    db::FillItemNameListAll(items, QString(), true);
    for (TabFilters &f : m_tabs) {
        setItems(*f.issuer, QStringList{services::MessageText(224)} + users);
        if (f.customer)
            setItems(*f.customer, QStringList{services::MessageText(224)} + customers);
        if (f.category)
            setItems(*f.category,
                     QStringList{services::MessageText(181), services::MessageText(156)} + categories);
        if (f.item)
            setItems(*f.item, QStringList{services::MessageText(231)} + items);
    }
}

void TfTabulky::prepare()
{
    fillCombos();
    rbZoznamFaktur->setChecked(true);
    rbVsetky->setChecked(true);
    // The start date is 1 January of the current year, built as the text "01.01." plus the year
    // and then parsed. Every tab gets it, with today as the end date.
    const QDate from = services::ParseDate(QStringLiteral("01.01.") + services::CurrentYearString());
    for (TabFilters &f : m_tabs) {
        f.whole->setChecked(false);
        f.from->setDate(from);
        f.to->setDate(QDate::currentDate());
    }
    eSumaOd->clear();
    eSumaDo->clear();
    bitGraf->setVisible(m_chartMode);
    bitTabulka->setVisible(!m_chartMode);
    cbGrafyPodla->setVisible(m_chartMode);
    sbGrafyBar->setVisible(m_chartMode);
    sbGrafyPie->setVisible(m_chartMode);
    Chart1->setVisible(m_chartMode);
    m_chartPane->setVisible(m_chartMode);
    sgTabulky->setVisible(!m_chartMode);
    Chart1->clear();
    Chart1->setTitle(QString());
    // pgTriedenie may already be at index 0, and then no currentChanged is emitted.
    // pgTriedenieChange is therefore called directly, so cbGrafyPodla holds the bills tab's
    // entries.
    pgTriedenie->setCurrentIndex(0);
    SetupBillsTableGrid(*sgTabulky);
    pgTriedenieChange();
    // Two rows remain: header row 0 and row 1, emptied cell by cell, so the grid shows blank until
    // the first listing.
    sgTabulky->setRowCount(2);
    for (int col = 0; col < sgTabulky->columnCount(); ++col)
        sgTabulky->setCell(col, 1, QString());
    // Charts open on the second entry of cbGrafyPodla. The check guards against a list with fewer
    // entries.
    if (m_chartMode && cbGrafyPodla->count() > 1)
        cbGrafyPodla->setCurrentIndex(1);
}

void TfTabulky::pgTriedenieChange()
{
    // Each row lists one tab's entries for cbGrafyPodla: three for bills and two for the other
    // tabs, where 0 marks no entry. showOverview reads the selected index, not the text.
    static const int kTexts[4][3] = {{248, 249, 250}, {251, 253, 0}, {251, 252, 0}, {251, 252, 0}};
    cbGrafyPodla->clear();
    for (int text : kTexts[pgTriedenie->currentIndex()])
        if (text)
            cbGrafyPodla->addItem(services::MessageText(text));
    cbGrafyPodla->setCurrentIndex(0);
}

OverviewTab TfTabulky::activeTab() const { return OverviewTab(pgTriedenie->currentIndex()); }

// --- filters and showing

db::OverviewFilter TfTabulky::filterOf(OverviewTab tab) const
{
    const TabFilters &f = m_tabs[int(tab)];
    // An empty combo's index of −1 is read as 0. A tab that lacks the combo (null) gives a default
    // ComboChoice.
    const auto choice = [](const QComboBox *c) {
        return c ? db::ComboChoice{std::max(0, c->currentIndex()), c->currentText()} : db::ComboChoice{};
    };
    db::OverviewFilter filter;
    // The type radios sit on the bills tab, but ordinaryBills is read for every tab. The amounts
    // and payment are read only for bills.
    filter.ordinaryBills = rbZoznamFaktur->isChecked();
    filter.wholePeriod = f.whole->isChecked();
    filter.from = f.from->date();
    filter.to = f.to->date();
    filter.category = choice(f.category);
    filter.item = choice(f.item);
    filter.issuer = choice(f.issuer);
    filter.customer = choice(f.customer);
    if (tab == OverviewTab::Bills) {
        for (const QLineEdit *amount : {eSumaOd, eSumaDo})
            if (!amount->text().trimmed().isEmpty())
                sumFieldNumber(*amount);  // no number: refused naming the field
        // The amounts go on as the typed texts, after the check above. An empty field stays empty.
        filter.amountFrom = eSumaOd->text();
        filter.amountTo = eSumaDo->text();
        // The first checked of paid, unpaid and overpaid wins. With "Všetky" checked, or none
        // checked, the filter is All.
        filter.payment = rbUhradene->isChecked()     ? db::PaymentStateFilter::Paid
                         : rbNeuhradene->isChecked() ? db::PaymentStateFilter::Unpaid
                         : rbPreuhradene->isChecked() ? db::PaymentStateFilter::Overpaid
                                                      : db::PaymentStateFilter::All;
    }
    return filter;
}

void TfTabulky::bitGrafClick()
{
    Chart1->clear();
    showOverview();
}

void TfTabulky::bitTabulkaClick() { showOverview(); }

void TfTabulky::showOverview()
{
    const OverviewTab tab = activeTab();
    const db::OverviewFilter filter = filterOf(tab);
    const db::ChartKind kind = sbGrafyPie->isChecked() ? db::ChartKind::Pie : db::ChartKind::Bar;
    // Index 1 of cbGrafyPodla means count and any other index means sum. On the bills tab the
    // index picks the grouping 0 to 2 instead, and an out-of-range index (−1 when empty) is read
    // as 0.
    const db::ChartMeasure measure = cbGrafyPodla->currentIndex() == 1 ? db::ChartMeasure::Count : db::ChartMeasure::Sum;
    QString sql;
    switch (tab) {
    case OverviewTab::Bills: {
        const int g = cbGrafyPodla->currentIndex();
        sql = db::BuildBillsTableQuery(filter, m_chartMode, db::ChartGrouping(g >= 0 && g <= 2 ? g : 0));
        // The grid is set to the tab's columns even in chart mode, before the early return that
        // hands the drawn chart to Chart1.
        SetupBillsTableGrid(*sgTabulky);
        if (m_chartMode)
            return Chart1->setChart(db::DrawBillsChart(sql, kind));
        FillBillsTableGrid(*sgTabulky, sql);
        break;
    }
    case OverviewTab::Customers:
        sql = db::BuildCustomersTableQuery(filter);
        SetupCustomersTableGrid(*sgTabulky);
        if (m_chartMode)
            return Chart1->setChart(db::DrawCustomersChart(sql, kind, measure));
        FillCustomersTableGrid(*sgTabulky, sql);
        break;
    case OverviewTab::Categories:
    case OverviewTab::Items:
        sql = tab == OverviewTab::Items ? db::BuildItemsTableQuery(filter) : db::BuildCategoriesTableQuery(filter);
        tab == OverviewTab::Items ? SetupItemsTableGrid(*sgTabulky) : SetupCategoriesTableGrid(*sgTabulky);
        if (m_chartMode)
            return Chart1->setChart(db::DrawSummaryChart(sql, kind, measure));
        FillSummaryTableGrid(*sgTabulky, sql);
        break;
    }
    // The free-advance answers belong to the rows just replaced, so the cache is dropped after
    // each table fill. The chart paths return before this point.
    m_freeAdvance.clear();
    formatAmounts(tab);
    // Row 1 is the first data row below the header.
    sgTabulky->setCurrentRowIndex(1);
    sgTabulky->setFocus();
}

void TfTabulky::formatAmounts(OverviewTab tab)
{
    // Data rows run from 1 to rowCount−2. With rowCount 5, rows 1, 2 and 3 are formatted, and
    // header row 0 and the last row stay as filled.
    const int last = sgTabulky->columnCount() - 1;
    for (int row = 1; row <= sgTabulky->rowCount() - 2; ++row) {
        // A cell that does not parse shows as zero money, so one bad cell does not stop the
        // formatting.
        const auto money = [this, row](int col) {
            try {
                return services::FormatMoney(services::ParseNumber(sgTabulky->cell(col, row)));
            } catch (const Error &) {
                return services::FormatMoney(0);
            }
        };
        if (tab != OverviewTab::Bills) {
            // On the other tabs, column 2 becomes the money text, a space and the last column's
            // text. For example, 1234.5 and a last cell "X" give FormatMoney(1234.5) + " X".
            sgTabulky->setCell(2, row, money(2) + QLatin1Char(' ') + sgTabulky->cell(last, row));
            continue;
        }
        sgTabulky->setCell(6, row, money(6) + QLatin1Char(' ') + sgTabulky->cell(8, row));
        // Column 5 shows UI text 225 when column 10 holds anything but "0"; otherwise it shows
        // money from column 5 plus column 9. billCellLook tests for that text to skip colouring.
        sgTabulky->setCell(5, row, sgTabulky->cell(10, row) != QLatin1String("0")
                                       ? services::MessageText(225)
                                       : money(5) + QLatin1Char(' ') + sgTabulky->cell(9, row));
    }
}

void TfTabulky::refillItems(QComboBox &items, const QComboBox &categories)
{
    QStringList list;
    // Index 0, or −1 when nothing is selected, lists all items. Any other entry looks up the
    // category id by its shown name.
    if (categories.currentIndex() <= 0)
        db::FillItemNameListAll(list, QString(), true);
    else
        db::FillItemNameListAll(list, db::GetCategoryId(categories.currentText()), true);
    list.prepend(services::MessageText(231));
    // The refill keeps the current text where it can, with index 0 as the fallback, and then sizes
    // the drop-down.
    services::RefillComboKeepingText(items, list, 0);
    services::SetComboDropDownWidth(items);
}

bool TfTabulky::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a combo is the focus coming from another control or the
    // window's code; its own list closing hands the focus back, and a
    // refill then would drop the entry just picked.
    if (event->type() == QEvent::FocusIn && platform::IsOwnFocusMove(*static_cast<QWidget *>(watched), *event)) {
        // The cast holds because connectHandlers installed this filter only on combos.
        auto *c = static_cast<QComboBox *>(watched);
        if (c == m_tabs[0].item)
            RunGuarded([this] { cbPolozkyfEnter(); });
        else if (c == m_tabs[1].item)
            RunGuarded([this] { cbPolozkyoEnter(); });
        else
            services::SetComboDropDownWidth(*c);
    }
    // The event is never consumed, so the combo still receives its focus.
    return QWidget::eventFilter(watched, event);
}

void TfTabulky::cbPolozkyfEnter() { refillItems(*m_tabs[0].item, *m_tabs[0].category); }
void TfTabulky::cbPolozkyoEnter() { refillItems(*m_tabs[1].item, *m_tabs[1].category); }

void TfTabulky::btnBackClick()
{
    platform::MdiHost::closeFrameOf(*this);
}

void TfTabulky::closeEvent(QCloseEvent *event)
{
    // The base handler runs first. The main window is told only when one was given.
    QWidget::closeEvent(event);
    if (!m_main)
        return;
    m_main->WorkingWindowClosing(*this);
}

} // namespace bralvo::app
