// The printer list, the common printer base and the virtual printer.
#include "report/engine/trpprinters.h"

#include "platform/printers/papertable.h"
#include "report/model/trpresources.h"

#include <algorithm>
#include <cmath>

namespace bralvo::report {

// Each list starts with the library's own entry, so first() in BinList, PaperList and
// PaperCodeByName always has an element.
TrpCustomPrinter::TrpCustomPrinter(const QString &Name, const QString &Port)
    : m_name(Name), m_port(Port)
{
    m_binList.append({GetResources().Get(QStringLiteral("prDefault")), platform::kAutoBin});
    m_paperList.append({GetResources().Get(QStringLiteral("prCustom")), platform::kCustomPaper});
}

TrpCustomPrinter::~TrpCustomPrinter() = default;

TrpCodeList TrpCustomPrinter::BinList() const
{
    TrpCodeList bins = m_binList;
    // The first entry's name is looked up again on each call, so it follows the language loaded
    // now.
    bins.first().Name = GetResources().Get(QStringLiteral("prDefault"));
    return bins;
}

TrpCodeList TrpCustomPrinter::PaperList() const
{
    TrpCodeList papers = m_paperList;
    papers.first().Name = GetResources().Get(QStringLiteral("prCustom"));
    return papers;
}

int TrpCustomPrinter::PaperIndex(int Code) const
{
    for (int i = 0; i < m_paperList.size(); ++i)
        if (m_paperList.at(i).Code == Code)
            return i;
    return -1;
}

int TrpCustomPrinter::PaperCodeByName(const QString &Name) const
{
    for (const TrpCodeItem &item : m_paperList)
        if (item.Name == Name)
            return item.Code;
    // An unknown name falls back to the first entry, the custom size.
    return m_paperList.first().Code;
}

// --- virtual printer

TrpVirtualPrinter::TrpVirtualPrinter(const QString &Name, const QString &Port)
    : TrpCustomPrinter(Name, Port)
{
}

// Size and defaults are reset on every call; the paper list, with empty names, is filled only on
// the first, so repeated calls add no duplicates.
void TrpVirtualPrinter::EnsureInitialized()
{
    m_dpi = QPoint(600, 600);
    m_defaultPaper = m_paperCode = platform::kA4Paper;
    m_defaultOrientation = m_orientation = false;
    m_defaultPaperWidth = m_paperWidth = 210;
    m_defaultPaperHeight = m_paperHeight = 297;
    if (!m_initialized)
        for (const platform::PaperSize &p : platform::paperTable())
            m_paperList.append({QString(), p.code});
    m_chosenBin = -1;
    m_initialized = true;
}

void TrpVirtualPrinter::ApplyPaperForView(int PaperCode, bool Landscape, double PaperWidth,
                                          double PaperHeight)
{
    const auto size = PaperCode == platform::kCustomPaper ? std::nullopt
                                                           : platform::paperDimensions(PaperCode);
    if (size) {
        m_paperCode = PaperCode;
        // Landscape swaps the table's upright size: A4 becomes 297 by 210.
        m_paperWidth = Landscape ? size->height() : size->width();
        m_paperHeight = Landscape ? size->width() : size->height();
    } else {
        // A custom or unknown code is stored as 256 with the caller's sizes unchanged.
        m_paperCode = platform::kCustomPaper;
        m_paperWidth = PaperWidth;
        m_paperHeight = PaperHeight;
    }
    m_orientation = Landscape;
    m_leftMargin = m_topMargin = m_rightMargin = m_bottomMargin = 4;
}

void TrpVirtualPrinter::ApplyPrintSettings(int PaperCode, bool Landscape, int, int, int Bin,
                                           double PaperHeight, double PaperWidth)
{
    ApplyPaperForView(PaperCode, Landscape, PaperWidth, PaperHeight);
    // Copies and duplex are ignored; the bin is stored as chosen without any check.
    m_chosenBin = Bin;
}

// --- the list

TrpPrinters::TrpPrinters()
{
    EnumeratePrinters();
    if (!m_printers.empty()) {
        m_hasPhysicalPrinters = true;
        // The server's default is selected; SetPrinterIndex falls back to the first queue when it
        // is not listed.
        m_defaultName = DefaultPrinterName();
        SetPrinterIndex(IndexOf(m_defaultName));
    } else {
        // With no queue, a single virtual printer is added; m_names stays empty.
        m_printers.push_back(std::make_unique<TrpVirtualPrinter>(
            GetResources().Get(QStringLiteral("prVirtual")), QString()));
        m_hasPhysicalPrinters = false;
        SetPrinterIndex(0);
    }
}

void TrpPrinters::ReadAgainIfEmpty()
{
    if (m_hasPhysicalPrinters)
        return;
    std::optional<platform::PrinterError> failure;
    const QStringList names = platform::cupsPrinterNames(&failure);
    // The failure is kept even when nothing changes, so ServerError tells why the list is still
    // empty.
    m_serverError = failure;
    if (names.isEmpty())
        return;  // the virtual printer stays
    // Clear drops the virtual printer before the queues are added.
    Clear();
    for (const QString &name : names)
        AddPrinter(name, QString());
    m_hasPhysicalPrinters = true;
    m_defaultName = DefaultPrinterName();
    SetPrinterIndex(IndexOf(m_defaultName));
}

void TrpPrinters::ReadAgain()
{
    std::optional<platform::PrinterError> failure;
    const QStringList names = platform::cupsPrinterNames(&failure);
    m_serverError = failure;
    if (names.isEmpty())
        return;
    // The current name is taken before Clear empties the list; a virtual printer yields none.
    const QString current = m_hasPhysicalPrinters && GetCurrentPrinter() ? GetCurrentPrinter()->Name() : QString();
    std::vector<std::unique_ptr<TrpCustomPrinter>> kept;
    if (m_hasPhysicalPrinters)
        kept = std::move(m_printers);
    Clear();
    for (const QString &name : names) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&name](const auto &p) {
            // Matched ignoring case; a taken printer leaves an empty pointer in kept, which the
            // null test skips.
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same != kept.end()) {
            // A printer that is still listed is moved over whole, keeping its settings and
            // initialization.
            m_printers.push_back(std::move(*same));
            m_names.append(name);
        } else {
            AddPrinter(name, QString());
        }
    }
    m_hasPhysicalPrinters = true;
    m_defaultName = DefaultPrinterName();
    const int stillThere = IndexOf(current);
    // IndexOf of an empty name finds nothing, so after a virtual printer the default is selected.
    SetPrinterIndex(stillThere >= 0 ? stillThere : IndexOf(m_defaultName));
}

