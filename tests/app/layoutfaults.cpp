// The fit check: page memos through the engine's text layout, dot-matrix
// memos on the export's character grid.
#include "tests/app/layoutfaults.h"

#include "report/engine/trppreviewpages.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trplineview.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpview.h"

#include <QHash>
#include <QRectF>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <memory>

namespace bralvo::test {
namespace {

using namespace report;

// Most page printers cannot print the outer few millimetres of a sheet.
constexpr double kEdgeMm = 5;
// The smallest type a page prints.
constexpr int kSmallestPt = 6;

QString who(int page, const TrpComponent &c, const QString &text)
{
    return QStringLiteral("page %1, %2 \"%3\"").arg(page + 1).arg(c.name(), text.simplified().left(50));
}

// A wrap at the blank between two digits splits a number.
bool splitsANumber(const QList<QString> &lines)
{
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString a = lines[i].trimmed(), b = lines[i + 1].trimmed();
        if (!a.isEmpty() && !b.isEmpty() && a.back().isDigit() && b.front().isDigit())
            return true;
    }
    return false;
}

// Texts with a line per entry beside each other (captions and their
// amounts) must keep each entry's lines on the same rows: a wrap in one
// puts every later entry beside the wrong one. A list memo holds the
// rows on which each of its entries (source lines) ends.
struct ListMemo {
    QString who;
    double left, right, top;  // cells on the grid, pixels on a page; right exclusive
    int fontHeight;           // lines of one height compare by number
    QString unit;             // "row" (grid) or "line" (page)
    QStringList entries;
    QList<int> ends;          // row (or line) of each entry's last line
};

// The source lines of a text, a break at its very end adding none.
QStringList entriesOf(const QString &text)
{
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList entries = text.split(kBreak);
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    return entries;
}

QString inkOnly(const QString &text)
{
    QString ink;
    for (QChar c : text)
        if (!c.isSpace())
            ink += c;
    return ink;
}

// The wrapped line on which each entry ends: an entry takes wrapped lines
// until its characters (blanks aside) are all there. Empty when the
// wrapped lines do not hold the entries (lost characters are reported
// on their own).
QList<int> entryEnds(const QStringList &entries, const QStringList &wrapped)
{
    QList<int> ends;
    qsizetype line = 0;
    for (const QString &entry : entries) {
        const QString wanted = inkOnly(entry);
        QString shown;
        do {
            if (line >= wrapped.size())
                return {};
            shown += inkOnly(wrapped[line++]);
        } while (shown.size() < wanted.size());
        if (shown != wanted)
            return {};
        ends << int(line - 1);
    }
    return ends;
}

// Lists side by side (starting on one row, apart across, as many
// entries each) whose entries end on different rows.
QStringList driftingLists(const QList<ListMemo> &lists)
{
    QStringList faults;
    for (int i = 0; i < lists.size(); ++i)
        for (int j = 0; j < lists.size(); ++j) {
            const ListMemo &a = lists[i], &b = lists[j];
            if (a.right > b.left + 0.5 || std::abs(a.top - b.top) > 0.5 || a.fontHeight != b.fontHeight ||
                a.entries.size() != b.entries.size())
                continue;
            for (int e = 0; e < a.ends.size() && e < b.ends.size(); ++e)
                if (a.ends[e] != b.ends[e]) {
                    faults << QStringLiteral("%1 ends \"%2\" on %3 %4 but %5 ends \"%6\" beside it on %3 %7")
                                  .arg(a.who, a.entries[e].simplified(), a.unit)
                                  .arg(a.ends[e] + 1)
                                  .arg(b.who, b.entries[e].simplified())
                                  .arg(b.ends[e] + 1);
                    break;
                }
        }
    return faults;
}

struct Ink {
    QString who;
    QRectF rect;
};

bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    return both.width() > 0.5 && both.height() > 0.5;
}

// --- page reports

// The place the memo's text takes: its measured size, aligned in the
// text rectangle as the layout draws it.
QRectF inkOf(const TrpCustomMemoView &memo, const QRect &rect, double width, double height)
{
    double x = rect.left(), y = rect.top();
    if (memo.HAlign() == haRight)
        x += rect.width() - width;
    else if (memo.HAlign() == haCenter)
        x += (rect.width() - width) / 2;
    if (memo.VAlign() == vaBottom)
        y += rect.height() - height;
    else if (memo.VAlign() == vaCenter)
        y += (rect.height() - height) / 2;
    return QRectF(x, y, width, height).intersected(QRectF(rect));
}

