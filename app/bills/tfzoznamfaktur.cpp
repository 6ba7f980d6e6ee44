// The bill list window.
#include "app/bills/tfzoznamfaktur.h"

#include "app/shell/appstate.h"
#include "app/bills/billlinecells.h"
#include "app/fields/datefields.h"
#include "app/printing/billprinting.h"
#include "app/shell/guardedcall.h"
#include "app/bills/tffaktura.h"
#include "app/shell/tfmain.h"
#include "db/billgrids.h"
#include "db/billnumbering.h"
#include "db/billstate.h"
#include "db/company.h"
#include "db/compactrows.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/payments.h"
#include "db/retiring.h"
#include "db/rights.h"
#include "db/rulesquery.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/widgets/allupbuttongroup.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/mdihost.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "services/dates.h"
#include "services/gridhelpers.h"
#include "services/languagefiles.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace bralvo::app {

using platform::named;

namespace {

// Red and blue colour an amount left to pay by its sign; white and the light variants replace them
// on a selected row; kFreeAdvance is the background of an advance bill no bill uses.
const QColor kRed(0xFF, 0x00, 0x00), kBlue(0x00, 0x00, 0xFF), kWhite(0xFF, 0xFF, 0xFF);
const QColor kLightBlue(0xCE, 0xCE, 0xFF), kLightRed(0xFF, 0xAA, 0xAA), kFreeAdvance(0xFF, 0xEA, 0xEA);

template <typename T>
T *place(T *widget, const char *name, const QRect &geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

// Buttons placed in a layout pass an empty geometry, so the layout decides their size and
// position.
QPushButton *boldButton(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    auto *push = place(new QPushButton(QString::fromUtf8(text), parent), name, geometry);
    QFont bold = push->font();
    bold.setBold(true);
    push->setFont(bold);
    return push;
}

// UI text 214 (215 for an advance bill) with the bill's number, and for a
// bill with payments UI text 672 naming how many go with it and their sum.
QString deleteQuestion(const QString &number, const QString &billId, bool advance)
{
    // The bill's number fills the placeholder of text 214, or of text 215 when the list shows
    // advance bills.
    QString question = services::FillPlaceholders(services::MessageText(advance ? 215 : 214), {number});
    const db::BillPaymentsSummary payments = db::PaymentsOfBill(billId);
    // Bills without payments get the bare question; otherwise the count and the home-currency sum
    // with its symbol are added on a new line.
    if (payments.count > 0)
        question += QLatin1Char('\n') + services::FillPlaceholders(services::MessageText(672),
                                                                   {QString::number(payments.count),
                                                                    services::FormatMoney(payments.homeSum)
                                                                        + QLatin1Char(' ') + payments.homeSymbol});
    return question;
}

} // namespace

// Month 0 means the whole year, 1 to 12 that month from day 1 to its last day; month 2 of a leap
// year thus ends on day 29. Years outside 1900 to 2200 or months outside 0 to 12 give no period,
// and callers then leave the dates alone.
std::optional<std::pair<QDate, QDate>> BillListPeriod(int year, int month)
{
    if (year < 1900 || year > 2200 || month < 0 || month > 12)
        return std::nullopt;
    if (month == 0)
        return std::make_pair(QDate(year, 1, 1), QDate(year, 12, 31));
    const QDate first(year, month, 1);
    return std::make_pair(first, QDate(year, month, first.daysInMonth()));
}

// Keeps month and day but clamps the day to the month's length in the target year: 29 February
// moved into a non-leap year becomes 28 February.
QDate MoveIntoYear(const QDate &date, int year)
{
    const QDate first(year, date.month(), 1);
    return QDate(year, date.month(), std::min(date.day(), first.daysInMonth()));
}

void SetupBillListGrid(platform::StringGrid &grid)
{
    // Thirteen columns: the first eight are captioned by UI texts 197 to 204, the last five carry
    // keys and width -1; column 8 holds the bill currency, 9 the home currency, 10 the paid flag
    // and 12 the id that rowBillId reads from the last column.
    services::SetupGridColumns(grid,
                               {{197, ""}, {198, ""}, {199, ""}, {200, ""}, {201, ""}, {202, ""}, {203, ""}, {204, ""},
                                {-1, "mena_faktury"}, {-1, "domaca_mena"}, {-1, "uhradena"}, {-1, "celkom_v_domacej"},
                                {-1, "id"}},
                               QStringLiteral("80;80;70;165;200;115;115;155;-1;-1;-1;-1;-1"));
    // Column 2 holds the issue date, which rowYear parses as dd.MM.yyyy.
    services::FitDateColumn(grid, 2);
}

void FillBillListGrid(platform::StringGrid &grid, const QString &sql)
{
    // Row 0 is the header; row 1 is cleared so an empty result still shows one blank row.
    grid.setRowCount(2);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(c, 1, QString());
    // A year may hold a million bills: the rows stay compact and the
    // grid reads its cells from them.
    std::unique_ptr<db::CompactRows> rows = db::LoadBillListRows(sql, grid.columnCount());
    const int count = rows ? rows->rowCount() : 0;
    if (count > 0)
        grid.adoptRows(1, std::move(rows), count + 2);
}

void FormatBillListAmounts(platform::StringGrid &grid)
{
    // Formatted as the cells are read: a long list keeps its amounts as
    // numbers rather than a money text per bill.
    const platform::StringGrid::BulkUpdate bulk(grid);
    // The last bill row; the header and the trailing row are never formatted.
    const int last = grid.rowCount() - 2;
    // Column 6, the total, gets the money text followed by the bill currency from column 8.
    grid.formatRows(6, 1, last, [&grid](int row, const QString &total) {
        return services::FormatMoney(CellTextNumber(total)) + QLatin1Char(' ') + grid.cell(8, row);
    });
    // Column 5 shows text 225 once column 10 holds anything but "0"; otherwise it shows the amount
    // left in the home currency of column 9, and BillListCellStyle recognises a paid bill by that
    // same text.
    grid.formatRows(5, 1, last, [&grid, paid = services::MessageText(225)](int row, const QString &left) {
        return grid.cell(10, row) != QLatin1String("0")
                   ? paid
                   : services::FormatMoney(CellTextNumber(left)) + QLatin1Char(' ') + grid.cell(9, row);
    });
}

BillListCellLook BillListCellStyle(int col, const QString &text, bool selected, bool freeAdvance)
{
    BillListCellLook look;
    // An amount left above zero is red, zero or below is blue; a paid bill's text 225 keeps the
    // default look.
    if (col == 5 && text != services::MessageText(225)) {
        look.bold = true;
        look.font = CellTextNumber(text) > 0 ? kRed : kBlue;
    }
    if (col == 6)
        look.bold = true;
    if (selected)
        look.font = !look.font.isValid() ? kWhite : look.font == kBlue ? kLightBlue : kLightRed;
    if (freeAdvance && !selected)
        look.background = kFreeAdvance;
    // A selected unused advance bill shows bold light red in every column, overriding the colours
    // chosen above.
    if (freeAdvance && selected) {
        look.font = kLightRed;
        look.bold = true;
    }
    return look;
}

TfZoznamFaktur *TfZoznamFaktur::OpenInMdi(TfMain &main, TfFaktura &editor, PaymentsOpener payments)
{
    auto *window = new TfZoznamFaktur(main, editor, std::move(payments));
    // After openMaximized the window's parent is its MDI frame; changing the frame's flags hides
    // it, so it must be shown maximized again.
    platform::MdiHost(*main.mdiArea()).openMaximized(window);
    if (QWidget *frame = window->parentWidget()) {
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
        frame->showMaximized();
    }
    services::LocalizeForm(window);
    // Set after LocalizeForm, so text 169 is the title the window keeps.
    window->setWindowTitle(services::MessageText(169));
    // The button says what switching the list type makes it say.
    window->showNewBillCaption();
    // fillFilters must run first: sbJanuarClick reads the year and the month button it sets, and
    // with all months down it fills the whole year's dates before the list is built.
    window->fillFilters();
    window->sbJanuarClick();
    window->bitClearZoznamClick();
    return window;
}

TfZoznamFaktur::TfZoznamFaktur(TfMain &main, TfFaktura &editor, PaymentsOpener payments)
    : m_main(main), m_editor(editor), m_payments(std::move(payments))
{
    setObjectName(QStringLiteral("fZoznamFaktur"));
    // Closing deletes the window, so the pointer OpenInMdi returned does not outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(1000, 600);
    pnlMain = named(new QWidget(this), "pnlMain");
    pnlMain->resize(1000, 640);
    buildFilters();
    buildGridAndButtons();
    connectHandlers();
    m_keys = new platform::KeyPreview(this);
    m_keys->setEscapeHandler([this] { btnBackClick(); });
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_faktur")); });
    // Only these three widgets report to eventFilter: the grid for Delete and Enter, the combos
    // for focus.
    sgFaktury->installEventFilter(this);
    cbVystavil->installEventFilter(this);
    cbOdberatelovi->installEventFilter(this);
}

void TfZoznamFaktur::buildFilters()
{
    // The filters take the top 170 pixels of the 640 pixel panel, and the grid panel the remaining
    // 470 from y 170.
    auto *pTop = place(new QWidget(pnlMain), "pTop", {0, 0, 1000, 170});
    pgTriedenie = place(new QTabWidget(pTop), "pgTriedenie", {4, 4, 992, 162});
    auto *page = named(new QWidget, "TabSheet1");
    pgTriedenie->addTab(page, QString::fromUtf8("Triedenie zobrazenia"));
    auto *type = place(new QGroupBox(QString::fromUtf8("Typ"), page), "GroupBox1", {4, 4, 234, 120});
    rbZoznamFaktur = place(new QRadioButton(QString::fromUtf8("Zobraziť zoznam faktúr"), type), "rbZoznamFaktur",
                           {8, 24, 222, 20});
    rbZoznamZalohovychFaktur = place(new QRadioButton(QString::fromUtf8("Zobraziť zoznam zálohových faktúr"), type),
                                     "rbZoznamZalohovychFaktur", {8, 52, 222, 20});
    rbZoznamFaktur->setChecked(true);
    buildPeriod(place(new QGroupBox(QString::fromUtf8("Obdobie"), page), "GroupBox2", {242, 4, 436, 120}));
    auto *payment = place(new QGroupBox(QString::fromUtf8("Úhrada"), page), "GroupBox3", {684, 4, 110, 120});
    rbVsetky = place(new QRadioButton(QString::fromUtf8("Všetky"), payment), "rbVsetky", {8, 20, 96, 20});
    rbNeuhradene = place(new QRadioButton(QString::fromUtf8("Neuhradené"), payment), "rbNeuhradene", {8, 44, 96, 20});
    rbPreuhradene = place(new QRadioButton(QString::fromUtf8("Preuhradené"), payment), "rbPreuhradene", {8, 68, 96, 20});
    rbUhradene = place(new QRadioButton(QString::fromUtf8("Uhradené"), payment), "rbUhradene", {8, 92, 96, 20});
    rbVsetky->setChecked(true);
    auto *people = place(new QGroupBox(QString::fromUtf8("Užívatelia a odberatelia"), page), "GroupBox4",
                         {800, 4, 188, 120});
    auto *issuer = new QLabel(QStringLiteral("Vystavil"), people);
    issuer->setGeometry(8, 18, 172, 16);
    cbVystavil = place(new QComboBox(people), "cbVystavil", {8, 34, 172, 23});
    cbVystavil->setMaxVisibleItems(30);
    auto *customer = new QLabel(QString::fromUtf8("Odberateľovi"), people);
    customer->setGeometry(8, 62, 172, 16);
    cbOdberatelovi = place(new QComboBox(people), "cbOdberatelovi", {8, 78, 172, 23});
    cbOdberatelovi->setMaxVisibleItems(20);
}

void TfZoznamFaktur::buildPeriod(QGroupBox *group)
{
    static const struct {
        const char *name, *caption;
    } months[] = {{"sbJanuar", "január"}, {"sbFebruar", "február"}, {"sbMarec", "marec"}, {"sbApril", "apríl"},
                  {"sbMaj", "máj"}, {"sbJun", "jún"}, {"sbJul", "júl"}, {"sbAugust", "august"},
                  {"sbSeptember", "september"}, {"sbOktober", "október"}, {"sbNovember", "november"},
                  {"sbDecember", "december"}, {"sbVsetkyMesiace", "všetky mesiace"}};
    m_months = new platform::AllUpButtonGroup(this);
    // Twelve months in two rows of six, 70 pixels apart and 26 pixels between rows; month index 7
    // sits at x 8 + 1 * 70 = 78, y 20 + 1 * 26 = 46. The thirteenth, all months, spans two columns
    // on a third row.
    for (int i = 0; i < 13; ++i) {
        const QRect geometry = i < 12 ? QRect(8 + (i % 6) * 70, 20 + (i / 6) * 26, 68, 24) : QRect(8, 74, 138, 24);
        auto *button = place(new QToolButton(group), months[i].name, geometry);
        button->setText(QString::fromUtf8(months[i].caption));
        m_months->addButton(button);
        m_monthButtons << button;
    }
    // Same order as the months table, so each field gets the button built for its month; monthDown
    // turns an index into a month by this order.
    QToolButton **fields[] = {&sbJanuar, &sbFebruar, &sbMarec, &sbApril, &sbMaj, &sbJun, &sbJul,
                              &sbAugust, &sbSeptember, &sbOktober, &sbNovember, &sbDecember, &sbVsetkyMesiace};
    for (int i = 0; i < 13; ++i)
        *fields[i] = m_monthButtons[i];
    sbVsetkyMesiace->setChecked(true);
    eRok = place(new QSpinBox(group), "eRok", {152, 74, 70, 24});
    // The same bounds BillListPeriod accepts, so any year in the spin box gives a period.
    eRok->setRange(1900, 2200);
    eDatumOD = place(NewDateField(group, QStringLiteral("eDatumOD")), "eDatumOD", {228, 74, 92, 24});
    eDatumDO = place(NewDateField(group, QStringLiteral("eDatumDO")), "eDatumDO", {228, 96, 92, 22});
    bitOK = place(new QPushButton(QStringLiteral("ok"), group), "bitOK", {326, 74, 58, 24});
}

void TfZoznamFaktur::buildGridAndButtons()
{
    auto *pBottom = place(new QWidget(pnlMain), "pBottom", {0, 170, 1000, 470});
    sgFaktury = place(new platform::StringGrid(pBottom), "sgFaktury", {4, 4, 992, 420});
    sgFaktury->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFaktury->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFaktury->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFaktury->verticalHeader()->setDefaultSectionSize(17);
    // paintCell draws the bill rows and returns false for the header and the trailing row.
    sgFaktury->setCellPainter([this](QPainter &painter, const QRect &rect, int col, int row, bool selected) {
        return paintCell(painter, rect, col, row, selected);
    });
    // The row is laid out by the captions' widths: the new-bill button
    // reads longer for advance bills, and a language file may lengthen any.
    auto *row = place(new QWidget(pBottom), "pButtons", {4, 430, 992, 32});
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    bitPridatFakturu = boldButton(row, "bitPridatFakturu", "Vystaviť novú faktúru (F5)", {});
    bitZmazatFakturu = boldButton(row, "bitZmazatFakturu", "Zmazať označenú (DEL)", {});
    bitUhradyFaktury = boldButton(row, "bitUhradyFaktury", "Úhrady k faktúre (F4)", {});
    bitTlacitZoznamFaktur = boldButton(row, "bitTlacitZoznamFaktur", "Vytlačiť zoznam (F11)", {});
    btnBack = boldButton(row, "btnBack", "Späť (ESC)", {});
    for (QPushButton *push : {bitPridatFakturu, bitZmazatFakturu, bitUhradyFaktury, bitTlacitZoznamFaktur, btnBack}) {
        push->setMinimumSize(150, 32);
        buttons->addWidget(push);
        // The stretch after the print button pushes the back button to the right edge.
        if (push == bitTlacitZoznamFaktur)
            buttons->addStretch(1);
    }
    bitClearZoznam = place(new QPushButton(QString::fromUtf8("Vyčistiť"), pBottom), "bitClearZoznam", {0, 0, 10, 10});
    bitClearZoznam->hide();
    // Without an opener the payments button is disabled; the F4 shortcut still reaches
    // bitUhradyFakturyClick, which returns on an empty m_payments.
    bitUhradyFaktury->setEnabled(bool(m_payments));
}

void TfZoznamFaktur::connectHandlers()
{
    // QAbstractButton rather than QPushButton, so the month tool buttons use it too; each handler
    // runs inside RunGuarded, while the back button below is connected directly.
    const auto on = [this](QAbstractButton *push, void (TfZoznamFaktur::*handler)()) {
        connect(push, &QAbstractButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(bitClearZoznam, &TfZoznamFaktur::bitClearZoznamClick);
    on(bitOK, &TfZoznamFaktur::bitOKClick);
    on(bitPridatFakturu, &TfZoznamFaktur::bitPridatFakturuClick);
    on(bitZmazatFakturu, &TfZoznamFaktur::bitZmazatFakturuClick);
    on(bitUhradyFaktury, &TfZoznamFaktur::bitUhradyFakturyClick);
    on(bitTlacitZoznamFaktur, &TfZoznamFaktur::bitTlacitZoznamFakturClick);
    connect(btnBack, &QPushButton::clicked, this, &TfZoznamFaktur::btnBackClick);
    // Every month button runs sbJanuarClick, which finds out which button is down through
    // monthDown.
    for (QToolButton *month : m_monthButtons)
        on(month, &TfZoznamFaktur::sbJanuarClick);
    for (QRadioButton *radio : {rbVsetky, rbNeuhradene, rbPreuhradene, rbUhradene})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling)
                RunGuarded([this] { bitClearZoznamClick(); });
        });
    for (QRadioButton *radio : {rbZoznamFaktur, rbZoznamZalohovychFaktur})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling)
                RunGuarded([this] { rbZoznamFakturClick(); });
        });
    // While m_filling is set, as bitOKClick does, a new year does not replace the typed dates with
    // a month's period.
    connect(eRok, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            RunGuarded([this] { sbJanuarClick(); });
    });
    for (QComboBox *combo : {cbVystavil, cbOdberatelovi}) {
        connect(combo, &QComboBox::activated, this, [this] { RunGuarded([this] { bitClearZoznamClick(); }); });
    }
    connect(sgFaktury, &platform::StringGrid::cellDoubleClicked, this, [this] { RunGuarded([this] { sgFakturyDblClick(); }); });
    const auto key = [this](QKeyCombination keys, void (TfZoznamFaktur::*handler)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        // The shortcut fires only while focus is inside this window, so other MDI windows keep
        // their own F-keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    key(QKeyCombination(Qt::Key_F5), &TfZoznamFaktur::bitPridatFakturuClick);
    key(QKeyCombination(Qt::Key_F4), &TfZoznamFaktur::bitUhradyFakturyClick);
    key(QKeyCombination(Qt::Key_F11), &TfZoznamFaktur::bitTlacitZoznamFakturClick);
}

