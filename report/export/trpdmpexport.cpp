// The dot-matrix export: the grid of one page, its rows as printer bytes,
// and the raw jobs of a printed export.
#include "report/export/trpdmpexport.h"

#include "platform/printers/printererror.h"
#include "platform/registryini.h"
#include "platform/stream.h"
#include "report/engine/trpdmpexportslot.h"
#include "report/engine/trpdmprinters.h"
#include "report/engine/trpdrawtext.h"
#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/model/reporterror.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trputils.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace bralvo::report {
namespace {

// Rounds a position or size, already divided by the cell size, to the nearest whole cell.
int roundCells(double v) { return RoundToInt(v); }

// There is one runner per process, which SetDMPExportDialog replaces. ShowModal treats an empty
// runner as the dialog being accepted.
TrpDMPExportDialogRunner &dialogSeam()
{
    static TrpDMPExportDialogRunner dialog;
    return dialog;
}

// On and Off commands of each style bit, in bit order.
constexpr DMPField kStyleFields[9][2] = {
    {DMPField::BoldOn, DMPField::BoldOff},
    {DMPField::ItalicOn, DMPField::ItalicOff},
    {DMPField::UnderlineOn, DMPField::UnderlineOff},
    {DMPField::SuperscriptOn, DMPField::SuperscriptOff},
    {DMPField::SubscriptOn, DMPField::SubscriptOff},
    {DMPField::CondensedOn, DMPField::CondensedOff},
    {DMPField::WideOn, DMPField::WideOff},
    {DMPField::cpi12On, DMPField::cpi12Off},
    {DMPField::cpi15On, DMPField::cpi15Off},
};

// The memo's text wrapped as the page shows it (scale 1, word wrap on).
// Code page 852 has no euro sign: the code stands in for it, before the
// wrap so that the longer text is measured.
QString wrappedText(const TrpCustomMemoView &memo, bool oem)
{
    TrpDrawText layout;
    const TrpHighlight *h = memo.Highlight();
    layout.SetFont(h->Active() ? *h->Font() : *memo.Font());
    layout.SetOptions(true, memo.AllowHTMLTags(), memo.Rotation(), memo.Wysiwyg(), memo.Clipped(),
                      memo.WordBreak(), memo.RTLReading());
    layout.SetGaps(memo.ParagraphGap(), memo.CharSpacing(), memo.LineSpacing());
    // Lines are as long as the memo has cells: frames run between the
    // cells and take no room from the text.
    const TrpTextRect rect{0, 0, ClampToInt(std::ceil(memo.Width())), ClampToInt(std::ceil(memo.Height()))};
    // The wrap uses scale 1 so that a line holds as many characters as the memo has cells.
    layout.SetDimensions(rect, rect, 1, 1, 1);
    TWideStrings text;
    text.SetText(memo.Memo()->Text());
    if (oem)
        text.SetText(TrpDMPMemoView::PrintedText(text.Text()));
    layout.SetText(text);
    // Tags are stripped from the wrapped result, so only the text that is shown reaches the cells.
    return memo.AllowHTMLTags() ? TrpDrawText::DeleteTags(layout.GetWrappedText())
                                : layout.GetWrappedText();
}

// Lines split at CR, LF or CR LF; a break at the very end adds no line.
QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // CR LF counts as one break. Example: "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives
        // "a", an empty line and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.append(line);
        line.clear();
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// The line after the blanks its alignment puts before it, filled with
// blanks to the width (the preview draws the same cells: TrpDMPMemoView).
QByteArray padLine(const QByteArray &line, int width, TrpHAlign align)
{
    const int n = int(line.size());
    // A line as wide as the memo or wider is returned whole; putText later cuts it at the grid
    // edge.
    if (n >= width)
        return line;
    return (QByteArray(TrpDMPMemoView::LineIndent(n, width, align), ' ') + line).leftJustified(width, ' ');
}

} // namespace

