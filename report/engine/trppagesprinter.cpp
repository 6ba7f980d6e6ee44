// Printing of prepared pages: the job, the page loops of the four modes
// and the sheet geometry.
#include "report/engine/trppagesprinter.h"

#include "platform/error.h"
#include "platform/printers/cupsjob.h"
#include "report/engine/trpdmpexportslot.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpenginebases.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/reporterror.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trputils.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace bralvo::report {
namespace {

// A function-local static, so SetPrintDialogRunner and Print share one runner. An empty runner
// means no dialog is installed.
TrpPrintDialogRunner &dialogRunner()
{
    static TrpPrintDialogRunner runner;
    return runner;
}

// Paper sizes are rounded to whole millimetres, so defaultStep compares the page's size with the
// last one sent as integers, and fractional noise does not resend the print settings.
int roundMm(double v) { return RoundToInt(v); }

// Columns x Rows of B-sized cells over A, upright or with B turned;
// true when turning gives strictly fewer.
struct Tiling {
    int columns = 1, rows = 1;
    bool turned = false;
};

// A is the area to cover and B the cell. Tries B upright (bw along aw) and turned (bh along aw).
// Example: A 400x200, B 200x100: upright 2x2 = 4 cells; turned PrintFit(400,100) x
// PrintFit(200,200) = 4x1 = 4, which is not strictly fewer, so B stays upright.
Tiling tile(double aw, double ah, double bw, double bh)
{
    Tiling t{PrintFit(aw, bw), PrintFit(ah, bh), false};
    const int c = PrintFit(aw, bh), r = PrintFit(ah, bw);
    if (c * r < t.columns * t.rows)
        t = {c, r, true};
    return t;
}

} // namespace

