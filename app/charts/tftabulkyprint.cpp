// The overviews window: grid painting, list reports and chart printing.
#include "app/charts/tftabulky.h"

#include "app/shell/appstate.h"
#include "app/printing/billprintvalues.h"
#include "app/printing/listrefusals.h"
#include "app/charts/chartprinting.h"
#include "app/charts/overviewchartview.h"
#include "app/printing/reportlayouts.h"
#include "db/company.h"
#include "db/database.h"
#include "db/lookups.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/error.h"
#include "platform/widgets/stringgrid.h"
#include "report/model/trpdataset.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/gridhelpers.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace bralvo::app {

// --- reports

void TfTabulky::loadReports()
{
    // One data set serves all four reports. Its record number tells OnGetValue which grid row a
    // value belongs to.
    m_rows = std::make_unique<report::TrpUserDataSet>(nullptr);
    m_rows->SetUserName(QStringLiteral("rpUDTzoznamf"));
    for (int i = 0; i < 4; ++i) {
        m_reports[i] = std::make_unique<report::TrpReport>();
        // Each slot gets the layout of its tab's document, bound to the shared data set.
        LoadReportLayout(*m_reports[i], OverviewDocument(OverviewTab(i)), m_rows.get());
        m_reports[i]->OnGetValue = [this](const QString &name, platform::Variant &value) {
            // The flag is reset at each print, so the several-firms check runs once, on the first
            // value the report asks for.
            if (!m_companyWarned) {
                m_companyWarned = true;
                db::WarnIfSeveralCompanies();
            }
            // Each value is rebuilt from the current filters and grid at the data set's current
            // record.
            OverviewReportValue(activeTab(), reportData(), m_rows->RecNo(), name, value);
        };
    }
}

report::TrpReport &TfTabulky::reportOf(OverviewTab tab) const { return *m_reports[int(tab)]; }

ListReportData TfTabulky::reportData() const
{
    const OverviewTab tab = activeTab();
    const db::OverviewFilter f = filterOf(tab);
    ListReportData d;
    d.advanceBills = !f.ordinaryBills;
    d.payment = f.payment;
    d.wholePeriod = f.wholePeriod;
    d.from = f.from;
    d.to = f.to;
    d.category = f.category.text;
    d.item = f.item.text;
    d.issuer = f.issuer.text;
    d.customer = f.customer.text;
    d.amountFrom = f.amountFrom;
    d.amountTo = f.amountTo;
    // The lambda keeps the grid pointer and reads cells when the report asks for them, so values
    // follow the grid at print time.
    d.cell = [grid = sgTabulky](int col, int row) { return grid->cell(col, row); };
    d.rowCount = sgTabulky->rowCount();
    d.company = m_company;
    d.homeSymbol = HomeCurrencySymbol;
    d.homeTotals = m_homeTotals;
    return d;
}

void TfTabulky::bitTlacitZoznamFakturClick()
{
    // The first existing firm's texts feed the report; with none, m_company stays empty.
    const auto firms = db::DbConnection->GetTable(QStringLiteral("SELECT * FROM firma WHERE existuje = 1"));
    m_company.reset();
    if (!firms->IsEof())
        m_company = FirstRowTexts(*firms);
    m_companyWarned = false;
    try {
        // The listing or chart is rebuilt first with the current filters, so the print matches
        // them.
        m_chartMode ? bitGrafClick() : bitTabulkaClick();
        if (m_chartMode) {
            printChart();
        } else {
            m_homeTotals.clear();
            if (activeTab() == OverviewTab::Bills) {
                std::vector<QString> ids;
                // Column 12 holds each data row's bill id, and the home totals come back in row
                // order.
                for (int row = 1; row <= sgTabulky->rowCount() - 2; ++row)
                    ids.push_back(sgTabulky->cell(12, row));
                m_homeTotals = BillHomeTotals(ids);
            }
            m_rows->SetRangeEnd(report::reCount);
            // The range counts only data rows: a rowCount of 5 prints 3 records, and the two-row
            // empty grid prints none.
            m_rows->SetRangeEndCount(std::max(0, sgTabulky->rowCount() - 2));
            const ListReportData data = reportData();
            // The pre-check asks for values at record 0 to test whether the stored texts fit. When
            // it refuses, the report is not shown.
            const auto value = [tab = activeTab(), &data](const QString &name, platform::Variant &v) {
                return OverviewReportValue(tab, data, 0, name, v);
            };
            if (ListPrintsWhole(reportOf(activeTab()), value, BillLayoutInUse()))
                reportShower()(reportOf(activeTab()));
        }
    } catch (...) {
        // m_company lives only during a print. It is cleared before an error is rethrown, and
        // again after success.
        m_company.reset();
        throw;
    }
    m_company.reset();
}