void checkPageMemo(int page, TrpCustomMemoView &memo, QStringList &faults, QList<Ink> &inks, QList<ListMemo> &lists)
{
    const QString text = memo.Text();
    if (text.trimmed().isEmpty() || !memo.Visible())
        return;
    const QString name = who(page, memo, text);
    // A text shrunk to fit its box stays readable.
    if (memo.Font()->size() < kSmallestPt)
        faults << QStringLiteral("%1 is set in %2 pt, under %3 pt").arg(name).arg(memo.Font()->size()).arg(kSmallestPt);
    std::unique_ptr<TrpMemoTextLayout> layout = createMemoTextLayout();
    const QRect rect = memo.TextRect(1, 1, 0, 0);
    layout->Prepare(memo, rect, rect, 1, 1);
    const double width = layout->TextWidth(), height = layout->TextHeight();
    if (width > rect.width() + 0.5 || height > rect.height() + 0.5)
        faults << QStringLiteral("%1 needs %2 x %3 px, has %4 x %5 (as \"%6\")")
                      .arg(name)
                      .arg(width, 0, 'f', 1)
                      .arg(height, 0, 'f', 1)
                      .arg(rect.width())
                      .arg(rect.height())
                      .arg(layout->WrappedText().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
    const QStringList wrapped = layout->WrappedText().split(QStringLiteral("\r\n"));
    if (splitsANumber(wrapped))
        faults << name + QStringLiteral(" splits a number over two lines");
    inks << Ink{name, inkOf(memo, rect, width, height)};
    const QStringList entries = entriesOf(text);
    if (entries.size() > 1)
        lists << ListMemo{name, double(rect.left()), double(rect.left() + rect.width()), double(rect.top()),
                          memo.Font()->height(), QStringLiteral("line"), entries, entryEnds(entries, wrapped)};
}

// The sides an empty framed memo (a box around other texts) draws, as
// lines half a pixel either way.
QList<QPair<QString, QRectF>> frameSides(int page, const TrpCustomMemoView &memo)
{
    QList<QPair<QString, QRectF>> sides;
    const int typ = memo.Frame()->Typ();
    const double x = memo.AbsLeft(), y = memo.AbsTop(), w = memo.Width(), h = memo.Height();
    const QString who = QStringLiteral("page %1, frame %2").arg(page + 1).arg(memo.name());
    if (typ & ftLeft)
        sides << qMakePair(who, QRectF(x - 0.5, y - 0.5, 1, h + 1));
    if (typ & ftRight)
        sides << qMakePair(who, QRectF(x + w - 0.5, y - 0.5, 1, h + 1));
    if (typ & ftTop)
        sides << qMakePair(who, QRectF(x - 0.5, y - 0.5, w + 1, 1));
    if (typ & ftBottom)
        sides << qMakePair(who, QRectF(x - 0.5, y + h - 0.5, w + 1, 1));
    return sides;
}

void pageFaults(int index, TrpReportPage &page, QStringList &faults)
{
    QList<Ink> inks;
    QList<ListMemo> lists;
    QList<QPair<QString, QRectF>> lines;
    for (TrpComponent *c : page.AllObjects()) {
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c)) {
            checkPageMemo(index, *memo, faults, inks, lists);
            if (memo->Text().trimmed().isEmpty())
                lines += frameSides(index, *memo);
        } else if (auto *line = dynamic_cast<TrpLineView *>(c)) {
            lines << qMakePair(QStringLiteral("page %1, line %2").arg(index + 1).arg(line->name()),
                               QRectF(line->AbsLeft() - 0.5, line->AbsTop() - 0.5, line->Width() + 1,
                                      line->Height() + 1));
        }
    }
    for (int i = 0; i < inks.size(); ++i) {
        for (int j = i + 1; j < inks.size(); ++j)
            if (overlap(inks[i].rect, inks[j].rect))
                faults << inks[i].who + QStringLiteral(" overlaps ") + inks[j].who;
        for (const auto &line : lines)
            if (overlap(inks[i].rect, line.second))
                faults << inks[i].who + QStringLiteral(" is crossed by ") + line.first;
    }
    faults += driftingLists(lists);
}

// --- dot-matrix reports

int cells(double px, double cell) { return int(std::nearbyint(px / cell)); }