void SetPrintDialogRunner(TrpPrintDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void SelectReportPrinter(const TrpReport &report)
{
    TrpPrinters &printers = rpPrintersReadAgainIfEmpty();
    int index = printers.IndexOf(report.PrintOptions()->Printer());
    if (index < 0)
        index = printers.IndexOf(report.LastPrinter());
    // The server default is tried only when physical printers exist.
    if (index < 0 && printers.HasPhysicalPrinters())
        index = printers.IndexOf(printers.KnownDefaultName());
    // With no match, the current printer stays selected and is only made sure to be initialized.
    if (index >= 0)
        printers.SetPrinterIndex(index);
    else if (TrpCustomPrinter *current = printers.GetCurrentPrinter(); current && !current->Initialized())
        current->EnsureInitialized();  // asks the server again
}

void HandlePrintWarning(const TrpReport *report, const QString &text)
{
    const TrpSilentMode mode = report ? report->EngineOptions()->NewSilentMode() : simMessageBoxes;
    switch (mode) {
    case simMessageBoxes:
        // The job went out: a warning, not an error.
        services::ShowMessageBox(text, services::kMbWarning);
        break;
    case simReThrow:
        // The job has already gone out, so the caller gets this exception after a successful
        // print.
        throw ReportError(text);
    case simSilent:
        break;
    }
}

int PrintFit(double a, double b)
{
    // A non-positive B would divide by zero; one cell is returned instead, so callers always get
    // at least one.
    if (b <= 0)
        return 1;
    const int t = ClampToInt(a / b);
    // Example: A 415, B 100: t = 4, and |400 - 415| = 15 mm ≥ 11, giving 5. With A 410 the rest is
    // 10, so the result is round(4.1) = 4.
    if (std::fabs(t * b - a) >= 11)
        return t < std::numeric_limits<int>::max() ? t + 1 : t;
    // A B larger than A still counts as one cell, never zero.
    return std::max(1, RoundToInt(a / b));
}

TrpPagesPrinter::TrpPagesPrinter(TrpCustomPreviewPages &pages, TrpPrintHooks hooks)
    : m_pages(pages), m_report(*pages.Report()), m_hooks(std::move(hooks))
{
}

void TrpPagesPrinter::setCopyNo(int v)
{
    if (m_hooks.setCopyNo)
        m_hooks.setCopyNo(v);
}

QString NoPrintersText()
{
    if (const std::optional<platform::PrinterError> &failure = rpPrinters().ServerError())
        return rpPrinterErrorText(*failure);
    if (platform::printServerReachable())
        return GetResources().Get(QStringLiteral("clNoPrinters"));
    const platform::PrinterError down(platform::PrinterError::Kind::ServerUnreachable, QString(),
                                      platform::printServerName());
    return rpPrinterErrorText(down);
}

bool TrpPagesPrinter::Print()
{
    // A print server that was down or silent may be back.
    if (!rpPrintersReadAgainIfEmpty().HasPhysicalPrinters()) {
        // No printers may only mean that the print server is down.
        ShowLibraryErrorBox(NoPrintersText());
        return false;
    }
    // Memos read 1.0 unless scale mode sets its own value later, in defaultStep.
    if (m_hooks.setPrintScale)
        m_hooks.setPrintScale(1.0);
    TrpPrintOptions &options = *m_report.PrintOptions();
    // The dot-matrix path skips the dialog runner, the options save and restore, and the preview
    // lock. The export filter shows its own dialog.
    if (m_report.DotMatrixReport() && CurrentDMPExportFilter()) {
        SelectReportPrinter(m_report);
        CurrentDMPExportFilter()->SetShowDialog(options.ShowDialog());
        const bool exported = m_pages.Export(CurrentDMPExportFilter());
        if (const TrpCustomPrinter *used = rpPrinters().GetCurrentPrinter(); exported && used)
            m_report.SetLastPrinter(used->Name());
        return exported;
    }
    // Restored at the end, so what the dialog edits lasts for this print only.
    TrpPrintOptions saved;
    saved.assign(options);
    // Reset here because the dialog may not run. Zero leaves duplex to each page.
    m_dialogDuplex = 0;
    SelectReportPrinter(m_report);
    if (options.ShowDialog()) {
        const std::optional<int> duplex =
            dialogRunner() ? dialogRunner()(m_report, m_pages) : std::optional<int>(0);
        if (!duplex) {
            // The memos' copy number is cleared on Cancel, as it is after a job.
            setCopyNo(0);
            return false;
        }
        m_dialogDuplex = *duplex;
    }
    // Read only after the dialog, which may have selected another printer.
    m_printer = rpPrinters().GetCurrentPrinter();
    m_report.SetLastPrinter(m_printer->Name());
    // Discards any leftover warning, so the one taken after the job belongs to this job.
    m_printer->TakeWarning();  // an earlier print's, told already
    QString error;
    try {
        // The scale, split and join modes work on the PrintOnSheet sheet; ApplyPaperForView makes
        // PaperWidth and PaperHeight report its size in mm.
        if (options.PrintMode() != pmDefault) {
            m_printer->ApplyPaperForView(options.PrintOnSheet(), false, 0, 0);
            m_sheetWidth = m_printer->PaperWidth();
            m_sheetHeight = m_printer->PaperHeight();
        }
        if (m_report.OnPrintReport)
            m_report.OnPrintReport(&m_report);
        // The preview shows no page while the job draws them.
        if (m_report.Preview()) {
            m_report.Preview()->Lock();
            m_previewLocked = true;
        }
        platform::StringList numbers;
        // Page numbers are parsed into the 1-based set that filteredOut and nextJoinPage consult.
        ParsePageNumbers(options.PageNumbers(), numbers, m_pages.GetCount());
        for (int i = 0; i < numbers.count(); ++i)
            m_pageList.insert(numbers.at(i).toInt());
        m_pages.ReleasePageCache();
        printJob();
    } catch (const bralvo::Error &e) {
        error = e.userText();
        // Half a job must not come out of the printer.
        if (m_docStarted && !m_stopped) {
            try {
                m_printer->Abort();
            } catch (const bralvo::Error &) {
                // the first error is the one to report
            }
        }
        // Closes progress only when printJob opened it and did not reach its own EndProgress.
        if (m_progressShown)
            m_report.EndProgress(ptPrinting);
    }
    if (m_previewLocked)
        m_report.Preview()->Unlock();
    if (m_report.OnAfterPrintReport)
        m_report.OnAfterPrintReport(&m_report);
    setCopyNo(0);
    options.assign(saved);
    const QString warning = m_printer->TakeWarning();
    // A queued-job warning is passed on only when the job raised no error.
    if (error.isEmpty()) {
        if (!warning.isEmpty())
            HandlePrintWarning(&m_report, warning);
        return true;
    }
    HandleReportError(&m_report, error);
    return false;
}

void TrpPagesPrinter::printJob()
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    m_report.SetTerminated(false);
    m_report.BeginProgress(ptPrinting);
    m_progressShown = true;
    QString title = m_report.ReportOptions()->Name();
    // Falls back to the file name when the report has no name.
    if (title.isEmpty())
        title = m_report.ReportFileName();
    m_printer->SetDocumentTitle(title);
    // The page count is fixed for the whole job, including every copy run.
    m_pageCount = m_pages.GetCount();
    m_docStarted = false;
    m_lastDuplex = 0;
    // Join mode repeats pages in cells: collation must not square that.
    if (options.Collate() && options.PrintMode() != pmJoin) {
        for (m_copyRun = 1; m_copyRun <= std::max(1, options.Copies()); ++m_copyRun) {
            runPageLoop();
            // In duplex, an odd number of sides means the last sheet's back is empty. Example: 3
            // pages give sides 1 to 3, so a blank fourth side makes the next copy start on a fresh
            // sheet.
            if ((m_lastDuplex == dmVertical || m_lastDuplex == dmHorizontal) && m_sheetsPrinted % 2 == 1
                && !m_stopped) {
                m_printer->BeginPage();  // the next copy starts on a new sheet
                m_printer->EndPage();
            }
            // A terminated report stops further copy runs.
            if (m_report.Terminated())
                break;
        }
    } else {
        m_copyRun = 1;
        runPageLoop();
    }
    // EndDoc runs only for a started job that was not aborted.
    if (m_docStarted && !m_stopped)
        m_printer->EndDoc();
    m_stopped = true;  // the job is closed: nothing left to abort
    m_progressShown = false;
    m_report.EndProgress(ptPrinting);
}