void TfTabulky::printChart()
{
    // The print dialog of the lists, for the overview's report: its name
    // titles the job as it titles the list's.
    PrintOverviewChart(Chart1->sharedChart(), Chart1->title(), reportOf(activeTab()), this);
}

// --- grid painting

bool TfTabulky::freeAdvanceBill(int row) const
{
    const auto found = m_freeAdvance.constFind(row);
    if (found != m_freeAdvance.constEnd())
        return *found;
    // The row's own advance bill (the last column holds its id): another
    // of the same number may already be deducted.
    bool free = false;
    // A row with an empty first column counts as not free and costs no database query.
    if (!sgTabulky->cell(0, row).isEmpty())
        free = !db::IsAdvanceBillIdUsed(sgTabulky->cell(sgTabulky->columnCount() - 1, row));
    m_freeAdvance.insert(row, free);
    return free;
}

TfTabulky::CellLook TfTabulky::billCellLook(int col, int row, bool selected) const
{
    CellLook look{QColor(0, 0, 0), false, QColor()};
    const bool dataRow = row >= 1 && row <= sgTabulky->rowCount() - 2;
    const QString text = sgTabulky->cell(col, row);
    // On data rows in column 5, positive amounts are red and the rest blue, both bold. Text that
    // does not parse reads as 0 and so shows blue, while cells holding UI text 225 stay black.
    if (dataRow && col == 5 && text != services::MessageText(225)) {
        double v = 0;
        try {
            v = services::ParseNumber(text);
        } catch (const Error &) {
        }
        look.color = v > 0 ? QColor(255, 0, 0) : QColor(0, 0, 255);
        look.bold = true;
    }
    // Selected cells swap each colour for a lighter one that stays readable on the highlight.
    if (selected) {
        if (look.color == QColor(0, 0, 0))
            look.color = Qt::white;
        else if (look.color == QColor(0, 0, 255))
            look.color = QColor(206, 206, 255);
        else
            look.color = QColor(255, 170, 170);
    }
    // Free advances are marked only in the advance-bill list: a pale background, or bold light-red
    // text when selected.
    if (dataRow && rbZoznamZalohovychFaktur->isChecked() && freeAdvanceBill(row)) {
        if (selected) {
            look.color = QColor(255, 170, 170);
            look.bold = true;
        } else {
            look.background = QColor(255, 234, 234);
        }
    }
    if (dataRow && col == 6)
        look.bold = true;
    return look;
}

bool TfTabulky::paintCell(QPainter &p, const QRect &r, int col, int row, bool selected)
{
    // Header row 0 is left to the grid, since the return is false.
    if (row < 1)
        return false;
    const QFont font = sgTabulky->font();
    // On the other tabs, every column but 0 is drawn plain and right-aligned, white when selected
    // and black otherwise.
    if (activeTab() != OverviewTab::Bills) {
        if (col == 0)
            return false;
        services::DrawGridCellPlain(p, *sgTabulky, row, col, services::AlignRight, selected ? Qt::white : Qt::black,
                                    font.pointSize(), font.family(), r);
        return true;
    }
    if (col > 7)
        return false;
    const CellLook look = billCellLook(col, row, selected);
    p.setBrush(look.background.isValid() ? look.background
                                          : (selected ? sgTabulky->palette().highlight().color() : Qt::white));
    // Column 2 is centred, the amount columns 5 and 6 are right-aligned, and the rest are
    // left-aligned.
    const int align = (col == 2) ? services::AlignCenter : (col == 5 || col == 6) ? services::AlignRight
                                                                                   : services::AlignLeft;
    services::DrawGridCell(p, *sgTabulky, row, col, look.bold ? QFont::Bold : QFont::Normal, false, 2, align,
                           look.color, font.pointSize(), font.family(), r);
    return true;
}

} // namespace bralvo::app
