// A print-server queue as a report printer: its device mode, capabilities
// and the drawn and raw jobs.
#include "report/engine/trpprinters.h"

#include "platform/durablesavefile.h"
#include "platform/printers/papertable.h"
#include "platform/printers/printererror.h"
#include "report/model/trpnumberbounds.h"
#include "services/uitexts.h"


#include <algorithm>
#include <utility>

#include <cmath>

namespace bralvo::report {
namespace {

using platform::DeviceMode;

// A function-local static, so every printer shares one installed dialog; it stays empty until
// SetPrinterPropertiesDialog installs one, and ShowPropertiesDialog tests for that before calling
// it.
TrpPropertiesDialog &propertiesDialog()
{
    static TrpPropertiesDialog dialog;
    return dialog;
}

// Looks up the numbered UI message and fills its placeholders with values in order.
QString text(int number, const QStringList &values)
{
    return services::FillPlaceholders(services::MessageText(number), values);
}

// Rounds to the nearest whole millimetre under the current rounding mode, so 209.6 gives 210 and
// 3.4 gives 3.
double roundMm(double v) { return std::nearbyint(v); }

// A paper's size and its four unprintable margins in millimetres: upright as the server lists it,
// turned only by oriented.
struct PaperBox {
    double width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
};

PaperBox boxOf(const platform::CupsPaper &p)
{
    return {p.width, p.height, p.left, p.top, p.right, p.bottom};
}

// Margins for a size the printer does not list: those of its A4, else
// of its default paper, else none.
PaperBox fallbackMargins(const platform::CupsPrinterInfo &info)
{
    if (const platform::CupsPaper *a4 = info.paper(platform::kA4Paper))
        return boxOf(*a4);
    if (info.defaultPaper >= 0)
        return boxOf(info.papers.at(info.defaultPaper));
    return {};
}

// Custom size (256) takes the device mode's width and length with fallback margins; a paper the
// printer lists brings its own box; any other code takes its paper-table size, or 210 by 297 when
// the table lacks it, again with fallback margins.
PaperBox uprightBox(const DeviceMode &mode, const platform::CupsPrinterInfo &info)
{
    if (mode.paperSize == platform::kCustomPaper) {
        PaperBox box = fallbackMargins(info);
        // The device mode holds custom sizes in tenths of a millimetre: 2100 becomes 210 mm.
        box.width = mode.paperWidth / 10.0;
        box.height = mode.paperLength / 10.0;
        return box;
    }
    if (const platform::CupsPaper *p = info.paper(mode.paperSize))
        return boxOf(*p);
    PaperBox box = fallbackMargins(info);
    const auto size = platform::paperDimensions(mode.paperSize);
    const QSizeF s = size ? *size : QSizeF(210, 297);
    box.width = s.width();
    box.height = s.height();
    return box;
}

// Turned as report pages turn their margins.
PaperBox oriented(PaperBox b, bool landscape)
{
    if (!landscape)
        return b;
    // The sides turn with the sheet: upright margins left 3, top 5, right 4, bottom 6 become left
    // 5, top 4, right 6, bottom 3, with width and height swapped.
    return {b.height, b.width, b.top, b.right, b.bottom, b.left};
}

} // namespace

// Each kind picks a numbered UI message filled with the printer and/or the reason; Stopped and
// NotAccepting pick a message without the reason when it is empty, and Other falls back to the
// error's own text.
QString rpPrinterErrorText(const platform::PrinterError &error)
{
    using Kind = platform::PrinterError::Kind;
    const QString &printer = error.printer();
    const QString &reason = error.reason();
    switch (error.kind()) {
    case Kind::ServerUnreachable:
        return services::FillPlaceholders(services::MessageText(620), {reason});
    case Kind::ServerSilent:
        return services::FillPlaceholders(services::MessageText(625), {reason});
    case Kind::StoppedAnswering:
        return services::FillPlaceholders(services::MessageText(633), {reason, printer});
    case Kind::Stopped:
        return reason.isEmpty()
                   ? services::FillPlaceholders(services::MessageText(627), {printer})
                   : services::FillPlaceholders(services::MessageText(626), {printer, reason});
    case Kind::NoSuchPrinter:
        return services::FillPlaceholders(services::MessageText(621), {printer});
    case Kind::NotAccepting:
        return reason.isEmpty()
                   ? services::FillPlaceholders(services::MessageText(634), {printer})
                   : services::FillPlaceholders(services::MessageText(622), {printer, reason});
    case Kind::NeedsAuthentication:
        return services::FillPlaceholders(services::MessageText(623), {printer, reason});
    case Kind::Refused:
        return services::FillPlaceholders(services::MessageText(624), {printer, reason});
    case Kind::Other:
        break;
    }
    return error.userText();
}

template <class F>
auto TrpPrinter::Translated(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const platform::PrinterError &e) {
        // An Other error is rethrown as it is, since rpPrinterErrorText would only return its own
        // text.
        if (e.kind() == platform::PrinterError::Kind::Other)
            throw;
        // The new error is built from e, so it keeps e's kind, printer and reason and carries only
        // a new text.
        throw platform::PrinterError(e, rpPrinterErrorText(e));
    }
}