// Frame and text cells of one dot-matrix page, placed as the export
// places them.
class CellGrid {
public:
    void frameLine(const QString &owner, int column, int row, int columns, int rows)
    {
        for (int r = row; r < row + rows; ++r)
            for (int c = column; c < column + columns; ++c)
                m_frames.insert(key(c, r), owner);
    }
    void memoFrame(const QString &owner, const TrpCustomMemoView &memo, int x, int y, int w, int h)
    {
        const int sides = memo.Frame()->Typ();
        if (sides & ftLeft)
            frameLine(owner, x - 1, y - 1, 1, h + 2);
        if (sides & ftRight)
            frameLine(owner, cells(memo.AbsLeft() + memo.Width(), DMPCellWidth), y - 1, 1, h + 2);
        if (sides & ftTop)
            frameLine(owner, x - 1, y - 1, w + 2, 1);
        if (sides & ftBottom)
            frameLine(owner, x - 1, cells(memo.AbsTop() + memo.Height(), DMPCellHeight), w + 2, 1);
    }
    void line(const QString &owner, const TrpDMPLineView &line)
    {
        const int tx = int(std::trunc(line.AbsLeft() / DMPCellWidth));
        const int ty = int(std::trunc(line.AbsTop() / DMPCellHeight));
        const int n = cells(line.Width(), DMPCellWidth);
        if (line.Width() == 0)
            frameLine(owner, tx, ty, 1, cells(line.Height(), DMPCellHeight) + 1);
        else if (line.Height() == 0 && line.Align() == baWidth)
            frameLine(owner, tx - 1, ty, n + 3, 1);
        else if (line.Height() == 0 && line.Align() == baLeft)
            frameLine(owner, tx - 1, ty, n + 1, 1);
        else if (line.Height() == 0 && line.Align() == baRight)
            frameLine(owner, tx, ty, n + 2, 1);
        else if (line.Height() == 0)
            frameLine(owner, tx, ty, n + 1, 1);
    }
    // The cells a placed line writes (its padding included); gives the
    // memo it runs into, or an empty text.
    QString text(const QString &memo, int column, int row, const QByteArray &placed)
    {
        QString hit;
        const QString characters = QStringDecoder("IBM852").decode(placed);
        for (int i = 0; i < placed.size(); ++i) {
            const QString owner = m_text.value(key(column + i, row));
            if (!owner.isEmpty() && owner != memo)
                hit = owner;
            m_text.insert(key(column + i, row), memo);
            if (placed[i] != ' ') {
                m_ink.insert(key(column + i, row), memo);
                m_char.insert(key(column + i, row), i < characters.size() ? characters.at(i) : QChar());
            }
        }
        return hit;
    }
    // "A runs into B" for texts of two memos with no blank between them
    // on a row: they read as one.
    QStringList touching() const
    {
        QStringList runs;
        for (auto it = m_ink.cbegin(); it != m_ink.cend(); ++it) {
            const QString next = m_ink.value(it.key() + 1);
            if (!next.isEmpty() && next != it.value())
                runs << it.value() + QStringLiteral(" runs into ") + next;
        }
        return runs;
    }
    // "A stands one blank from B" for texts of two memos whose words
    // stand a single blank apart on a row, a letter ending the one and a
    // letter starting the other: blocks side by side read as one phrase
    // there ("... a pokládka Stavmont Prešov"). Figures, units and
    // captions ending in a colon are told apart by what they end in.
    QStringList oneBlankApart() const
    {
        QStringList close;
        for (auto it = m_ink.cbegin(); it != m_ink.cend(); ++it) {
            const QString next = m_ink.value(it.key() + 2);
            if (next.isEmpty() || next == it.value() || m_ink.contains(it.key() + 1) ||
                !m_char.value(it.key()).isLetter() || !m_char.value(it.key() + 2).isLetter())
                continue;
            const QString fault = it.value() + QStringLiteral(" stands one blank from ") + next;
            if (!close.contains(fault))
                close << fault;
        }
        return close;
    }
    // Memos with a visible character under a frame line.
    QStringList underFrames() const
    {
        QStringList hidden;
        for (auto it = m_ink.cbegin(); it != m_ink.cend(); ++it)
            if (m_frames.contains(it.key()) && !hidden.contains(it.value()))
                hidden << it.value();
        return hidden;
    }

    // Memos with a text whose last character on a row stands right
    // before a frame character: the frame reads as one more character of
    // it ("1 168,82 EUR|" as "EURI", "2025000123|" as one more digit).
    // Texts begin beside the frame on their left, as the column's edge.
    QStringList againstFrames() const
    {
        QStringList touching;
        for (auto it = m_ink.cbegin(); it != m_ink.cend(); ++it) {
            const QString frame = m_frames.value(it.key() + 1);
            if (!frame.isEmpty() && !m_ink.contains(it.key() + 1) && !touching.contains(it.value()))
                touching << it.value();
        }
        return touching;
    }