void TrpPagesPrinter::runPageLoop()
{
    if (m_report.PrintOptions()->PrintMode() == pmJoin)
        joinLoop();
    else
        defaultLoop();
}

void TrpPagesPrinter::defaultLoop()
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    const bool split = options.PrintMode() == pmSplit;
    // Reset per run, so the duplex parity in printJob counts this run's sheets only.
    m_sheetsPrinted = 0;
    for (int n = 0; n < m_pageCount; ++n) {
        // Example: 5 pages reversed: n = 0 gives index 4, and n = 4 gives index 0.
        const int index = options.Reverse() ? m_pageCount - 1 - n : n;
        if (filteredOut(index))
            continue;
        // Termination is checked only for pages that pass the filter, and it aborts the whole job.
        if (m_report.Terminated()) {
            m_printer->Abort();
            m_stopped = true;
            return;
        }
        if (!(split ? splitStep(index) : defaultStep(index)))
            return;
    }
}

bool TrpPagesPrinter::filteredOut(int index) const
{
    const TrpPrintPages which = m_report.PrintOptions()->PrintPages();
    const int number = index + 1;
    // number is 1-based. Example: index 1 is page 2, which ppOdd drops; with a page list {1,3}, it
    // is dropped too.
    return index >= m_pageCount || (!m_pageList.isEmpty() && !m_pageList.contains(number))
           || (which == ppOdd && number % 2 == 0) || (which == ppEven && number % 2 == 1);
}

TrpReportPage *TrpPagesPrinter::preparePage(int index, int &copies, int &bin, int &duplex)
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    TrpReportPage *page = m_pages.GetPage(index);
    if (!page)
        throw bralvo::Error(services::FillPlaceholders(services::MessageText(632), {QString::number(index + 1)}));
    // Under collation, the copy runs make the copies, so the printer is asked for one.
    copies = options.Collate() ? 1 : std::max(1, options.Copies());
    // Under collation, memos see the run number as the copy number; otherwise they always see 1.
    const int copyNo = options.Collate() ? m_copyRun : 1;
    setCopyNo(copyNo);
    if (m_report.OnPrintPage)
        m_report.OnPrintPage(page, copyNo);
    // Index 0 is the report's first page, whatever the Reverse order or filter.
    bin = index == 0 ? page->Bin() : page->BinOtherPages();
    // The dialog's duplex choice overrides the page's own unless it was 0.
    duplex = m_dialogDuplex != 0 ? m_dialogDuplex : int(page->Duplex());
    return page;
}

