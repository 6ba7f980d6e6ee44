// Printing bills and the bill list through the report layouts.
#include "app/printing/reportbillprinter.h"

#include "app/printing/billreports.h"
#include "app/printing/listrefusals.h"
#include "app/printing/reportlayouts.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"

namespace bralvo::app {

// The PDF export is made at construction, before either report is loaded, so pdfExport() is usable
// at any time.
ReportBillPrinter::ReportBillPrinter() : m_pdfExport(std::make_unique<report::TrpPDFExport>())
{
    m_pdfExport->setName(QStringLiteral("rpPDFExport1"));
    report::SetProgramPdfOptions(*m_pdfExport, true);
}

ReportBillPrinter::~ReportBillPrinter() = default;

void ReportBillPrinter::printBill(const BillPrintout &bill)
{
    // BillReports is made on the first bill printed and reused for every later one.
    if (!m_bill)
        m_bill = std::make_unique<BillReports>();
    m_bill->print(bill.billId, bill.data, bill.lineCount);
}

void ReportBillPrinter::printBillList(const BillListPrintout &list)
{
    // The first list print builds the dataset and loads the layout bound to it. m_rows is declared
    // before m_list, so the report is destroyed before the dataset it uses.
    if (!m_list) {
        m_rows = std::make_unique<report::TrpUserDataSet>(nullptr);
        m_rows->SetUserName(QStringLiteral("rpUDTzoznamf"));
        m_list = std::make_unique<report::TrpReport>();
        LoadReportLayout(*m_list, Document::BillList, m_rows.get());
        m_list->OnGetValue = [this](const QString &name, platform::Variant &value) {
            BillListReportValue(m_listData, m_rows->RecNo(), name, value);
        };
    }
    // Each print sets the row count anew, and a negative count gives no rows. The data goes into
    // m_listData before the check because both value callbacks read it.
    m_rows->SetRangeEnd(report::reCount);
    m_rows->SetRangeEndCount(std::max(0, list.recordCount));
    m_listData = list.data;
    if (!ListPrintsWhole(*m_list, [this](const QString &name, platform::Variant &value) {
            return BillListReportValue(m_listData, 0, name, value);
        }, BillLayoutInUse()))
        return;
    reportShower()(*m_list);
}

} // namespace bralvo::app