TrpPrinters::~TrpPrinters() = default;

void TrpPrinters::Clear()
{
    m_printers.clear();
    m_names.clear();
    // -1 marks no selection; GetCurrentPrinter then returns nullptr.
    m_printerIndex = -1;
}

TrpCustomPrinter *TrpPrinters::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? m_printers[size_t(Index)].get() : nullptr;
}

int TrpPrinters::IndexOf(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_printers[size_t(i)]->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TrpPrinters::SetPrinterIndex(int Index)
{
    if (Count() == 0)
        return;
    // E.g. -1 or a stale 5 in a list of 3 falls back to the default printer's index, and to 0 when
    // the list lacks the default.
    if (!Items(Index))
        Index = IndexOf(DefaultPrinterName());
    if (!Items(Index))
        Index = 0;
    m_printerIndex = Index;
    // Selecting initializes the printer; a TrpPrinter already initialized returns at once.
    m_printers[size_t(Index)]->EnsureInitialized();
}

TrpCustomPrinter *TrpPrinters::GetCurrentPrinter() const { return Items(m_printerIndex); }

QString TrpPrinters::DefaultPrinterName() const { return platform::cupsDefaultPrinter(); }

void TrpPrinters::EnumeratePrinters()
{
    Clear();
    m_serverError.reset();
    // Collects the server's failure, if any, in m_serverError while listing.
    for (const QString &name : platform::cupsPrinterNames(&m_serverError))
        AddPrinter(name, QString());
}

void TrpPrinters::AddPrinter(const QString &Name, const QString &Port)
{
    m_printers.push_back(std::make_unique<TrpPrinter>(Name, Port));
    m_names.append(Name);
}

namespace {

std::unique_ptr<TrpPrinters> &processPrinters()
{
    // One list per process, made lazily and dropped only by rpForgetPrinters.
    static std::unique_ptr<TrpPrinters> list;
    return list;
}

} // namespace

TrpPrinters &rpPrinters()
{
    std::unique_ptr<TrpPrinters> &list = processPrinters();
    if (!list)
        list = std::make_unique<TrpPrinters>();
    return *list;
}

TrpPrinters &rpPrintersReadAgainIfEmpty()
{
    std::unique_ptr<TrpPrinters> &list = processPrinters();
    if (!list)
        list = std::make_unique<TrpPrinters>();  // read just now
    else
        list->ReadAgainIfEmpty();
    return *list;
}

void rpForgetPrinters()
{
    processPrinters().reset();
}

bool rpGetPaperDimensions(int PaperCode, double &Width, double &Height)
{
    const auto size = platform::paperDimensions(PaperCode);
    if (!size)
        return false;
    Width = size->width();
    Height = size->height();
    return true;
}

TrpPrinterPaper rpCurrentPrinterPaper()
{
    TrpPrinterPaper paper;
    TrpPrinters &list = rpPrinters();
    TrpCustomPrinter *printer = list.HasPhysicalPrinters() ? list.GetCurrentPrinter() : nullptr;
    // No physical printer, an uninitialized one or a non-positive default code returns the paper
    // as default-constructed.
    if (!printer || !printer->Initialized() || printer->DefaultPaper() <= 0)
        return paper;
    paper.paperSize = printer->DefaultPaper();
    paper.orientation = printer->DefaultOrientation() ? poLandscape : poPortrait;
    double w = printer->DefaultPaperWidth(), h = printer->DefaultPaperHeight();
    // A table paper takes its table size, swapped in landscape (A4 gives 297 by 210); otherwise
    // the printer's default size, already oriented when it was read, is kept.
    if (rpGetPaperDimensions(paper.paperSize, w, h) && paper.orientation == poLandscape)
        std::swap(w, h);
    // A size that is not positive on both sides leaves the default-constructed size in place.
    if (w > 0 && h > 0) {
        paper.width = w;
        paper.height = h;
    }
    return paper;
}

} // namespace bralvo::report