// One page's cells: characters, frame bits (1 up, 2 right, 4 down,
// 8 left) and styles, row-major.
struct TrpDotMatrixExport::Grid {
    // rowsUsed is one past the lowest row any memo or frame reached, and writeRows prints only the
    // rows above it. pageStyle is every cell's starting style.
    int width = 0, height = 0, rowsUsed = 0, pageStyle = 0;
    // Where the printable area starts on the paper, in pixels: objects
    // of a prepared page sit inside the margins.
    double originLeft = 0, originTop = 0;
    QByteArray chars;
    QByteArray frames;
    std::vector<int> styles;

    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
    // Row-major index: cell (2, 1) in a grid 81 columns wide is 83.
    int at(int c, int r) const { return c + r * width; }
};

const platform::ClassInfo &TrpDotMatrixExport::staticClass()
{
    using T = TrpDotMatrixExport;
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpDotMatrixExport", &TrpCustomExportFilter::staticClass(),
        [](platform::Component *owner) -> platform::Persistent * { return new T(owner); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.string("CustomFrameSet", &T::CustomFrameSet, &T::SetCustomFrameSet);
            b.integer("EscModel", &T::EscModel, &T::SetEscModel);
            b.boolean("GraphicFrames", &T::GraphicFrames, &T::SetGraphicFrames);
            b.string("InitString", &T::InitString, &T::SetInitString);
            b.boolean("OEMConvert", &T::OEMConvert, &T::SetOEMConvert, true);
            b.boolean("PageBreaks", &T::PageBreaks, &T::SetPageBreaks, true);
            b.boolean("SaveToFile", &T::SaveToFile, &T::SetSaveToFile);
            b.boolean("UseIniSettings", &T::UseIniSettings, &T::SetUseIniSettings);
        });
    return info;
}

TrpDotMatrixExport::TrpDotMatrixExport(platform::Component *owner) : TrpCustomExportFilter(owner)
{
    SetCurrentDMPExportFilter(this);
}

TrpDotMatrixExport::~TrpDotMatrixExport()
{
    SetCurrentDMPExportFilter(nullptr);
}

// Returns null when the current filter is not a dot-matrix export.
TrpDotMatrixExport *CurrentDotMatrixExport()
{
    return dynamic_cast<TrpDotMatrixExport *>(CurrentDMPExportFilter());
}

void SetDMPExportDialog(TrpDMPExportDialogRunner dialog)
{
    dialogSeam() = std::move(dialog);
}

// Both frame sets hold 15 bytes, indexed by a cell's frame bits minus one, since bits 1 to 15 are
// the combinations that draw something.
QByteArray TrpDotMatrixExport::AsciiFrameSet()
{
    return QByteArrayLiteral("  + |++ +-+++++");
}

QByteArray TrpDotMatrixExport::GraphicFrameSet()
{
    return QByteArrayLiteral("  \xC0 \xB3\xDA\xC3 \xD9\xC4\xC1\xBF\xB4\xC2\xC5");
}

// m_escModel indexes the printer list; ShowModal and Start bring it back into range before use.
const TrpDMPrinter &TrpDotMatrixExport::commandSet() const
{
    return *DMPrinters().Items(m_escModel);
}

