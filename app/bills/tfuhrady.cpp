// The payments window: layout, payments, paid flag, rates and receipts.
#include "app/bills/tfuhrady.h"

#include "app/shell/appstate.h"
#include "app/bills/billlines.h"
#include "app/printing/billprintvalues.h"
#include "app/printing/listrefusals.h"
#include "app/fields/datefields.h"
#include "app/fields/fieldkeys.h"
#include "app/shell/guardedcall.h"
#include "app/settings/ratedownload.h"
#include "app/settings/ratefield.h"
#include "app/records/recordkeys.h"
#include "app/printing/reportlayouts.h"
#include "db/billgrids.h"
#include "db/database.h"
#include "db/lookups.h"
#include "db/payments.h"
#include "db/retiring.h"
#include "db/sqltext.h"
#include "db/transaction.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/error.h"
#include "platform/messageboxseam.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/fieldleaving.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"
#include "services/backup.h"
#include "services/dates.h"
#include "services/globals.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace bralvo::app {

// Set only in bitTlacitUhraduClick when the "PrijmovyAT" setting is off, and read into every
// ReceiptData. Otherwise they keep whatever they last held.
QString ReceiptNumber;
QString ReceiptPurpose;

using platform::named;

namespace {

// The colour slot shared by the FieldKeys highlighting of this window.
constexpr int kColorSlot = 12;

// The number of a field; nullopt when the text holds no number.
std::optional<double> numberOf(const QString &text)
{
    // ParseNumber reports a bad text by throwing Error, which this turns into nullopt. A text such
    // as "abc" gives nullopt rather than 0.
    try {
        return services::ParseNumber(text);
    } catch (const Error &) {
        return std::nullopt;
    }
}

// Used for the date in the rate question and in the rate download.
QString dateText(const QDate &d) { return services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), d); }

QLabel *label(QWidget *parent, const char *name, const char *text, QRect geometry)
{
    auto *l = named(new QLabel(QString::fromUtf8(text), parent), name);
    l->setGeometry(geometry);
    return l;
}

} // namespace

