// The printed bill: the page layout and the dot-matrix layout with their
// line dataset, and the steps that prepare and show them for a stored
// bill. The editor hands in its state (billprintvalues.h); the pictures,
// the print texts and the header row are set here.
#pragma once

#include "app/printing/billprintvalues.h"
#include "app/printing/printdecision.h"

#include <QList>

#include <memory>

namespace bralvo::report {
class TrpDotMatrixExport;
class TrpReport;
class TrpUserDataSet;
}

namespace bralvo::app {

class BillReports {
public:
    BillReports();  // loads both layouts
    ~BillReports();

    report::TrpReport &page() const { return *m_page; }    // rpReport1
    report::TrpReport &cells() const { return *m_cells; }  // rpReport2
    report::TrpUserDataSet &lines() const { return *m_lines; }
    // rpDotMatrixExport1: the dot-matrix layout's preview prints through
    // it (file cache, progress, command model 0, text frames, to the
    // printer, its dialog's choices remembered). It is the current
    // dot-matrix export while this object lives.
    report::TrpDotMatrixExport &dotMatrixExport() const { return *m_dotMatrixExport; }

    // Prints the stored bill billId: the print texts of data.language,
    // lineCount line records, the header row, the firm's logo and the
    // user's signature (a file missing or unreadable clears it, the
    // signature falling back to Data/empty.bmp), the constant symbol as
    // PrintedConstantSymbol gives it, shown through reportShower() on the
    // layout, with the cuts, after the one question (layoutrefusals.h)
    // that PlanPrint rules, or its refusal; after a No or a refusal
    // data.refused is told the text the plan selects.
    void print(const QString &billId, BillPrintData data, int lineCount);

    // The data the shown report reads (valid while print runs).
    const BillPrintData &current() const { return m_data; }

private:
    void setPictures();
    // The stored bill as `layout` prints it: its constant symbol, and
    // the texts cut (by bracketed name).
    BillPrintData dataFor(report::TrpReport &layout, const TextCuts &cuts = {}) const;
    // One layout's scan of the stored bill, its kept texts cut.
    LayoutScan scan(BillLayout layout) const;
    // The layout to show with its data, or nullptr after a refusal or a No.
    report::TrpReport *chosenLayout(BillLayout inUse, BillPrintData &shown);
    report::TrpReport &layout(BillLayout layout) const { return layout == BillLayout::DotMatrix ? *m_cells : *m_page; }

    std::unique_ptr<report::TrpUserDataSet> m_lines;
    std::unique_ptr<report::TrpReport> m_page, m_cells;
    std::unique_ptr<report::TrpDotMatrixExport> m_dotMatrixExport;
    BillPrintData m_data;
};

} // namespace bralvo::app