bool TfZoznamFaktur::eventFilter(QObject *watched, QEvent *event)
{
    // cbVystavilEnter: the list as wide as its longest name.
    if ((watched == cbVystavil || watched == cbOdberatelovi) && event->type() == QEvent::FocusIn)
        services::SetComboDropDownWidth(*static_cast<QComboBox *>(watched));
    // Delete and Enter are consumed here, so the grid does not handle them as well.
    if (watched == sgFaktury && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            RunGuarded([this] { bitZmazatFakturuClick(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { sgFakturyDblClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfZoznamFaktur::rbZoznamFakturClick()
{
    const bool advance = rbZoznamZalohovychFaktur->isChecked();
    // The list type goes into db::BillIsAdvance before the list is rebuilt.
    db::BillIsAdvance = advance;
    bitClearZoznamClick();
    showNewBillCaption();
}

void TfZoznamFaktur::showNewBillCaption()
{
    const bool advance = rbZoznamZalohovychFaktur->isChecked();
    bitPridatFakturu->setText(services::MessageText(advance ? 212 : 211) + QStringLiteral(" (F5)"));
}

void TfZoznamFaktur::btnBackClick()
{
    platform::MdiHost::closeFrameOf(*this);
}

void TfZoznamFaktur::fillFilters()
{
    // Held through every change below so radio and spin box signals trigger no refresh; the caller
    // refreshes once afterwards.
    m_filling = true;
    QStringList names;
    db::FillCustomerKeyListAll(names, true);
    cbOdberatelovi->clear();
    // Index 0 is text 224, ahead of the names; filter() passes both index and text of the choice.
    cbOdberatelovi->addItems(QStringList{services::MessageText(224)} + names);
    cbOdberatelovi->setCurrentIndex(0);
    db::FillUserNameListAll(names, true);
    cbVystavil->clear();
    cbVystavil->addItems(QStringList{services::MessageText(224)} + names);
    cbVystavil->setCurrentIndex(0);
    rbZoznamFaktur->setChecked(true);
    db::BillIsAdvance = false;
    sbVsetkyMesiace->setChecked(true);
    eRok->setValue(services::CurrentYearString().toInt());
    rbVsetky->setChecked(true);
    m_filling = false;
}

// --- listing

QString TfZoznamFaktur::yearText() const
{
    return QString::number(eRok->value());
}

QString TfZoznamFaktur::rowYear(int row) const
{
    const QDate issued = QDate::fromString(sgFaktury->cell(2, row), QStringLiteral("dd.MM.yyyy"));
    // A row whose date cell does not parse, such as the blank row, falls back to the year in the
    // spin box.
    return issued.isValid() ? services::YearText(issued) : yearText();
}

QString TfZoznamFaktur::rowBillId(int row) const
{
    return sgFaktury->cell(sgFaktury->columnCount() - 1, row);
}

int TfZoznamFaktur::monthDown() const
{
    const QAbstractButton *down = m_months->checkedButton();
    const int index = m_monthButtons.indexOf(static_cast<QToolButton *>(const_cast<QAbstractButton *>(down)));
    // No button down gives -1, as after bitOKClick; the all-months button, index 12, gives 0, and
    // index 0 gives month 1.
    return index < 0 ? -1 : index == 12 ? 0 : index + 1;
}

db::OverviewFilter TfZoznamFaktur::filter() const
{
    db::OverviewFilter f;
    f.ordinaryBills = rbZoznamFaktur->isChecked();
    f.from = eDatumOD->date();
    f.to = eDatumDO->date();
    f.payment = rbUhradene->isChecked()     ? db::PaymentStateFilter::Paid
                : rbNeuhradene->isChecked() ? db::PaymentStateFilter::Unpaid
                : rbPreuhradene->isChecked() ? db::PaymentStateFilter::Overpaid
                                             : db::PaymentStateFilter::All;
    f.issuer = {cbVystavil->currentIndex(), cbVystavil->currentText()};
    f.customer = {cbOdberatelovi->currentIndex(), cbOdberatelovi->currentText()};
    return f;
}

void TfZoznamFaktur::bitClearZoznamClick()
{
    // A full refresh in a fixed order: query from the filters, columns, rows, money texts, then
    // the unused advance bills, whose rows the painter looks up.
    m_billListSql = db::BuildBillListQuery(filter());
    SetupBillListGrid(*sgFaktury);
    FillBillListGrid(*sgFaktury, m_billListSql);
    FormatBillListAmounts(*sgFaktury);
    markFreeAdvanceBills();
    // The last bill row becomes current, or row 1 when the list is empty.
    sgFaktury->setCurrentRowIndex(sgFaktury->rowCount() > 2 ? sgFaktury->rowCount() - 2 : 1);
    sgFaktury->setFocus();
    // Before the first show, scrolling is left to showEvent.
    if (isVisible())
        sgFaktury->scrollToBottom();
}

// Once per refresh, never per painted cell.
void TfZoznamFaktur::markFreeAdvanceBills()
{
    // Cleared on every refresh, since the rows may now hold other bills; outside the advance list
    // the set stays empty.
    m_freeAdvanceRows.clear();
    if (!rbZoznamZalohovychFaktur->isChecked())
        return;
    // One lookup per advance bill: each row whose id no bill uses goes into the set.
    for (int row = 1; row <= sgFaktury->rowCount() - 2; ++row)
        if (!db::IsAdvanceBillIdUsed(rowBillId(row)))
            m_freeAdvanceRows.insert(row);
}

bool TfZoznamFaktur::paintCell(QPainter &painter, const QRect &rect, int col, int row, bool selected)
{
    // The header and the trailing row are left to the grid's own drawing.
    if (row < 1 || row > sgFaktury->rowCount() - 2)
        return false;
    const BillListCellLook look = BillListCellStyle(col, sgFaktury->cell(col, row), selected,
                                                    m_freeAdvanceRows.contains(row));
    painter.setBrush(look.background.isValid() ? QBrush(look.background)
                     : selected                ? sgFaktury->palette().highlight()
                                               : sgFaktury->palette().base());
    painter.setPen(Qt::NoPen);
    // The date column is centred and the two amount columns right-aligned; all others are
    // left-aligned.
    const int alignment = col == 2 ? services::AlignCenter : (col == 5 || col == 6) ? services::AlignRight
                                                                                     : services::AlignLeft;
    const QColor font = look.font.isValid() ? look.font : sgFaktury->palette().text().color();
    services::DrawGridCell(painter, *sgFaktury, row, col, look.bold ? QFont::Bold : QFont::Normal, false, 2,
                           alignment, font, sgFaktury->font().pointSize(), sgFaktury->font().family(), rect);
    return true;
}

void TfZoznamFaktur::sbJanuarClick()
{
    const int month = monthDown();
    // With no month button down the typed dates stand and no refresh happens.
    if (month < 0)
        return;
    const auto period = BillListPeriod(eRok->value(), month);
    if (!period)
        return;
    eDatumOD->setDate(period->first);
    eDatumDO->setDate(period->second);
    bitClearZoznamClick();
}

void TfZoznamFaktur::bitOKClick()
{
    // Unchecking every month makes monthDown return -1, so a later year change keeps these dates.
    for (QToolButton *month : m_monthButtons)
        month->setChecked(false);
    m_filling = true;
    // The year follows the from date without a refresh, which m_filling suppresses.
    eRok->setValue(eDatumOD->date().year());
    m_filling = false;
    // The to date keeps its month and day but moves into the from date's year, so the listed
    // period stays within one year.
    eDatumDO->setDate(MoveIntoYear(eDatumDO->date(), eDatumOD->date().year()));
    bitClearZoznamClick();
}

void TfZoznamFaktur::refreshAndSelect(const QString &number, const QString &billId)
{
    bitClearZoznamClick();
    // Matches by id, or by number when no id is given; the loop does not stop, so the last
    // matching row becomes current.
    for (int row = 1; row <= sgFaktury->rowCount() - 2; ++row)
        if (billId.isEmpty() ? sgFaktury->cell(0, row) == number : rowBillId(row) == billId)
            sgFaktury->setCurrentRowIndex(row);
}

// --- bills

void TfZoznamFaktur::bitPridatFakturuClick()
{
    m_editor.PrepareNewBill(rbZoznamZalohovychFaktur->isChecked(), yearText());
    openEditor();
}

void TfZoznamFaktur::openEditor()
{
    m_editor.resize(1024, 768);
    const QRect frame = m_main.frameGeometry();
    // Centred on the main window: a frame 1280 wide at left 0 puts the editor's left edge at (1280
    // - 1024) / 2 = 128.
    m_editor.move(frame.left() + (frame.width() - 1024) / 2, frame.top() + (frame.height() - 768) / 2);
    m_editor.ShowBill();
}

// The row's own bill, by its id: an old book may hold two live bills of
// one number, and a bill saved since the listing has a new id.
bool TfZoznamFaktur::rowBillStillStored(int row, bool advance)
{
    if (db::LiveBillIdExists(rowBillId(row), advance))
        return true;
    // A missing bill reports text 205 with the row's number, then the list is rebuilt from the
    // database.
    services::ShowMessageBox(services::FillPlaceholders(services::MessageText(205), {sgFaktury->cell(0, row)}), services::kMbError);
    bitClearZoznamClick();
    return false;
}

void TfZoznamFaktur::sgFakturyDblClick()
{
    const bool advance = rbZoznamZalohovychFaktur->isChecked();
    const int row = sgFaktury->currentRowIndex();
    // The blank row has an empty number and opens nothing.
    if (sgFaktury->cell(0, row).isEmpty() || !rowBillStillStored(row, advance))
        return;
    // The editor opens only when it could prepare the stored bill.
    if (m_editor.PrepareStoredBillById(rowBillId(row), rowYear(row), advance))
        openEditor();
}

void TfZoznamFaktur::bitZmazatFakturuClick()
{
    const int row = sgFaktury->currentRowIndex();
    const QString number = sgFaktury->cell(0, row);
    if (row < 1 || number.isEmpty())
        return;
    // Rights are checked only when an admin user exists, and before the question is asked.
    if (db::AdminUserExists() && !db::CanDeleteBills(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(280), services::kMbWarning);
        return;
    }
    const bool advance = rbZoznamZalohovychFaktur->isChecked();
    // The row's own bill: an old book may hold two live bills of a number.
    const QString billId = rowBillId(row);
    if (billId.isEmpty())
        return;
    if (services::ShowMessageBox(deleteQuestion(number, billId, advance), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    // An advance bill deducted in a bill is not deleted; text 217 names what FindBillUsingAdvance
    // found.
    if (advance) {
        const std::optional<QString> user = db::FindBillUsingAdvance(billId);
        if (user) {
            services::ShowMessageBox(services::FillPlaceholders(services::MessageText(217), {*user}), services::kMbWarning);
            return;
        }
    }
    db::DeleteBillById(billId, advance);
    bitClearZoznamClick();
    // After the refresh the selection is moved from the deleted bill's old row by StepGridRow.
    services::StepGridRow(*sgFaktury, row, 1);
}

void TfZoznamFaktur::bitUhradyFakturyClick()
{
    const int row = sgFaktury->currentRowIndex();
    const QString number = sgFaktury->cell(0, row);
    const QString id = rowBillId(row);
    if (!m_payments || number.isEmpty() || id.isEmpty())
        return;
    if (!rowBillStillStored(row, rbZoznamZalohovychFaktur->isChecked()))
        return;
    // The opener gets the bill's id and number; the list is rebuilt afterwards, since payments
    // change the amount left.
    m_payments(id, number);
    bitClearZoznamClick();
    // The old row index is kept but clamped to the rebuilt grid's rows.
    sgFaktury->setCurrentRowIndex(std::min(row, sgFaktury->rowCount() - 1));
}

// --- printing

ListReportData TfZoznamFaktur::listReportData() const
{
    ListReportData d;
    d.advanceBills = rbZoznamZalohovychFaktur->isChecked();
    d.payment = filter().payment;
    // "rok" names the year only while the list covers that whole year: a
    // period typed without "ok" may reach into another year.
    const auto year = BillListPeriod(eRok->value(), 0);
    // Whole period only with all months down and the dates still spanning exactly the spin box's
    // year.
    d.wholePeriod = sbVsetkyMesiace->isChecked() && year && eDatumOD->date() == year->first
                    && eDatumDO->date() == year->second;
    d.year = yearText();
    d.from = eDatumOD->date();
    d.to = eDatumDO->date();
    d.issuer = cbVystavil->currentText();
    d.customer = cbOdberatelovi->currentText();
    // Reads the live grid on demand, so the report data works only while this window and its grid
    // exist.
    d.cell = [grid = sgFaktury](int col, int row) { return grid->cell(col, row); };
    d.rowCount = sgFaktury->rowCount();
    // The company texts come from the first existing firm row; with none, company stays default.
    const auto firms = db::rules::connection().GetTable(QStringLiteral("SELECT * FROM firma WHERE existuje = 1"));
    if (firms->MoveFirst())
        d.company = FirstRowTexts(*firms);
    d.homeSymbol = HomeCurrencySymbol;
    return d;
}

void TfZoznamFaktur::bitTlacitZoznamFakturClick()
{
    // Rebuilt first, so the printout matches the current filters.
    bitClearZoznamClick();
    // Several firms are reported once per print, not once per value.
    if (billPrinter())
        db::WarnIfSeveralCompanies();
    BillListPrintout printout;
    // The bill rows only, without the header and the trailing row.
    printout.recordCount = sgFaktury->rowCount() - 2;
    printout.data = listReportData();
    PrintBillList(printout);
}

// --- window

void TfZoznamFaktur::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panels keep their fixed sizes and are recentred after each resize.
    services::CenterPanels(*this);
}

void TfZoznamFaktur::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid scrolls to the newest bills only when m_opening reports this show as the opening
    // one.
    if (m_opening.opens(*event))
        sgFaktury->scrollToBottom();
}

void TfZoznamFaktur::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Updates on the main window are off while it handles this window's closing, and back on once
    // it is done.
    m_main.setUpdatesEnabled(false);
    m_main.WorkingWindowClosing(*this);
    m_main.setUpdatesEnabled(true);
}

} // namespace bralvo::app