// Controls are built first because connectHandlers and loadReports both use the widget pointers
// that buildControls sets.
TfUhrady::TfUhrady(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fUhrady"));
    setWindowTitle(QStringLiteral("Úhrady faktúry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(640, 452);
    buildControls();
    connectHandlers();
    loadReports();
}

TfUhrady::~TfUhrady() = default;

void TfUhrady::buildEntryGroup()
{
    auto *group = named(new QGroupBox(QStringLiteral("Úhrada"), this), "GroupBox1");
    group->setGeometry(8, 42, 330, 330);
    label(group, "Label1", "Dátum úhrady", {10, 22, 110, 21});
    eDatum = NewDateField(group, QStringLiteral("eDatum"));
    eDatum->setGeometry(122, 22, 120, 21);
    rbBankovyPrevod = named(new QRadioButton(QStringLiteral("Bankový prevod"), group), "rbBankovyPrevod");
    rbBankovyPrevod->setGeometry(10, 50, 150, 20);
    rbHotovost = named(new QRadioButton(QStringLiteral("Hotovosť"), group), "rbHotovost");
    rbHotovost->setGeometry(170, 50, 150, 20);
    label(group, "Label2", "Suma", {10, 78, 110, 21});
    eSumaDomaca = named(new QLineEdit(group), "eSumaDomaca");
    eSumaDomaca->setGeometry(122, 78, 140, 21);
    eSumaDomaca->setAlignment(Qt::AlignRight);
    // "Sk" stands only until showPaymentState puts in the bill's home symbol.
    lblDomacaMena = label(group, "lblDomacaMena", "Sk", {268, 78, 50, 21});
    GroupBox2 = named(new QGroupBox(QStringLiteral("Úhrada v cudzej mene"), group), "GroupBox2");
    GroupBox2->setGeometry(10, 106, 310, 84);
    label(GroupBox2, "Label3", "Suma", {10, 22, 100, 21});
    eSumaZahranicna = named(new QLineEdit(GroupBox2), "eSumaZahranicna");
    eSumaZahranicna->setGeometry(112, 22, 130, 21);
    eSumaZahranicna->setAlignment(Qt::AlignRight);
    // Empty until showPaymentState puts in the bill's foreign symbol.
    lblCudziaMena = label(GroupBox2, "lblCudziaMena", "", {248, 22, 56, 21});
    label(GroupBox2, "Label4", "Kurz", {10, 50, 100, 21});
    eKurz = named(new QLineEdit(GroupBox2), "eKurz");
    eKurz->setGeometry(112, 50, 130, 21);
    eKurz->setAlignment(Qt::AlignRight);
    bitKurz = named(new QPushButton(QStringLiteral("Kurz"), GroupBox2), "bitKurz");
    bitKurz->setGeometry(248, 48, 56, 25);
    label(group, "Label5", "Interná poznámka k úhrade", {10, 196, 310, 16});
    mInternaPoznamka = named(new QPlainTextEdit(group), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(10, 214, 310, 56);
    auto *hint = label(group, "Label6", "(CTRL+ENTER = ďaľší riadok v poznámke)", {10, 272, 310, 14});
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bitAddUhradu = named(new QPushButton(QStringLiteral("Pridať úhradu"), group), "bitAddUhradu");
    bitAddUhradu->setGeometry(10, 292, 310, 28);
    QFont bold = bitAddUhradu->font();
    bold.setBold(true);
    bitAddUhradu->setFont(bold);
}

void TfUhrady::buildControls()
{
    bitClearValues = named(new QPushButton(QStringLiteral("Vyčistiť políčka pre zadávanie novej úhrady"), this),
                           "bitClearValues");
    bitClearValues->setGeometry(8, 8, 330, 28);
    buildEntryGroup();
    chbFakturaJeUhradena = named(new QCheckBox(QStringLiteral("Túto faktúru evidovať ako uhradenú"), this),
                                 "chbFakturaJeUhradena");
    chbFakturaJeUhradena->setGeometry(8, 380, 330, 20);
    label(this, "Label7", "K úhrade celkom:", {8, 404, 130, 18});
    lblKUhradeCelkom = label(this, "lblKUhradeCelkom", "", {140, 404, 198, 18});
    label(this, "Label8", "Zostáva uhradiť:", {8, 426, 130, 18});
    lblZostavaUhradit = label(this, "lblZostavaUhradit", "", {140, 426, 198, 18});
    sgUhrady = named(new platform::StringGrid(this), "sgUhrady");
    sgUhrady->setGeometry(346, 8, 286, 300);
    sgUhrady->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is only selected from; its rows are filled by FillPaymentsGrid and read back by row
    // index.
    sgUhrady->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bitDeleteUhradu = named(new QPushButton(QStringLiteral("Zmazať označenú úhradu"), this), "bitDeleteUhradu");
    bitDeleteUhradu->setGeometry(346, 314, 286, 28);
    bitTlacitUhradu = named(new QPushButton(QStringLiteral("Vytlačiť príjmový doklad"), this), "bitTlacitUhradu");
    bitTlacitUhradu->setGeometry(346, 348, 286, 28);
    chbVytlacit2Sucasne = named(new QCheckBox(QStringLiteral("Vytlačiť dva súčasne"), this), "chbVytlacit2Sucasne");
    chbVytlacit2Sucasne->setGeometry(346, 380, 286, 20);
    // The tab chain runs through the entry group in reading order and ends at the add button.
    setTabOrder(eDatum, rbBankovyPrevod);
    setTabOrder(rbBankovyPrevod, rbHotovost);
    setTabOrder(rbHotovost, eSumaDomaca);
    setTabOrder(eSumaDomaca, eSumaZahranicna);
    setTabOrder(eSumaZahranicna, eKurz);
    setTabOrder(eKurz, bitKurz);
    setTabOrder(bitKurz, mInternaPoznamka);
    setTabOrder(mInternaPoznamka, bitAddUhradu);
}

void TfUhrady::connectHandlers()
{
    auto *keys = new platform::KeyPreview(this);
    keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_uhrad_faktury")); });
    // Each listed control gets the slot-12 highlight and the focus-moving keys. The note gets memo
    // keys instead.
    auto *fields = new FieldKeys(*this, kColorSlot);
    for (QWidget *w : std::initializer_list<QWidget *>{eSumaDomaca, eSumaZahranicna, eKurz, bitDeleteUhradu,
                                                       bitTlacitUhradu, bitAddUhradu}) {
        fields->highlight(w);
        fields->moveOnKeys(w);
    }
    fields->highlight(mInternaPoznamka);
    fields->memoKeys(mInternaPoznamka);
    // Installed last: sees the keys before the field keys do.
    for (QObject *o : std::initializer_list<QObject *>{eDatum, eSumaDomaca, eSumaZahranicna, eKurz})
        o->installEventFilter(this);

    // Wraps a handler so that a button or grid signal runs it through RunGuarded.
    const auto guarded = [this](void (TfUhrady::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(bitClearValues, &QPushButton::clicked, this, guarded(&TfUhrady::bitClearValuesClick));
    connect(bitAddUhradu, &QPushButton::clicked, this, guarded(&TfUhrady::bitAddUhraduClick));
    connect(bitDeleteUhradu, &QPushButton::clicked, this, guarded(&TfUhrady::bitDeleteUhraduClick));
    connect(bitKurz, &QPushButton::clicked, this, guarded(&TfUhrady::bitKurzClick));
    connect(bitTlacitUhradu, &QPushButton::clicked, this, guarded(&TfUhrady::bitTlacitUhraduClick));
    // clicked: the user's own change only.
    connect(chbFakturaJeUhradena, &QCheckBox::clicked, this, guarded(&TfUhrady::chbFakturaJeUhradenaClick));
    connect(chbVytlacit2Sucasne, &QCheckBox::clicked, this, guarded(&TfUhrady::chbVytlacit2SucasneClick));
    // Clicking a payment row loads that payment into the entry fields.
    connect(sgUhrady, &platform::StringGrid::cellClicked, this, guarded(&TfUhrady::sgUhradyClick));
    // A change to the rate or the foreign amount recomputes the home amount. Its own textChanged
    // then reaches eSumaDomacaChange, which may tick the paid box.
    connect(eKurz, &QLineEdit::textChanged, this, [this] { eKurzChange(); });
    connect(eSumaZahranicna, &QLineEdit::textChanged, this, [this] { eKurzChange(); });
    connect(eSumaDomaca, &QLineEdit::textChanged, this, [this] { eSumaDomacaChange(); });
    // Draws only the date (centred) and the amount (right) of rows 1 and below. Header cells and
    // the last two columns are left to the grid, because the painter returns false.
    sgUhrady->setCellPainter([this](QPainter &p, const QRect &r, int col, int row, bool selected) {
        if (row < 1 || col > 1)
            return false;
        services::DrawGridCellPlain(p, *sgUhrady, row, col, col == 0 ? services::AlignCenter : services::AlignRight,
                                    selected ? Qt::white : Qt::black, sgUhrady->font().pointSize(),
                                    sgUhrady->font().family(), r);
        return true;
    });
}

void TfUhrady::loadReports()
{
    // Both layouts are loaded once per window. bitTlacitUhraduClick picks one by the two-copies
    // box.
    m_receipt = std::make_unique<report::TrpReport>();
    m_twoReceipts = std::make_unique<report::TrpReport>();
    LoadReportLayout(*m_receipt, Document::Receipt);
    LoadReportLayout(*m_twoReceipts, Document::TwoReceipts);
    for (report::TrpReport *r : {m_receipt.get(), m_twoReceipts.get()}) {
        // A field name found in m_receiptCuts takes its shortened text. Any other is read from
        // receiptData() at the time the report asks, so it follows the entry fields as they then
        // stand.
        r->OnGetValue = [this](const QString &name, platform::Variant &value) {
            if (const auto cut = m_receiptCuts.constFind(name); cut != m_receiptCuts.constEnd())
                value = *cut;
            else
                ReceiptValue(receiptData(), name, value);
        };
    }
}

void TfUhrady::focusControl(const QString &controlName)
{
    // An unknown control name is ignored.
    if (auto *w = findChild<QWidget *>(controlName))
        w->setFocus();
}

int TfUhrady::OpenForBill(const QString &billId, const QString &billNumber)
{
    // Set before bitClearValuesClick, which fills the grid and the state for this bill before the
    // window opens.
    PaymentBillId = billId;
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(218) + QLatin1Char(' ')
                   + billNumber);
    if (QWidget *main = parentWidget()) {
        const QRect frame = main->geometry();
        // Centres over the parent. For a parent at left 100 and 1000 px wide, the 640 px window
        // goes to 100 + 180 = 280.
        move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
    }
    bitClearValuesClick();
    return exec();
}

void SetupPaymentsGrid(platform::StringGrid &grid)
{
    // The last column holds the payment id. Every handler here reads it through columnCount() - 1.
    services::SetupGridColumns(grid, {{219, ""}, {220, ""}, {-1, "domaca_mena"}, {-1, "id"}},
                               QStringLiteral("70;100;-1;-1"));
}

void FillPaymentsGrid(platform::StringGrid &grid, const QString &billId)
{
    const platform::StringGrid::BulkUpdate bulk(grid);
    // Nothing of the rows shown before stays, also when reading fails.
    grid.setRowCount(2);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(c, 1, QString());
    const std::vector<db::PaymentRow> payments = db::LoadPaymentRows(billId);
    // Header, one row per payment, and one empty trailing row. Three payments give 5 rows; none
    // gives 2.
    grid.setRowCount(int(payments.size()) + 2);
    int row = 1;
    for (const db::PaymentRow &payment : payments) {
        grid.setCell(0, row, payment.date);
        grid.setCell(1, row, services::FormatMoney(payment.amount) + QLatin1Char(' ') + payment.homeSymbol);
        grid.setCell(2, row, payment.homeSymbol);
        grid.setCell(3, row, payment.id);
        ++row;
    }
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(c, row, QString());
}

TfUhrady *PaymentsWindowOf(QWidget &mainWindow)
{
    // Looks for the window by object name among the main window's direct children only.
    return mainWindow.findChild<TfUhrady *>(QStringLiteral("fUhrady"), Qt::FindDirectChildrenOnly);
}

// --- loading

void TfUhrady::bitClearValuesClick()
{
    eDatum->setDate(QDate::currentDate());
    rbBankovyPrevod->setChecked(true);
    rbHotovost->setChecked(false);
    // Setting the foreign amount fires eKurzChange. showPaymentState runs after it, so the
    // suggested home amount is what stays.
    eSumaZahranicna->setText(services::FormatMoney(0));
    mInternaPoznamka->clear();
    chbVytlacit2Sucasne->setChecked(
        services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("Vytlacit2Sucasne"), false));
    SetupPaymentsGrid(*sgUhrady);
    FillPaymentsGrid(*sgUhrady, PaymentBillId);
    showPaymentState();
    eDatum->setFocus();
}

void TfUhrady::showPaymentState()
{
    const db::BillPaymentState s = db::GetBillPaymentState(PaymentBillId, HomeCurrencySymbol);
    lblKUhradeCelkom->setText(s.totalDueLabel);
    lblZostavaUhradit->setText(s.leftToPayLabel);
    // Blocked so that the suggested amount and the rate fire neither change handler. The paid box
    // then shows the stored flag, not one ticked because the suggestion equals what is open.
    const QSignalBlocker amount(eSumaDomaca), rate(eKurz);
    eSumaDomaca->setText(s.suggestedPayment);
    eKurz->setText(s.rate);
    chbFakturaJeUhradena->setChecked(s.paid);
    lblDomacaMena->setText(s.homeSymbol);
    lblCudziaMena->setText(s.foreignSymbol);
    // Kept for bitKurzClick and for the receipt data.
    PaymentBillForeignIso = s.foreignIso;
    PaymentBillHomeIso = s.homeIso;
}

void TfUhrady::sgUhradyClick()
{
    const int row = sgUhrady->currentRowIndex();
    // Reads the id in the last column of the current row. When LoadPaymentForm returns nothing, as
    // for the header or the empty row, the fields stay as they are.
    const std::optional<db::PaymentFormValues> p = db::LoadPaymentForm(sgUhrady->cell(sgUhrady->columnCount() - 1, row));
    if (!p)
        return;
    // Blocked so that a loaded payment keeps its own home amount instead of foreign × rate, and
    // does not tick the paid box.
    const QSignalBlocker amount(eSumaDomaca), foreign(eSumaZahranicna), rate(eKurz);
    eDatum->setDate(p->date);
    rbBankovyPrevod->setChecked(p->bankTransfer);
    rbHotovost->setChecked(p->cash);
    eSumaDomaca->setText(p->homeAmount);
    eSumaZahranicna->setText(p->foreignAmount);
    eKurz->setText(p->rate);
    mInternaPoznamka->setPlainText(p->internalNote);
}

// --- payments and the paid flag

bool TfUhrady::amountEqualsOpen() const
{
    const std::optional<double> amount = numberOf(eSumaDomaca->text());
    const std::optional<double> open = numberOf(lblZostavaUhradit->text());
    // False when either text holds no number. Otherwise the two doubles must match exactly.
    return amount && open && *amount == *open;
}

void TfUhrady::eSumaDomacaChange()
{
    // Only ticks the box, never unticks it. The flag is written to the bill later, by a click or
    // by bitAddUhraduClick.
    if (amountEqualsOpen())
        chbFakturaJeUhradena->setChecked(true);
}

void TfUhrady::eKurzChange()
{
    const std::optional<double> amount = numberOf(eSumaZahranicna->text());
    const std::optional<double> rate = numberOf(eKurz->text());
    // For 100 foreign units at 30.126, the home amount becomes FormatMoney(3012.6). Nothing
    // changes until both texts are numbers.
    if (amount && rate)
        eSumaDomaca->setText(services::FormatMoney(*amount * *rate));
}

void TfUhrady::chbFakturaJeUhradenaClick()
{
    // A bill id that does not exist writes nothing.
    if (!db::BillIdExists(PaymentBillId))
        return;
    db::Transaction tx(*db::DbConnection);
    // The paid column gets 1 or 0 from the box, for the row whose id passes through SqlId.
    db::DbConnection->ExecSql(QStringLiteral("UPDATE faktury SET uhradena=")
                              + (chbFakturaJeUhradena->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                              + QStringLiteral(" WHERE id = ") + db::SqlId(PaymentBillId));
    tx.commit();
}

void TfUhrady::chbVytlacit2SucasneClick()
{
    services::WriteSettingBool(QStringLiteral("Faktura"), QStringLiteral("Vytlacit2Sucasne"),
                               chbVytlacit2Sucasne->isChecked());
}

void TfUhrady::bitAddUhraduClick()
{
    // An amount the program cannot keep to the cent is refused as typed.
    for (QLineEdit *field : {eSumaDomaca, eSumaZahranicna}) {
        // A text with no number counts as 0 here.
        const double amount = numberOf(field->text()).value_or(0);
        if (!AmountWithinReach(amount)) {
            services::ShowMessageBox(AmountRefusalText(amount), services::kMbWarning);
            field->setFocus();
            return;
        }
    }
    // Asks only when a non-zero amount equals what is open and the box is unticked. A yes ticks
    // the box; setChecked does not emit clicked, so the flag is written after the save, at
    // chbFakturaJeUhradenaClick.
    if (amountEqualsOpen() && numberOf(eSumaDomaca->text()).value_or(0) != 0 && !chbFakturaJeUhradena->isChecked()
        && services::ShowMessageBox(services::MessageText(222), services::kMbQuestionYesNo) == services::kIdYes)
        chbFakturaJeUhradena->setChecked(true);
    if (numberOf(eKurz->text()).value_or(0) <= 0) {
        // Only the rate is mended: the amount typed stays as it is.
        const QSignalBlocker quiet(eKurz);
        // Blocked, so eKurzChange does not replace the home amount with the foreign amount × 1.
        eKurz->setText(QStringLiteral("1"));
    }
    services::TrimMemoTail(*mInternaPoznamka);
    db::PaymentFormValues form;
    form.date = eDatum->date();
    form.bankTransfer = rbBankovyPrevod->isChecked();
    form.cash = rbHotovost->isChecked();
    form.homeAmount = eSumaDomaca->text();
    form.foreignAmount = eSumaZahranicna->text();
    form.rate = eKurz->text();
    form.internalNote = mInternaPoznamka->toPlainText();
    form.paidBox = chbFakturaJeUhradena->isChecked();
    // When the save fails, the fields keep what was typed.
    if (!db::SavePayment(PaymentBillId, form, *this))
        return;
    // Writes the box state to the bill and then reloads the grid, the state and the empty entry
    // fields.
    chbFakturaJeUhradenaClick();
    bitClearValuesClick();
}

void TfUhrady::bitDeleteUhraduClick()
{
    const int row = sgUhrady->currentRowIndex();
    const QString id = sgUhrady->cell(sgUhrady->columnCount() - 1, row);
    // Nothing is deleted for the header row or for the empty trailing row.
    if (row < 1 || id.isEmpty())
        return;
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    db::DeletePayment(id);
    bitClearValuesClick();
    services::ShowMessageBox(services::MessageText(223), services::kMbInformation);
    // The grid was rebuilt by bitClearValuesClick, so the selection is placed again from the old
    // row number.
    services::StepGridRow(*sgUhrady, row, 1);
}

void TfUhrady::bitKurzClick()
{
    // Asks for a rate only when the bill has a foreign currency other than the home one.
    if (PaymentBillForeignIso.isEmpty() || PaymentBillForeignIso == PaymentBillHomeIso)
        return;
    const QString date = dateText(eDatum->date());
    if (services::ShowMessageBox(services::FillPlaceholders(services::MessageText(174), {PaymentBillForeignIso, date}),
                                 services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (const std::optional<DownloadedRate> r = DownloadRate(PaymentBillHomeIso, PaymentBillForeignIso, date))
        eKurz->setText(services::FormatNumberDecimals(8, r->rate / r->amount));
}

// --- receipts

ReceiptData TfUhrady::receiptData() const
{
    ReceiptData d;
    d.date = eDatum->date();
    d.homeAmount = eSumaDomaca->text();
    d.homeSymbol = HomeCurrencySymbol;
    d.foreignIso = PaymentBillForeignIso;
    d.homeIso = PaymentBillHomeIso;
    d.automatic = services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("PrijmovyAT"), true);
    d.number = ReceiptNumber;
    d.purpose = ReceiptPurpose;
    d.row = m_receiptRow;
    return d;
}

void TfUhrady::bitTlacitUhraduClick()
{
    const int row = sgUhrady->currentRowIndex();
    if (row < 1 || sgUhrady->cell(sgUhrady->columnCount() - 1, row).isEmpty())
        return;
    // Loads the chosen payment into the fields first, since receiptData reads its date and amount
    // from them.
    sgUhradyClick();
    if (PaymentBillId.isEmpty())
        return;
    // The bill's receipt row is held only for this print and cleared at the end.
    m_receiptRow = FirstRowTexts(*db::DbConnection->GetTable(ReceiptQuery(PaymentBillId)));
    if (!services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("PrijmovyAT"), true)) {
        platform::MessageBoxSeam &seam = platform::messageBoxSeam();
        // A cancelled question leaves an empty number or purpose.
        ReceiptNumber = seam.askText(services::ProgramTitle, services::MessageText(301), QString()).value_or(QString());
        ReceiptPurpose = seam.askText(services::ProgramTitle, services::MessageText(302), QString()).value_or(QString());
    }
    report::TrpReport &receipt = chbVytlacit2Sucasne->isChecked() ? *m_twoReceipts : *m_receipt;
    const ReceiptData data = receiptData();
    const auto value = [&data](const QString &name, platform::Variant &v) { return ReceiptValue(data, name, v); };
    // The bill keeps its firm, customer and user: a text of theirs that
    // does not fit is cut when the user agrees, never refused for good.
    if (AskReceiptPrint(receipt, value, !data.automatic, m_receiptCuts)) {
        // The cuts are cleared after the report is shown, even if showing throws. Later reads
        // through OnGetValue get the full texts.
        const auto cleared = qScopeGuard([this] { m_receiptCuts.clear(); });
        reportShower()(receipt);
    }
    m_receiptRow.clear();
}

// --- keys and field exits

bool TfUhrady::numberKey(QLineEdit &edit, const QString &typed)
{
    // Only a single typed character in a field that accepts typing is judged. Anything else passes
    // on to the next filter.
    if (typed.size() != 1 || !AcceptsTyping(edit))
        return false;  // arrows, Delete, Home...; a locked field as it is
    // The regional decimal separator is passed on as the one a rate or an amount may take.
    return TakeRateKey(edit, typed.at(0), platform::regionalSettings().decimalSeparator);
}

bool TfUhrady::eventFilter(QObject *watched, QEvent *event)
{
    // Besides eDatum, only the three line edits are filtered here, so the cast below holds. A text
    // with no number is left as typed; the rate gets 8 decimals.
    if (event->type() == QEvent::FocusOut && watched != eDatum) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (!platform::IsOwnFocusMove(*edit, *event))
            return false;  // the window lost the keyboard: the typing goes on
        if (const std::optional<double> n = numberOf(edit->text()))
            edit->setText(edit == eKurz ? services::FormatNumberDecimals(8, *n) : services::FormatMoney(*n));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enterOrDown = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down;
    // In the date field, Enter or Down moves to the home amount and is consumed. Other keys go on
    // to the date field.
    if (watched == eDatum) {
        if (enterOrDown)
            eSumaDomaca->setFocus();
        return enterOrDown;
    }
    // Enter or Down in the home amount checks the paid box before the key goes on.
    if (watched == eSumaDomaca && enterOrDown)
        eSumaDomacaChange();
    return numberKey(*static_cast<QLineEdit *>(watched), key->text());
}

} // namespace bralvo::app