    // Owners of frame or text cells outside columns and rows first..last.
    QStringList outside(int firstColumn, int lastColumn, int firstRow, int lastRow) const
    {
        QStringList owners;
        for (const QHash<qint64, QString> *cells : {&m_frames, &m_ink})
            for (auto it = cells->cbegin(); it != cells->cend(); ++it) {
                const int c = int(qint32(quint32(it.key()))), r = int(it.key() >> 32);
                if ((c < firstColumn || c > lastColumn || r < firstRow || r > lastRow) && !owners.contains(it.value()))
                    owners << it.value();
            }
        return owners;
    }

private:
    static qint64 key(int c, int r) { return (qint64(r) << 32) | quint32(c); }
    QHash<qint64, QString> m_frames, m_text, m_ink;
    QHash<qint64, QChar> m_char;  // the ink's characters
};

QByteArray padded(const QByteArray &line, int width, TrpHAlign align)
{
    const int n = int(line.size());
    if (n >= width)
        return line;
    if (align == haRight)
        return QByteArray(width - n, ' ') + line;
    if (align == haCenter)
        return (QByteArray(std::max(0, width / 2 - n / 2), ' ') + line).leftJustified(width, ' ');
    return line.leftJustified(width, ' ');
}

QByteArray withoutBlanks(const QByteArray &text)
{
    QByteArray ink;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            ink += c;
    return ink;
}

// What of the memo's text, as the printer receives it, its cells do not
// show: lines below its rows, characters past its columns (they land in
// the neighbour's cells, or nowhere), characters the wrap or the code
// page lost.
QString droppedCharacters(const TrpCustomMemoView &memo, const QList<QByteArray> &lines, int w, int h)
{
    // The export keeps the first rows, or the last ones of a text at the
    // bottom.
    const int skipped = memo.VAlign() == vaBottom ? std::max(0, int(lines.size()) - h) : 0;
    QByteArray shown, lost;
    for (int i = 0; i < lines.size(); ++i) {
        const bool kept = i >= skipped && i < skipped + h;
        shown += lines[i].left(kept ? w : 0);
        lost += lines[i].mid(kept ? w : 0);
    }
    QStringEncoder cp852("IBM852");
    const QByteArray wanted = withoutBlanks(cp852.encode(TrpDMPMemoView::PrintedText(memo.Text())));
    if (lost.isEmpty() && withoutBlanks(shown) == wanted && !wanted.contains('?'))
        return {};
    if (lost.isEmpty())
        lost = wanted;
    return QStringDecoder("IBM852").decode(withoutBlanks(lost));
}

