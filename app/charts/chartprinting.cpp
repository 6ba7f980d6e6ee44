/*
 * Prints an overview chart by running the report library's print dialog on a report's options. It
 * then applies the chosen paper, copies and duplex to the current printer, draws the chart's
 * sheets into an in-memory PDF and hands that PDF to the printer as one document. printOrder turns
 * the page list, odd or even, reverse and collation into a sequence of sheet indices, which
 * drawSheets paints one page each. The report's print options are copied before the dialog and put
 * back on each return after it.
 */
#include "app/charts/chartprinting.h"

#include "app/charts/chartsheets.h"
#include "platform/error.h"
#include "platform/stringlist.h"
#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trputils.h"
#include "report/preview/trpprintdialog.h"
#include "services/uitexts.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSet>
#include <vector>

namespace bralvo::app {

namespace {

// The sheets in the order they print: the page list, odd or even, the
// order, and with collation every copy in turn (a copy of an odd count
// printed on both sides ends with an empty page, -1, so the next starts
// on a sheet of its own).
std::vector<int> printOrder(const report::TrpPrintOptions &options, int sheets, int duplex)
{
    platform::StringList numbers;
    report::ParsePageNumbers(options.PageNumbers(), numbers, sheets);
    // An empty set means no page list was given, and every sheet counts.
    QSet<int> listed;
    for (int i = 0; i < numbers.count(); ++i)
        listed.insert(numbers.at(i).toInt());
    std::vector<int> one;
    for (int n = 0; n < sheets; ++n) {
        // Reverse walks the indices from the last; numbers are 1-based, the form the page list and
        // odd or even test.
        const int index = options.Reverse() ? sheets - 1 - n : n;
        const int number = index + 1;
        if ((!listed.isEmpty() && !listed.contains(number))
            || (options.PrintPages() == report::ppOdd && number % 2 == 0)
            || (options.PrintPages() == report::ppEven && number % 2 == 1))
            continue;
        one.push_back(index);
    }
    // With collation the copies are drawn here as repeated runs; without it a single run is drawn
    // and the printer makes the copies.
    const int runs = options.Collate() ? std::max(1, options.Copies()) : 1;
    const bool twoSided = duplex == report::dmVertical || duplex == report::dmHorizontal;
    std::vector<int> order;
    for (int run = 0; run < runs && !one.empty(); ++run) {
        // E.g. 3 sheets, 2 copies, two-sided: 0 1 2 -1 0 1 2, so the second copy starts on a fresh
        // sheet.
        if (run > 0 && twoSided && one.size() % 2 == 1)
            order.push_back(-1);
        order.insert(order.end(), one.begin(), one.end());
    }
    return order;
}

// The chart's sheets on the printer's paper as a PDF, the sheets of the
// order one page each.
QByteArray drawSheets(const std::shared_ptr<const db::OverviewChart> &chart, const QString &title,
                      const QString &jobTitle, const report::TrpCustomPrinter &printer,
                      const report::TrpPrintOptions &options, int duplex)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(jobTitle);
    writer.setCreator(QStringLiteral("Bralvo"));
    const double width = printer.PaperWidth(), height = printer.PaperHeight();
    // The page size is given upright and the orientation taken from which side is longer, e.g. 297
    // by 210 becomes 210 by 297 in landscape.
    const QPageSize paper(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter);
    writer.setPageLayout(QPageLayout(paper, width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(printer.LeftMargin(), printer.TopMargin(), printer.RightMargin(),
                                               printer.BottomMargin()),
                                     QPageLayout::Millimeter));
    // The printable rect in device pixels at the writer's resolution; ChartSheets lays everything
    // out in these units, starting at its top left.
    const QRect printable = writer.pageLayout().paintRectPixels(writer.resolution());
    const ChartSheets sheets(chart, title, writer, QSizeF(printable.size()));
    const std::vector<int> order = printOrder(options, sheets.count(), duplex);
    // Nothing chosen to print gives an empty array, which the caller sends nowhere.
    if (order.empty())
        return {};
    QPainter painter;
    if (!painter.begin(&writer))
        throw bralvo::Error(services::MessageText(630));
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A page break only between pages; a -1 entry leaves its page empty.
        if (i > 0)
            writer.newPage();
        if (order[i] >= 0)
            sheets.paint(painter, order[i]);
    }
    painter.end();
    return pdf;
}

} // namespace

ChartPrintDialog &chartPrintDialog()
{
    // A function object kept in a static and returned by reference, so assigning to it replaces
    // the dialog for every later print.
    static ChartPrintDialog dialog = [](report::TrpReport &report, QWidget *parent) -> std::optional<int> {
        report::TrpPrintDialog d(report, nullptr, parent);
        // No preview shows a chart's sheets: none is the current one.
        d.CurPageRB->setEnabled(false);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.DuplexMode();
    };
    return dialog;
}

bool PrintOverviewChart(std::shared_ptr<const db::OverviewChart> chart, const QString &title,
                        report::TrpReport &report, QWidget *parent)
{
    using namespace report;
    // A print server that was down or silent may be back.
    if (!rpPrintersReadAgainIfEmpty().HasPhysicalPrinters()) {
        ShowLibraryErrorBox(NoPrintersText());
        return false;
    }
    TrpPrintOptions &options = *report.PrintOptions();
    TrpPrintOptions saved;
    saved.assign(options);
    SelectReportPrinter(report);
    const std::optional<int> duplex = chartPrintDialog()(report, parent);
    if (!duplex) {
        options.assign(saved);
        return false;
    }
    TrpCustomPrinter &printer = *rpPrinters().GetCurrentPrinter();
    report.SetLastPrinter(printer.Name());
    printer.TakeWarning();  // an earlier print's, told already
    QString jobTitle = report.ReportOptions()->Name();
    // An unnamed report's job is titled by its file name.
    if (jobTitle.isEmpty())
        jobTitle = report.ReportFileName();
    QString error;
    try {
        // The dialog's sheet where a print mode names one, else the paper
        // the printer takes by default.
        const bool ownSheet = options.PrintMode() != pmDefault;
        const int paper = ownSheet ? options.PrintOnSheet() : printer.DefaultPaper();
        const bool landscape = !ownSheet && printer.DefaultOrientation();
        // Collated copies are already repeated in the PDF by printOrder, so the printer makes just
        // one.
        const int copies = options.Collate() ? 1 : std::max(1, options.Copies());
        // Applied before drawSheets, which lays the sheets out from the printer's paper size and
        // margins.
        printer.ApplyPrintSettings(paper, landscape, copies, *duplex + 1, 7, printer.DefaultPaperHeight(),
                                   printer.DefaultPaperWidth());
        const QByteArray pdf = drawSheets(chart, title, jobTitle, printer, options, *duplex);
        // With no sheets to print nothing is sent, and the call still counts as printed.
        if (!pdf.isEmpty()) {
            printer.SetDocumentTitle(jobTitle);
            printer.PrintDocument(pdf);
        }
    } catch (const bralvo::Error &e) {
        error = e.userText();
    }
    // Restored on success and on error alike.
    options.assign(saved);
    // The warning is taken after the job either way, but only reported when there was no error.
    const QString warning = printer.TakeWarning();
    if (!error.isEmpty()) {
        HandleReportError(&report, error);
        return false;
    }
    if (!warning.isEmpty())
        HandlePrintWarning(&report, warning);
    return true;
}

} // namespace bralvo::app