bool TrpPagesPrinter::defaultStep(int index)
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    const bool scale = options.PrintMode() == pmScale;
    // These starting values are overwritten by preparePage.
    int copies = 1, bin = 7, duplex = 0;
    TrpReportPage *page = preparePage(index, copies, bin, duplex);
    const bool landscape = page->Orientation() == poLandscape;
    const int width = roundMm(page->PaperWidth()), height = roundMm(page->PaperHeight());
    // Settings are resent only when something changed. In scale mode the page size is left out,
    // because the sheet stays PrintOnSheet.
    const bool same = m_docStarted && bin == m_lastBin && landscape == m_lastLandscape && duplex == m_lastDuplex
                      && (scale || (page->PaperSize() == m_lastPaper && width == m_lastWidth
                                    && height == m_lastHeight));
    if (!same) {
        if (scale) {
            // The sheet size goes in as height then width. The size the printer took is read back
            // for the zoom.
            m_printer->ApplyPrintSettings(options.PrintOnSheet(), landscape, copies, duplex + 1, bin,
                                          m_sheetHeight, m_sheetWidth);
            m_sheetWidth = m_printer->PaperWidth();
            m_sheetHeight = m_printer->PaperHeight();
        } else {
            m_printer->ApplyPrintSettings(page->PaperSize(), landscape, copies, duplex + 1, bin,
                                          page->PaperHeight(), page->PaperWidth());
        }
    }
    double zoomX = 1, zoomY = 1;
    if (scale) {
        // Example: a 420 mm wide page on a 210 mm sheet gives zoomX 0.5.
        zoomX = m_sheetWidth / page->PaperWidth();
        zoomY = m_sheetHeight / page->PaperHeight();
        // Memos get the smaller factor, so text fits in both directions.
        if (m_hooks.setPrintScale)
            m_hooks.setPrintScale(std::min(zoomX, zoomY));
    }
    if (!m_docStarted)
        m_printer->BeginDoc();
    m_printer->BeginPage();
    const QPoint dpi = m_printer->DPI();
    // DPI / 96 maps report pixels to printer dots. The negative margin in dots makes page
    // coordinate 0 the paper edge. Example: 600 dpi and a 5 mm left margin give an offset of
    // -118.1.
    drawTile(index, dpi.x() / 96.0 * zoomX, dpi.y() / 96.0 * zoomY, -m_printer->LeftMargin() * dpi.x() / 25.4,
             -m_printer->TopMargin() * dpi.y() / 25.4);
    m_report.StepProgress(ptPrinting, index + 1);
    m_printer->EndPage();
    // Lets the window process events between pages.
    QCoreApplication::processEvents();
    m_docStarted = true;
    ++m_sheetsPrinted;
    m_lastPaper = page->PaperSize();
    m_lastWidth = width;
    m_lastHeight = height;
    m_lastBin = bin;
    m_lastLandscape = landscape;
    m_lastDuplex = duplex;
    // Each printed page is dropped from the cache, so memory stays bounded on long jobs.
    m_pages.ReleasePageCache();
    return true;
}

// Pages reach the printer only through the print document: without one,
// or without a way to place pages on it, the job fails instead of
// sending blank sheets.
void TrpPagesPrinter::drawTile(int index, double scaleX, double scaleY, double offsetX, double offsetY)
{
    TrpPrintDocument *document = m_printer->Document();
    if (!document || !m_hooks.placePage)
        throw bralvo::Error(services::MessageText(630));
    m_hooks.placePage(index, *document, scaleX, scaleY, offsetX, offsetY);
}

bool TrpPagesPrinter::splitStep(int index)
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    int copies = 1, bin = 7, duplex = 0;
    TrpReportPage *page = preparePage(index, copies, bin, duplex);
    // The page is the area and the sheet is the cell. A turned result prints on sheets turned to
    // landscape.
    const Tiling t = tile(page->PaperWidth(), page->PaperHeight(), m_sheetWidth, m_sheetHeight);
    const bool rotated = t.turned;
    // Settings are sent only for the first page or when the orientation changes.
    if (!m_docStarted || rotated != m_lastLandscape)
        m_printer->ApplyPrintSettings(options.PrintOnSheet(), rotated, copies, duplex + 1, bin, m_sheetHeight,
                                      m_sheetWidth);
    if (!m_docStarted)
        m_printer->BeginDoc();
    const QPoint dpi = m_printer->DPI();
    const double dx = dpi.x() / 25.4, dy = dpi.y() / 25.4;
    // The sheet size in dots, with width and height swapped on turned sheets.
    const double sx = (rotated ? m_sheetHeight : m_sheetWidth) * dx;
    const double sy = (rotated ? m_sheetWidth : m_sheetHeight) * dy;
    const double ml = m_printer->LeftMargin() * dx, mt = m_printer->TopMargin() * dy;
    const double mr = m_printer->RightMargin() * dx, mb = m_printer->BottomMargin() * dy;
    const double ox = m_overlapX * dx, oy = m_overlapY * dy;
    // Each tile goes on where the printable area of the last one ended,
    // overlapping it by 3 mm.
    double accY = 0, prevT = 0, offsetY = -mt;
    for (int r = 0; r < t.rows; ++r) {
        double accX = 0, prevL = 0, offsetX = -ml;
        for (int c = 0; c < t.columns; ++c) {
            m_printer->BeginPage();
            drawTile(index, dpi.x() / 96.0, dpi.y() / 96.0, offsetX, offsetY);
            m_printer->EndPage();
            // Trace at 1 dot per mm: sheet 210, margins 5 and 5, overlap 3. Tile 1 has offset -5
            // and covers page x 5 to 205. Then accX = 210 - 0 - 5 - 3 = 202, so tile 2 covers 202
            // to 402. Then accX = 399, so tile 3 starts at 399, 3 mm before the last one ended.
            accX += (sx - prevL - mr) - ox;
            offsetX = -accX;
            prevL = ml;
        }
        accY += (sy - prevT - mb) - oy;
        offsetY = -accY;
        prevT = mt;
    }
    // Progress moves once per page, not once per tile.
    m_report.StepProgress(ptPrinting, index + 1);
    QCoreApplication::processEvents();
    m_docStarted = true;
    ++m_sheetsPrinted;
    m_lastLandscape = rotated;
    m_pages.ReleasePageCache();
    return true;
}