namespace {

TrpPrintDocumentMaker &documentMaker()
{
    static TrpPrintDocumentMaker maker;
    return maker;
}

} // namespace

void SetPrintDocumentMaker(TrpPrintDocumentMaker maker) { documentMaker() = std::move(maker); }

const TrpPrintDocumentMaker &PrintDocumentMaker() { return documentMaker(); }

void SetPrinterPropertiesDialog(TrpPropertiesDialog Dialog)
{
    propertiesDialog() = std::move(Dialog);
}

TrpPrinter::TrpPrinter(const QString &Name, const QString &Port) : TrpCustomPrinter(Name, Port) {}

TrpPrinter::~TrpPrinter() = default;

// A document that exists but has no open sheet yet (after BeginDoc, before BeginPage) is not
// handed out, so pages are only placed after BeginSheet.
TrpPrintDocument *TrpPrinter::Document() const { return m_docPage ? m_doc.get() : nullptr; }

// A job is written by the report's PDF writer or not at all: painting
// pages some other way would send letters as curves or blank sheets.
void TrpPrinter::StartDocument()
{
    // Both are reset before the maker runs, so a maker that fails or returns null leaves no
    // earlier document behind.
    m_docPage = false;
    m_doc.reset();
    const TrpPrintDocumentMaker &make = PrintDocumentMaker();
    if (make)
        m_doc = make(m_documentTitle);
    // Thrown both when no maker is installed and when the maker returned nothing.
    if (!m_doc)
        throw platform::PrinterError(services::MessageText(630));
}

int TrpPrinter::PageCount() const { return m_doc ? m_doc->SheetCount() : 0; }

int TrpPrinter::FinishDocument(bool toPrinter)
{
    m_docPage = false;
    // Moving the document out means the printer holds none afterwards, even when Finish or the
    // send throws.
    const std::unique_ptr<TrpPrintDocument> doc = std::move(m_doc);
    // A document with no sheet sends nothing: no empty job and no empty file.
    if (!doc || doc->SheetCount() == 0)
        return 0;
    return SendDocument(doc->Finish(), toPrinter);
}