// Loads the saved settings when UseIniSettings is on, and sets copies from the print options. It
// writes settings back only when the dialog returns 1. That result also tells the following Start
// to keep the dialog's copy count.
int TrpDotMatrixExport::ShowModal()
{
    std::unique_ptr<platform::SettingsStore> ini;
    if (Report())
        ini = Report()->GetIniFile();
    const QString section = QStringLiteral("DMP");
    if (ini && m_useIniSettings) {
        m_pageBreaks = ini->readBool(section, QStringLiteral("PageBreaks"), true);
        m_oemConvert = ini->readBool(section, QStringLiteral("OEM"), true);
        m_graphicFrames = ini->readBool(section, QStringLiteral("GraphFrame"), false);
        m_escModel = ini->readInteger(section, QStringLiteral("PrinterType"), 0);
    }
    // An out-of-range printer model from the settings falls back to the first one.
    if (m_escModel < 0 || m_escModel >= DMPrinters().Count())
        m_escModel = 0;
    if (Report())
        m_copies = Report()->PrintOptions()->Copies();
    const int result = dialogSeam() ? dialogSeam()(*this) : 1;
    m_dialogChoseCopies = result == 1;
    if (result == 1 && ini) {
        ini->writeBool(section, QStringLiteral("OEM"), m_oemConvert);
        ini->writeBool(section, QStringLiteral("GraphFrame"), m_graphicFrames);
        ini->writeBool(section, QStringLiteral("PageBreaks"), m_pageBreaks);
        ini->writeInteger(section, QStringLiteral("PrinterType"), m_escModel);
    }
    return result;
}

void TrpDotMatrixExport::write(const QByteArray &bytes)
{
    // Empty commands are skipped, so printer models without a given command add nothing.
    if (!bytes.isEmpty())
        m_output->write(bytes);
}

void TrpDotMatrixExport::writeLine(const QByteArray &bytes)
{
    write(bytes + "\r\n");
}

// Chooses the output: a stream the caller set, the file named in FileName, or a temporary file for
// printing. It then writes the reset command and both init strings. It returns false, with no file
// made, on a bad printer model, no printer or no file name.
bool TrpDotMatrixExport::Start()
{
    TrpReport *report = Report();
    // Copies come from the dialog when it ran for this export.
    if (!m_dialogChoseCopies && report)
        m_copies = report->PrintOptions()->Copies();
    m_dialogChoseCopies = false;
    if (m_escModel < 0 || m_escModel >= DMPrinters().Count()) {
        // Reported like every export error, before any file is made.
        HandleReportError(report, QStringLiteral("List index out of bounds (%1)").arg(m_escModel));
        return false;
    }
    const TrpDMPrinter &set = commandSet();
    m_ownStream.reset();
    m_output = Stream();
    if (!m_output) {
        if (!m_saveToFile) {
            // Nothing could print it: say so instead of leaving a stray file.
            if (!rpPrintersReadAgainIfEmpty().HasPhysicalPrinters()) {  // the server may be back
                ShowLibraryErrorBox(NoPrintersText());  // or that the server is down or silent
                return false;
            }
            const QString dir = report ? report->EngineOptions()->TempDir() : QString();
            // The temporary file goes to the engine's temp directory when one is set.
            SetFileName(dir.isEmpty() ? MakeTempFileName() : MakeTempFileNameIn(dir));
        }
        if (FileName().isEmpty())
            return false;
        m_ownStream = std::make_unique<platform::FileStream>(FileName(), platform::FileStream::Mode::Create);
        m_output = m_ownStream.get();
    }
    write(set.Command(DMPField::Reset));
    write(m_initString.toLatin1());
    if (report)
        write(report->ReportOptions()->InitString().toLatin1());
    return true;
}

// Starts a fresh grid for each page, with the page's default style in every cell, and selects the
// paper orientation.
void TrpDotMatrixExport::StartPage(TrpReportPage *page, int index)
{
    m_grid = std::make_unique<Grid>();
    Grid &g = *m_grid;
    if (auto *dmp = dynamic_cast<TrpDMPPage *>(page))
        g.pageStyle = dmp->FontStyle();
    // Measured from the page itself, whether or not the driver has moved
    // the page by its margins already.
    const bool mirrored = page->MirrorMargins() && index % 2 == 1;
    g.originLeft = (mirrored ? page->RightMargin() : page->LeftMargin()) * kPixelsPerMm - page->AbsLeft();
    g.originTop = page->TopMargin() * kPixelsPerMm - page->AbsTop();
    // One extra cell is kept for frames on the right and bottom edges. Example: a page 80.4 cells
    // wide rounds to 80 and gets 81 columns.
    g.width = std::max(0, roundCells(page->Width() / DMPCellWidth) + 1);
    g.height = std::max(0, roundCells(page->Height() / DMPCellHeight) + 1);
    const int cells = g.width * g.height;
    g.chars = QByteArray(cells, ' ');
    g.frames = QByteArray(cells, '\0');
    g.styles.assign(size_t(cells), g.pageStyle);
    write(commandSet().Command(page->Orientation() == poLandscape ? DMPField::Landscape
                                                                    : DMPField::Portrait));
}