// What the preview's drawing of a dot-matrix memo leaves out: its text
// as the engine's text layout wraps it, when taller than the memo's text
// rectangle (a line's height to spare for rounding); empty when whole.
QString previewCut(const TrpCustomMemoView &memo)
{
    std::unique_ptr<TrpMemoTextLayout> layout = createMemoTextLayout();
    const QRect rect = memo.TextRect(1, 1, 0, 0);
    layout->Prepare(memo, rect, rect, 1, 1);
    if (layout->TextHeight() <= rect.height() + 0.5)
        return {};
    return QStringLiteral("%1 px of text for %2 px (as \"%3\")")
        .arg(layout->TextHeight(), 0, 'f', 1)
        .arg(rect.height())
        .arg(layout->WrappedText().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
}

void checkCellMemo(int page, TrpCustomMemoView &memo, CellGrid &grid, QStringList &faults, QList<ListMemo> &lists)
{
    const int x = cells(memo.AbsLeft(), DMPCellWidth), y = cells(memo.AbsTop(), DMPCellHeight);
    const int w = cells(memo.Width(), DMPCellWidth), h = cells(memo.Height(), DMPCellHeight);
    const QString text = memo.Text();
    const QString name = who(page, memo, text);
    grid.memoFrame(name, memo, x, y, w, h);
    if (text.trimmed().isEmpty() || !memo.Visible())
        return;
    const QList<QByteArray> lines = TrpDotMatrixExport::MemoLines(memo, true);
    if (lines.size() > h)
        faults << QStringLiteral("%1 has %2 lines for %3 rows").arg(name).arg(lines.size()).arg(h);
    // The preview draws the memo through the engine's text layout: it
    // shows the same rows as the paper only when the text fits there too.
    const QString onScreen = previewCut(memo);
    if (!onScreen.isEmpty())
        faults << name + QStringLiteral(" is cut in the preview: ") + onScreen;
    // A caption (one line ending in a colon, or a column caption of the
    // page header) keeps each of its lines on one row.
    const bool columnCaption = dynamic_cast<const TrpPageHeader *>(memo.Parent()) != nullptr;
    const bool caption = entriesOf(text).size() == 1 && text.trimmed().endsWith(QLatin1Char(':'));
    if ((caption || columnCaption) && lines.size() > entriesOf(text).size())
        faults << name + QStringLiteral(" splits a caption over two rows");
    const QString lost = droppedCharacters(memo, lines, w, h);
    if (!lost.isEmpty())
        faults << QStringLiteral("%1 drops \"%2\"").arg(name, lost);
    QList<QString> texts;
    for (const QByteArray &line : lines) {
        texts << QString::fromLatin1(line);
        if (line.size() > w)
            faults << QStringLiteral("%1 has a line of %2 characters for %3 columns").arg(name).arg(line.size()).arg(w);
    }
    if (splitsANumber(texts))
        faults << name + QStringLiteral(" splits a number over two lines");
    // A grown band wraps what does not fit: a figure of one word
    // ("19,5%") must still print whole on its line.
    static const QRegularExpression kDigit(QStringLiteral("[0-9]"));
    if (lines.size() > 1 && !text.trimmed().contains(QLatin1Char(' ')) && text.contains(kDigit))
        faults << name + QStringLiteral(" breaks one word over two lines");
    const int n = int(lines.size());
    int first = y;
    if (memo.VAlign() == vaBottom)
        first = y + h - n;
    else if (n < h && memo.VAlign() == vaCenter)
        first = y + (h - n) / 2;
    for (int i = 0; i < n; ++i) {
        if (first + i < y || first + i >= y + h)
            continue;
        const QString hit = grid.text(name, x, first + i, padded(lines[i], w, memo.HAlign()));
        if (!hit.isEmpty())
            faults << name + QStringLiteral(" runs into ") + hit;
    }
    // Entries and wrapped lines as the printer gets them.
    QStringDecoder fromCp852("IBM852");
    const QStringList entries =
        entriesOf(fromCp852.decode(QStringEncoder("IBM852").encode(TrpDMPMemoView::PrintedText(text))));
    if (entries.size() < 2)
        return;
    QStringList wrapped;
    for (const QByteArray &line : lines)
        wrapped << fromCp852.decode(line);
    QList<int> ends = entryEnds(entries, wrapped);
    for (int &end : ends)
        end += first;
    lists << ListMemo{name, double(x), double(x + w), double(y), 0, QStringLiteral("row"), entries, ends};
}

// A dot-matrix printer prints on continuous paper up to one cell from
// its edges: the margins it needs, in millimetres.
constexpr double kCellMarginMm[] = {2.54, 2.54, 4.5, 4.5};  // left, right, top, bottom

// The cells inside the page's margins (its grid starts at the left and
// top margin), and a fault for each margin narrower than a dot-matrix
// printer needs.
struct CellRange {
    int lastColumn, lastRow;
};
CellRange cellsInsideMargins(int index, const TrpReportPage &page, QStringList &faults)
{
    const double margins[] = {page.LeftMargin(), page.RightMargin(), page.TopMargin(), page.BottomMargin()};
    const char *const sides[] = {"left", "right", "top", "bottom"};
    for (int i = 0; i < 4; ++i)
        if (margins[i] < kCellMarginMm[i] - 0.01)
            faults << QStringLiteral("page %1 has a %2 margin of %3 mm, a dot-matrix printer needs %4 mm")
                          .arg(index + 1)
                          .arg(QLatin1String(sides[i]))
                          .arg(margins[i], 0, 'f', 2)
                          .arg(kCellMarginMm[i]);
    const double cellW = DMPCellWidth / kPixelsPerMm, cellH = DMPCellHeight / kPixelsPerMm;
    return {int(std::nearbyint((page.PaperWidth() - margins[0] - margins[1]) / cellW)) - 1,
            int(std::nearbyint((page.PaperHeight() - margins[2] - margins[3]) / cellH)) - 1};
}

void cellPageFaults(int index, TrpReportPage &page, QStringList &faults)
{
    CellGrid grid;
    QList<ListMemo> lists;
    for (TrpComponent *c : page.AllObjects()) {
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c))
            checkCellMemo(index, *memo, grid, faults, lists);
        else if (auto *line = dynamic_cast<TrpDMPLineView *>(c))
            grid.line(QStringLiteral("page %1, line %2").arg(index + 1).arg(line->name()), *line);
    }
    faults += grid.touching();
    faults += grid.oneBlankApart();
    faults += driftingLists(lists);
    for (const QString &memo : grid.underFrames())
        faults << memo + QStringLiteral(" is drawn across a frame line");
    for (const QString &memo : grid.againstFrames())
        faults << memo + QStringLiteral(" ends against a frame line");
    const CellRange inside = cellsInsideMargins(index, page, faults);
    for (const QString &owner : grid.outside(0, inside.lastColumn, 0, inside.lastRow))
        faults << owner + QStringLiteral(" prints outside the page's margins");
}