int TrpPrinter::SendDocument(const QByteArray &pdf, bool toPrinter)
{
    if (toPrinter)
        return Translated([&] {
            return platform::submitDocumentBytes(m_name, m_documentTitle, pdf,
                                                 QStringLiteral("application/pdf"), m_jobOptions);
        });
    // The file counts as written only when it opens, every byte is written and the commit
    // succeeds; otherwise the error names the file and the reason.
    platform::DurableSaveFile out(m_outputFileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        throw platform::PrinterError(text(629, {m_outputFileName, out.errorString()}));
    return 0;
}

void TrpPrinter::PrintDocument(const QByteArray &Pdf)
{
    if (!m_info)
        NotValid();
    m_jobOptions = CurrentJobOptions();
    // Cleared after the options are taken, so a bin chosen in the dialog applies to this one job.
    m_chosenBin = -1;
    const bool toPrinter = m_outputFileName.isEmpty();
    // A positive id means the server queued the job; only then is the printer's state worth
    // asking.
    if (SendDocument(Pdf, toPrinter) > 0)
        NoteIfStopped();
}

void TrpPrinter::DropDocument()
{
    m_docPage = false;
    m_doc.reset();
}

void TrpPrinter::NotValid() const
{
    if (m_initError) {
        // No such printer, an unspecific error and a printer never asked all get the same message
        // naming the printer and the print server.
        if (m_initError->kind() == platform::PrinterError::Kind::NoSuchPrinter
            || m_initError->kind() == platform::PrinterError::Kind::Other)
            throw platform::PrinterError(text(628, {m_name, platform::printServerName()}));
        throw platform::PrinterError(*m_initError, rpPrinterErrorText(*m_initError));
    }
    throw platform::PrinterError(text(628, {m_name, platform::printServerName()}));
}

void TrpPrinter::ReadCapabilities()
{
    // A printer without a positive resolution on both axes is treated as one the server could not
    // describe.
    if (!m_info || m_info->dpi.x() <= 0 || m_info->dpi.y() <= 0)
        NotValid();
    m_dpi = m_info->dpi;
    // Orientation 2 is landscape, as EnsureInitialized and the Apply methods set it.
    const PaperBox b = oriented(uprightBox(m_mode, *m_info), m_mode.orientation == 2);
    // The unrounded size is kept for BeginSheet; the fields below are the rounded values the
    // report reads.
    m_exactWidth = b.width;
    m_exactHeight = b.height;
    m_paperWidth = roundMm(b.width);
    m_paperHeight = roundMm(b.height);
    m_leftMargin = roundMm(b.left);
    m_topMargin = roundMm(b.top);
    // The right margin is what remains after the rounded printable width, so margins and printable
    // width add up to the rounded paper exactly: width 210, left 3.4, right 4.2 gives left 3,
    // printable 202.4 rounded to 202, right 210 − 202 − 3 = 5.
    m_rightMargin = m_paperWidth - roundMm(b.width - b.left - b.right) - m_leftMargin;
    m_bottomMargin = m_paperHeight - roundMm(b.height - b.top - b.bottom) - m_topMargin;
}

void TrpPrinter::EnsureInitialized()
{
    if (m_initialized)
        return;
    // Why the server could not describe it is what the user is told when
    // the printer is used.
    m_initError.reset();
    m_info = platform::cupsPrinterInfo(m_name, &m_initError);
    if (!m_info)
        return;
    m_mode = DeviceMode{};
    m_mode.fields = DeviceMode::Orientation | DeviceMode::PaperSize;
    // The printer's default paper and orientation start the device mode; A4 when it names no
    // default paper.
    m_mode.paperSize = m_info->defaultPaper >= 0 ? m_info->papers.at(m_info->defaultPaper).code
                                                 : platform::kA4Paper;
    m_mode.orientation = m_info->landscape ? 2 : 1;
    try {
        ReadCapabilities();
    } catch (const platform::PrinterError &) {
        m_info.reset();  // stays uninitialized; the next call asks again
        return;
    }
    // Defaults are recorded only on the first successful read, since later calls return at once.
    m_defaultPaper = m_paperCode = m_mode.paperSize;
    m_defaultPaperWidth = m_paperWidth;
    m_defaultPaperHeight = m_paperHeight;
    m_defaultOrientation = m_orientation = m_info->landscape;
    for (const platform::CupsPaper &p : m_info->papers)
        if (p.code != platform::kCustomPaper)
            m_paperList.append({p.name, p.code});
    for (const platform::CupsBin &b : m_info->bins)
        m_binList.append({b.name, b.code});
    m_chosenBin = -1;
    m_initialized = true;
}

void TrpPrinter::ApplyPaperForView(int PaperCode, bool Landscape, double PaperWidth,
                                   double PaperHeight)
{
    if (!m_info)
        NotValid();
    if (PaperCode == platform::kCustomPaper) {
        // A custom size borrows A4's margins through the same method, then replaces the size with
        // the caller's millimetres, unrounded; the device mode is left naming A4.
        ApplyPaperForView(platform::kA4Paper, Landscape, 0, 0);
        m_paperWidth = m_exactWidth = PaperWidth;
        m_paperHeight = m_exactHeight = PaperHeight;
    } else {
        m_mode.fields |= DeviceMode::Orientation | DeviceMode::PaperSize;
        m_mode.paperSize = PaperCode;
        m_mode.orientation = Landscape ? 2 : 1;
        ReadCapabilities();
    }
    m_paperCode = PaperCode;
    m_orientation = Landscape;
}

void TrpPrinter::ApplyPrintSettings(int PaperCode, bool Landscape, int Copies, int Duplex,
                                    int Bin, double PaperHeight, double PaperWidth)
{
    if (!m_info)
        NotValid();
    m_mode.fields |= DeviceMode::Orientation | DeviceMode::PaperSize | DeviceMode::Copies
                     | DeviceMode::DefaultSource;
    // Duplex 1 leaves the field unset, so the printer's own setting stays.
    if (Duplex != 1)
        m_mode.fields |= DeviceMode::Duplex;
    const bool custom = PaperCode == platform::kCustomPaper;
    if (custom)
        m_mode.fields |= DeviceMode::PaperLength | DeviceMode::PaperWidth;
    // Custom sizes go to the device mode in tenths of a millimetre, 210.5 mm becoming 2105; other
    // codes clear them.
    m_mode.paperLength = custom ? RoundToInt(PaperHeight * 10) : 0;
    m_mode.paperWidth = custom ? RoundToInt(PaperWidth * 10) : 0;
    m_mode.paperSize = PaperCode;
    m_mode.orientation = Landscape ? 2 : 1;
    m_mode.copies = Copies;
    // A bin picked in the properties dialog overrides the report's bin until EndDoc, Abort or
    // PrintDocument clears it.
    const int bin = m_chosenBin != -1 ? m_chosenBin : Bin;
    if (bin != platform::kAutoBin)
        m_mode.defaultSource = bin;
    if (Duplex == 4)
        m_mode.duplex = DeviceMode::Simplex;
    else if (Duplex == 2 || Duplex == 3)
        m_mode.duplex = Duplex;
    ReadCapabilities();
    m_paperCode = PaperCode;
    m_orientation = Landscape;
}

platform::JobOptions TrpPrinter::CurrentJobOptions() const
{
    platform::JobOptions options = platform::jobOptions(m_mode, *m_info);
    // The print code asks for several copies only when not collating.
    if ((m_mode.fields & DeviceMode::Copies) && m_mode.copies > 1)
        options.append({QStringLiteral("multiple-document-handling"),
                        QStringLiteral("separate-documents-uncollated-copies")});
    return options;
}

void TrpPrinter::BeginDoc()
{
    if (!m_info)
        NotValid();
    // StartDocument can throw before m_docOpen is set, so a failed start leaves no document open.
    StartDocument();
    m_docOpen = true;
    // Kept so that BeginPage can tell when a later page's settings call for a new job.
    m_jobOptions = CurrentJobOptions();
    m_queuedJobs.clear();
}

// A queue takes one bin, duplex and copy count per job: pages whose
// settings differ go out as the next job.
void TrpPrinter::FlushJob()
{
    try {
        // The queued id is remembered so that a later failure in EndDoc or Abort can cancel this
        // part too.
        m_queuedJobs.append(FinishDocument(true));
        StartDocument();
    } catch (...) {
        Abort();  // the parts already queued are cancelled too
        throw;
    }
}

void TrpPrinter::BeginPage()
{
    if (!m_docOpen)
        throw platform::PrinterError(services::MessageText(631));
    const platform::JobOptions options = CurrentJobOptions();
    // Only a document that already has sheets is split, and never one going to a file: a file
    // takes every page whatever its settings.
    if (PageCount() > 0 && options != m_jobOptions && m_outputFileName.isEmpty())
        FlushJob();
    m_jobOptions = options;
    const QSizeF paper(m_exactWidth, m_exactHeight);
    // The unrounded paper is passed with the whole-millimetre margins that the report uses for
    // layout.
    const QPointF margin(m_leftMargin, m_topMargin);
    m_doc->BeginSheet(paper, margin, m_dpi);
    m_docPage = true;
}

// Nothing to do: the sheet ends when the next sheet begins or the document is finished.
void TrpPrinter::EndPage() {}

void TrpPrinter::EndDoc()
{
    if (!m_docOpen)
        return;
    // Closed before finishing, so a throw from FinishDocument still leaves the printer with no
    // open document.
    m_docOpen = false;
    m_chosenBin = -1;
    const bool toPrinter = m_outputFileName.isEmpty();
    try {
        m_queuedJobs.append(FinishDocument(toPrinter));
    } catch (...) {
        // Half a document must not come out of the printer.
        for (int id : std::as_const(m_queuedJobs))
            platform::cancelJob(m_name, id);
        m_queuedJobs.clear();
        throw;
    }
    // Only positive ids count as queued; a file or an empty last part gives 0.
    const bool queued = toPrinter && std::any_of(m_queuedJobs.cbegin(), m_queuedJobs.cend(),
                                                 [](int id) { return id > 0; });
    m_queuedJobs.clear();
    if (queued)
        NoteIfStopped();
}

// A stopped printer takes jobs and holds them: the job is not lost, but
// the user must not believe it printed. Every job of the print is queued
// all the same; the print tells the user once, when it is done.
void TrpPrinter::NoteIfStopped()
{
    platform::CupsPrinterState state;
    try {
        state = platform::cupsPrinterState(m_name);
    } catch (const platform::PrinterError &) {
        return;  // the job is queued; the server cannot tell more now
    }
    // A running printer leaves any earlier warning as it is.
    if (!state.stopped)
        return;
    const platform::PrinterError stopped(platform::PrinterError::Kind::Stopped, m_name,
                                         state.message);
    m_warning = rpPrinterErrorText(stopped);
}

QString TrpPrinter::TakeWarning()
{
    // Returns the warning and clears it, so each warning is taken once.
    return std::exchange(m_warning, QString());
}

void TrpPrinter::Abort()
{
    DropDocument();
    // Ids of parts already queued are cancelled at the server, so none of the print comes out.
    for (int id : std::as_const(m_queuedJobs))
        platform::cancelJob(m_name, id);
    m_queuedJobs.clear();
    m_docOpen = false;
    m_chosenBin = -1;
}

void TrpPrinter::BeginRawDoc()
{
    Translated([&] { m_raw.begin(m_name, m_documentTitle); });
}

void TrpPrinter::WriteRaw(const QByteArray &Bytes)
{
    Translated([&] { m_raw.write(Bytes); });
}

void TrpPrinter::EndRawDoc()
{
    Translated([&] { m_raw.finish(); });
    // Checked after every raw job that finished without throwing.
    NoteIfStopped();
}

void TrpPrinter::ShowPropertiesDialog()
{
    if (!propertiesDialog())
        return;
    // A cancelled dialog returns nothing and keeps any bin chosen before.
    if (const std::optional<int> bin = propertiesDialog()(*this))
        m_chosenBin = *bin;
}

} // namespace bralvo::report