void TrpDotMatrixExport::ExportObject(TrpReportComponent *obj)
{
    if (!m_grid || !obj)
        return;
    // Views marked not printable leave no trace; objects of any other kind are ignored.
    if (auto *view = dynamic_cast<TrpView *>(obj); view && !view->Printable())
        return;
    if (auto *memo = dynamic_cast<TrpDMPMemoView *>(obj)) {
        exportMemo(*memo, memo->FontStyle());
    } else if (auto *line = dynamic_cast<TrpDMPLineView *>(obj)) {
        exportLine(*line);
    } else if (auto *command = dynamic_cast<TrpDMPCommand *>(obj)) {
        putText(roundCells(left(*command) / DMPCellWidth), roundCells(top(*command) / DMPCellHeight),
                command->GetCommandBytes());
    }
}

double TrpDotMatrixExport::left(const TrpComponent &obj) const
{
    // Subtracting the page's own AbsLeft and adding its margin gives a position measured from the
    // paper's left edge.
    return obj.AbsLeft() + m_grid->originLeft;
}

double TrpDotMatrixExport::top(const TrpComponent &obj) const
{
    return obj.AbsTop() + m_grid->originTop;
}

// Encodes in code page 852 when OEM conversion is on, otherwise in windows-1250, and splits the
// result into lines.
QList<QByteArray> TrpDotMatrixExport::MemoLines(const TrpCustomMemoView &memo, bool oemConvert)
{
    QStringEncoder encoder(oemConvert ? "IBM852" : "windows-1250", QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(wrappedText(memo, oemConvert));
    return splitLines(bytes);
}

// The same wrapped text kept in Unicode, with a trailing empty line dropped to match splitLines.
QStringList TrpDotMatrixExport::CellLines(const TrpCustomMemoView &memo)
{
    QStringList lines = wrappedText(memo, false).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TrpDotMatrixExport::exportMemo(TrpCustomMemoView &memo, int style)
{
    const int x = roundCells(left(memo) / DMPCellWidth);
    const int y = roundCells(top(memo) / DMPCellHeight);
    const int w = roundCells(memo.Width() / DMPCellWidth);
    const int h = roundCells(memo.Height() / DMPCellHeight);
    const QList<QByteArray> lines = MemoLines(memo, m_oemConvert);
    const int n = int(lines.size());
    // A text taller than its memo keeps the rows the preview shows: the
    // first ones, or the last ones when it stands at the bottom.
    const int first = y + TrpDMPMemoView::FirstLineRow(n, h, memo.VAlign());
    // Rows outside the memo's own height are not written.
    for (int i = 0; i < n; ++i)
        if (first + i >= y && first + i < y + h)
            putText(x, first + i, padLine(lines[i], w, memo.HAlign()));
    setStyle(x, y, w, h, style);
    m_grid->rowsUsed = std::max(m_grid->rowsUsed, y + h);
    // Frames lie one cell outside the text. Example: a memo at cell 10, 5, four wide and two high,
    // with all sides gets its left line in column 9, rows 4 to 7; its right line in column 14; its
    // top line in row 4, columns 9 to 14; and its bottom line in row 7.
    const int sides = memo.Frame()->Typ();
    if (sides & ftLeft)
        drawFrameLine(x - 1, y - 1, 1, h + 2, style);
    if (sides & ftRight)
        drawFrameLine(roundCells((left(memo) + memo.Width()) / DMPCellWidth), y - 1, 1, h + 2, style);
    if (sides & ftTop)
        drawFrameLine(x - 1, y - 1, w + 2, 1, style);
    if (sides & ftBottom)
        drawFrameLine(x - 1, roundCells((top(memo) + memo.Height()) / DMPCellHeight), w + 2, 1, style);
}

// A zero width makes a vertical line one cell longer than its height. A zero height makes a
// horizontal line, lengthened by its alignment. A line with both width and height set draws
// nothing.
void TrpDotMatrixExport::exportLine(TrpDMPLineView &line)
{
    const int style = line.FontStyle();
    const int tx = ClampToInt(left(line) / DMPCellWidth);
    const int ty = ClampToInt(top(line) / DMPCellHeight);
    if (line.Width() == 0) {
        drawFrameLine(tx, ty, 1, roundCells(line.Height() / DMPCellHeight) + 1, style);
        return;
    }
    if (line.Height() != 0)
        return;
    const int cells = roundCells(line.Width() / DMPCellWidth);
    switch (line.Align()) {
    case baWidth: drawFrameLine(tx - 1, ty, cells + 3, 1, style); break;
    case baLeft: drawFrameLine(tx - 1, ty, cells + 1, 1, style); break;
    case baRight: drawFrameLine(tx, ty, cells + 2, 1, style); break;
    default: drawFrameLine(tx, ty, cells + 1, 1, style); break;
    }
}

// Text starting at a negative column or outside the rows is dropped whole. Cells past the right
// edge are cut off. OnTranslate may rewrite the bytes first.
void TrpDotMatrixExport::putText(int column, int row, QByteArray text)
{
    Grid &g = *m_grid;
    if (column < 0 || row < 0 || row >= g.height)
        return;
    if (OnTranslate)
        OnTranslate(this, text);
    for (int i = 0; i < text.size() && column + i < g.width; ++i)
        g.chars[g.at(column + i, row)] = text[i];
}

void TrpDotMatrixExport::setStyle(int column, int row, int columns, int rows, int style)
{
    Grid &g = *m_grid;
    for (int r = row; r < row + rows; ++r)
        for (int c = column; c < column + columns; ++c)
            if (g.inside(c, r))
                g.styles[size_t(g.at(c, r))] = style;
}

// Line ends point only inward: a vertical line's top cell gets 4 and its bottom cell 1, a
// horizontal line's left end 2 and its right end 8. Bits are ORed, so crossings form junctions.
// Example: a frame corner holding the top of a left line (4) and the left end of a top line (2)
// ends up with 6.
void TrpDotMatrixExport::drawFrameLine(int column, int row, int columns, int rows, int style)
{
    Grid &g = *m_grid;
    const auto orBits = [&g](int c, int r, int bits) {
        if (g.inside(c, r))
            g.frames[g.at(c, r)] = char(g.frames[g.at(c, r)] | bits);
    };
    if (columns == 1) {
        if (rows == 1) {
            orBits(column, row, 5);
        } else {
            orBits(column, row, 4);
            for (int r = row + 1; r < row + rows - 1; ++r)
                orBits(column, r, 5);
            orBits(column, row + rows - 1, 1);
        }
    } else {
        orBits(column, row, 2);
        for (int c = column + 1; c < column + columns - 1; ++c)
            orBits(c, row, 10);
        orBits(column + columns - 1, row, 8);
    }
    setStyle(column, row, columns, rows, style);
    g.rowsUsed = std::max(g.rowsUsed, row + rows);
}

// Bit i of the style selects row i of kStyleFields. Example: style 5 sends BoldOn then
// UnderlineOn.
QByteArray TrpDotMatrixExport::styleCommands(int style, bool on) const
{
    QByteArray bytes;
    const TrpDMPrinter &set = commandSet();
    for (int bit = 0; bit < 9; ++bit)
        if (style & (1 << bit))
            bytes += set.Command(kStyleFields[bit][on ? 0 : 1]);
    return bytes;
}

QByteArray TrpDotMatrixExport::frameSet() const
{
    // A custom frame set is used only when it has exactly 15 characters.
    if (m_customFrameSet.size() == 15)
        return m_customFrameSet.toLatin1();
    return m_graphicFrames ? GraphicFrameSet() : AsciiFrameSet();
}

// Each row starts with the on commands of the style carried over from the previous row, switches
// whenever a cell's style differs, and ends with that style's off commands. A cell with frame bits
// prints its frame character instead of its text.
void TrpDotMatrixExport::writeRows()
{
    const Grid &g = *m_grid;
    const QByteArray frames = frameSet();
    int current = g.pageStyle;
    for (int r = 0; r < std::min(g.rowsUsed, g.height); ++r) {
        QByteArray line = styleCommands(current, true);
        for (int c = 0; c < g.width; ++c) {
            const int i = g.at(c, r);
            if (g.styles[size_t(i)] != current) {
                line += styleCommands(current, false);
                current = g.styles[size_t(i)];
                line += styleCommands(current, true);
            }
            const int bits = uchar(g.frames[i]);
            line += bits ? frames[bits - 1] : g.chars[i];
        }
        // Trailing blanks are trimmed before the closing off commands are appended.
        while (line.endsWith(' '))
            line.chop(1);
        writeLine(line + styleCommands(current, false));
    }
}

void TrpDotMatrixExport::FinishPage(TrpReportPage *, int)
{
    if (!m_grid)
        return;
    writeRows();
    m_grid.reset();
    // Without PageBreaks, pages follow each other with no form feed.
    if (m_pageBreaks)
        write(commandSet().Command(DMPField::FormFeed));
}

void TrpDotMatrixExport::Finish()
{
    m_grid.reset();
    // When output went to the caller's stream, or SaveToFile is set, nothing is printed.
    const bool callerStream = m_output && m_output == Stream();
    m_output = nullptr;
    m_ownStream.reset();  // closes the file
    if (callerStream || m_saveToFile)
        return;
    printFile();
}

// The job holds InitString once more in front (as printers of this kind
// expect); the temporary file goes whatever the printer said.
void TrpDotMatrixExport::printFile()
{
    const QString path = FileName();
    struct Remove {
        QString path;
        // Runs on scope exit, so the file is also removed when an open or write throws.
        ~Remove() { QFile::remove(path); }
    } remove{path};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    const QByteArray job = m_initString.toLatin1() + file.readAll();
    file.close();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(job) != job.size())
        throw ReportError(QStringLiteral("Cannot write file \"%1\".").arg(path));
    out.close();
    sendCopies(path);
}

// Sends the file once per copy, at least once, as a raw document titled with the report's name, or
// its file name when that is empty.
void TrpDotMatrixExport::sendCopies(const QString &path)
{
    TrpCustomPrinter &printer = *rpPrinters().GetCurrentPrinter();
    const TrpReport *report = Report();
    QString title = report ? report->ReportOptions()->Name() : QString();
    if (title.isEmpty() && report)
        title = report->ReportFileName();
    printer.TakeWarning();  // an earlier print's, told already
    for (int copy = 0; copy < std::max(1, m_copies); ++copy) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportError(QStringLiteral("Cannot open file \"%1\".").arg(path));
        printer.SetDocumentTitle(title);
        printer.BeginRawDoc();
        // Chunks of 1024 bytes, a final short or empty one included.
        for (;;) {
            const QByteArray chunk = file.read(1024);
            printer.WriteRaw(chunk);
            // Example: a 2048-byte file is sent as 1024, 1024 and then an empty chunk.
            if (chunk.size() < 1024)
                break;
        }
        printer.EndRawDoc();
    }
    // Every copy is queued; what they wait for is told once.
    const QString warning = printer.TakeWarning();
    if (!warning.isEmpty())
        HandlePrintWarning(report, warning);
}

} // namespace bralvo::report