// --- the paper's edge

// Objects (their whole bounds, frames included) closer to the paper's
// edge than kEdgeMm. Positions on a page count from its margins.
void edgeFaults(int index, TrpReportPage &page, QStringList &faults)
{
    const QRectF paper(0, 0, page.PaperWidth() * kPixelsPerMm, page.PaperHeight() * kPixelsPerMm);
    const QRectF printable = paper.adjusted(kEdgeMm * kPixelsPerMm, kEdgeMm * kPixelsPerMm,
                                            -kEdgeMm * kPixelsPerMm, -kEdgeMm * kPixelsPerMm);
    for (TrpComponent *c : page.AllObjects()) {
        auto *view = dynamic_cast<TrpView *>(c);
        if (!view || !view->Visible())
            continue;
        const QRectF bounds(page.LeftMargin() * kPixelsPerMm + view->AbsLeft(),
                            page.TopMargin() * kPixelsPerMm + view->AbsTop(), view->Width(), view->Height());
        if (printable.contains(bounds.adjusted(0.5, 0.5, -0.5, -0.5)))
            continue;
        const double nearest = std::min({bounds.left() - paper.left(), bounds.top() - paper.top(),
                                         paper.right() - bounds.right(), paper.bottom() - bounds.bottom()});
        faults << QStringLiteral("page %1, %2 lies %3 mm from the paper's edge")
                      .arg(index + 1)
                      .arg(c->name())
                      .arg(nearest / kPixelsPerMm, 0, 'f', 1);
    }
}

} // namespace

QStringList LayoutFaults(TrpReport &report)
{
    QStringList faults;
    TrpCustomPreviewPages *pages = report.PreparedPages();
    for (int i = 0; pages && i < pages->GetCount(); ++i) {
        TrpReportPage *page = pages->GetPage(i);
        if (!page)
            continue;
        if (dynamic_cast<TrpDMPPage *>(page)) {
            cellPageFaults(i, *page, faults);
        } else {
            pageFaults(i, *page, faults);
            edgeFaults(i, *page, faults);
        }
    }
    faults.removeDuplicates();
    return faults;
}

QStringList OneLineFaults(TrpReport &report, const QStringList &texts)
{
    QStringList faults;
    TrpCustomPreviewPages *pages = report.PreparedPages();
    for (int i = 0; pages && i < pages->GetCount(); ++i) {
        TrpReportPage *page = pages->GetPage(i);
        if (!page)
            continue;
        const bool cells = dynamic_cast<TrpDMPPage *>(page) != nullptr;
        for (TrpComponent *c : page->AllObjects()) {
            auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
            if (!memo || !memo->Visible() || !texts.contains(memo->Text().trimmed()))
                continue;
            QStringList shown;
            if (cells) {
                for (const QByteArray &line : TrpDotMatrixExport::MemoLines(*memo, true))
                    shown << QStringDecoder("IBM852").decode(line);
            } else {
                std::unique_ptr<TrpMemoTextLayout> layout = createMemoTextLayout();
                const QRect rect = memo->TextRect(1, 1, 0, 0);
                layout->Prepare(*memo, rect, rect, 1, 1);
                shown = layout->WrappedText().split(QStringLiteral("\r\n"));
            }
            for (QString &line : shown)
                line = line.trimmed();
            shown.removeAll(QString());
            if (shown.size() > 1)
                faults << QStringLiteral("%1 does not show on one line (as \"%2\")")
                              .arg(who(i, *memo, memo->Text()), shown.join(QStringLiteral(" | ")));
        }
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace bralvo::test