int TrpPagesPrinter::nextJoinPage(int after) const
{
    // Only the page list applies here; Reverse and the odd or even choice are not used in join
    // mode.
    for (int i = after + 1; i < m_pageCount; ++i)
        if (m_pageList.isEmpty() || m_pageList.contains(i + 1))
            return i;
    return -1;
}

// Cells of the first page's size; each page fills Copies consecutive
// cells, carrying over to the next sheet when one fills up.
void TrpPagesPrinter::joinLoop()
{
    const TrpPrintOptions &options = *m_report.PrintOptions();
    m_sheetsPrinted = 0;
    int current = nextJoinPage(-1);
    // With no page selected, nothing is sent and the document is never begun.
    if (current < 0)
        return;
    TrpReportPage *first = m_pages.GetPage(current);
    if (!first)
        throw bralvo::Error(services::FillPlaceholders(services::MessageText(632), {QString::number(current + 1)}));
    const double pageWidth = first->PaperWidth(), pageHeight = first->PaperHeight();
    // The sheet is covered with cells of the first page's size. When the pages fit better turned,
    // the sheet is turned, and columns and rows swap to follow its new width.
    Tiling t = tile(m_sheetWidth, m_sheetHeight, pageWidth, pageHeight);
    if (t.turned)
        std::swap(t.columns, t.rows);
    const int duplex = m_dialogDuplex != 0 ? m_dialogDuplex : int(first->Duplex());
    // Settings are sent once, from the first page. Later pages of other sizes still go into the
    // same cell grid.
    m_printer->ApplyPrintSettings(options.PrintOnSheet(), t.turned, 1, duplex + 1, first->Bin(), m_sheetHeight,
                                  m_sheetWidth);
    // Set before BeginDoc, so a failure in BeginDoc still leads Print to abort the job.
    m_docStarted = true;
    m_printer->BeginDoc();
    const QPoint dpi = m_printer->DPI();
    const double stepX = dpi.x() / 25.4 * pageWidth, stepY = dpi.y() / 25.4 * pageHeight;
    const int copies = std::max(1, options.Copies());
    // The copy counter is not reset per sheet, so a page's copies can continue on the next sheet.
    int k = 1;
    while (current >= 0) {
        m_printer->BeginPage();
        double offsetY = -m_printer->TopMargin() * dpi.y() / 25.4;
        int lastDrawn = current;
        for (int r = 0; r < t.rows && current >= 0; ++r) {
            double offsetX = -m_printer->LeftMargin() * dpi.x() / 25.4;
            for (int c = 0; c < t.columns && current >= 0; ++c) {
                setCopyNo(k);
                drawTile(current, dpi.x() / 96.0, dpi.y() / 96.0, offsetX, offsetY);
                lastDrawn = current;
                // Example: Copies 2 and 3 columns: page A fills cells 1 and 2, and page B fills
                // cell 3 and then the first cell of the next row or sheet.
                if (++k > copies) {
                    k = 1;
                    current = nextJoinPage(current);
                }
                offsetX += stepX;
            }
            offsetY += stepY;
        }
        m_printer->EndPage();
        m_report.StepProgress(ptPrinting, lastDrawn);
        QCoreApplication::processEvents();
        // Termination is checked after each full sheet has been sent.
        if (m_report.Terminated()) {
            m_printer->Abort();
            m_stopped = true;
            return;
        }
        ++m_sheetsPrinted;
        m_pages.ReleasePageCache();
    }
}

} // namespace bralvo::report
