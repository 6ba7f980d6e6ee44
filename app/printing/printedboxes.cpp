// The fit of typed texts in the bill layouts' boxes.
#include "app/printing/printedboxes.h"

#include "report/engine/trpmemotextlayout.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// True when c lies in a data band, where it prints once per row.
bool inDataBand(const report::TrpComponent &c)
{
    for (const report::TrpComponent *p = c.Parent(); p; p = p->Parent())
        if (dynamic_cast<const report::TrpDataBand *>(p))
            return true;
    return false;
}

// Runs `undo` when the scope ends: a box measured with another text,
// type size or height gets its own back.
template <typename Undo>
class Restore {
public:
    explicit Restore(Undo undo) : m_undo(std::move(undo)) {}
    ~Restore() { m_undo(); }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    Undo m_undo;
};

auto withText(TrpCustomMemoView &box, const QString &text)
{
    QString own = box.Text();
    box.SetText(text);
    return Restore([&box, own = std::move(own)] { box.SetText(own); });
}

std::unique_ptr<report::TrpMemoTextLayout> preparedLayout(const TrpCustomMemoView &box, QRect &rect)
{
    std::unique_ptr<report::TrpMemoTextLayout> layout = report::createMemoTextLayout();
    if (!layout) {
        report::installMemoTextLayout();
        layout = report::createMemoTextLayout();
    }
    rect = box.TextRect(1, 1, 0, 0);
    layout->Prepare(box, rect, rect, 1, 1);
    return layout;
}

int cellsOf(double pixels, double cell)
{
    return int(std::nearbyint(pixels / cell));
}

bool isCellBox(const TrpCustomMemoView &box)
{
    return dynamic_cast<const report::TrpDMPMemoView *>(&box) != nullptr;
}

// The engine's layout draws the text inside the box (half a pixel of
// rounding allowed): the page, and the dot-matrix preview; the printer's
// rows and columns of a dot-matrix box hold every wrapped line.
bool showsWhole(TrpCustomMemoView &box, const QString &text)
{
    const auto measured = withText(box, text);
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    if (layout->TextWidth() > rect.width() + 0.5 || layout->TextHeight() > rect.height() + 0.5)
        return false;
    if (!isCellBox(box))
        return true;
    const int columns = cellsOf(box.Width(), report::DMPCellWidth);
    const QList<QByteArray> lines = report::TrpDotMatrixExport::MemoLines(box, true);
    return lines.size() <= cellsOf(box.Height(), report::DMPCellHeight)
           && std::all_of(lines.cbegin(), lines.cend(), [columns](const QByteArray &l) { return l.size() <= columns; });
}

int rowsOf(TrpCustomMemoView &box)
{
    if (isCellBox(box))
        return cellsOf(box.Height(), report::DMPCellHeight);
    const auto measured = withText(box, QStringLiteral("X"));
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    return layout->LineHeight() > 0 ? std::max(1, int((rect.height() + 0.5) / layout->LineHeight())) : 1;
}

// The most a growing box may take: its band stays on one page with the
// page's header and footer.
double growingRoom(const TrpCustomMemoView &box)
{
    const report::TrpBand *band = nullptr;
    for (const report::TrpComponent *p = box.Parent(); p && !band; p = p->Parent())
        band = dynamic_cast<const report::TrpBand *>(p);
    const auto *page = band ? dynamic_cast<const report::TrpReportPage *>(band->Parent()) : nullptr;
    if (!page)
        return box.Height();
    double room = (page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * report::kPixelsPerMm;
    for (const report::TrpComponent *c : page->Objects())
        if (dynamic_cast<const report::TrpPageHeader *>(c) || dynamic_cast<const report::TrpPageFooter *>(c))
            room -= c->Height();
    return std::max(box.Height(), room - (band->Height() - box.Height()));
}

// The box as it is measured, its own size and type after: a shrinking
// box at its smallest type, a growing one (room) given all its room.
auto measuring(TrpCustomMemoView &box, bool room)
{
    const double height = box.Height();
    const int size = box.Font()->size();
    const bool parentFont = box.ParentFont();
    if (room && box.StretchMode() == report::smActualHeight)
        box.SetHeight(growingRoom(box));
    if (box.ShrinkToFit() && !isCellBox(box) && box.MinFontSize() < size)
        box.Font()->setSize(box.MinFontSize());
    return Restore([&box, room, height, size, parentFont] {
        box.Font()->setSize(size);
        if (parentFont)
            box.SetParentFont(true);
        if (room)
            box.SetHeight(height);
    });
}

// Characters that part words or open an aside: left at the end of a
// cut text they would hang or double the one printed after it.
bool separator(QChar c)
{
    static const QString kSeparators = QString::fromUtf8(",;:-–—/\\([{");
    return kSeparators.contains(c);
}

// The end of text.left(end) without the blanks and separators it ends with.
int withoutHangingEnd(const QString &text, int end)
{
    while (end > 0 && (text.at(end - 1).isSpace() || separator(text.at(end - 1))))
        --end;
    return end;
}

// The longest of the lengths 0 to `most` that `shows` holds for, where
// it holds for 0: a start that fits never grows into one that does not
// by losing characters.
int longestShown(int most, const std::function<bool(int length)> &shows)
{
    int low = 0, high = most;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (shows(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// How much of one part a box shows with every other part of the printed
// text as it is: the length of the part's longest start with which the
// whole text shows whole; -1 where not even without the part does it.
int partRoom(const QString &printed, const TypedPart &part, const ShowsWhole &whole)
{
    const QString before = printed.left(part.start);
    const QString after = printed.mid(part.start + part.length);
    const QString own = printed.mid(part.start, part.length);
    const auto with = [&](int length) { return whole(before + own.left(length) + after); };
    if (with(part.length))
        return part.length;
    return with(0) ? longestShown(part.length - 1, with) : -1;
}

} // namespace

BoxFit FitInBox(report::TrpCustomMemoView &box, const QString &text, bool room)
{
    const auto measured = measuring(box, room);
    BoxFit fit{showsWhole(box, text), rowsOf(box), int(text.size())};
    if (!fit.whole)
        fit.characters = longestShown(fit.characters - 1, [&](int n) { return showsWhole(box, text.left(n)); });
    return fit;
}

int CutAtWords(const QString &text, int shown)
{
    const int length = int(text.size());
    shown = std::clamp(shown, 0, length);
    if (shown == length)
        return length;
    // Back from the cut to the end of a word: one the cut falls in is
    // not shown whole; separators after a word's end may go with it.
    int end = shown;
    if (CutInsideWord(text, end))
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
    end = withoutHangingEnd(text, end);
    if (end == 0)  // not even the first word: cut at the character
        end = withoutHangingEnd(text, shown);
    return end;
}

bool CutInsideWord(const QString &text, int characters)
{
    if (characters >= text.size())
        return false;
    int next = std::max(characters, 0);
    while (next < text.size() && separator(text.at(next)))
        ++next;
    return next < text.size() && !text.at(next).isSpace();
}

QString MemoTextOf(const TrpCustomMemoView &memo, const MemoValue &value, QList<TypedPart> &parts)
{
    static const QRegularExpression kName(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    const QString own = memo.Text();
    QString printed;
    qsizetype from = 0;
    parts.clear();
    for (auto it = kName.globalMatch(own); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        QString text;
        if (!value(name, text))
            return {};
        printed += own.mid(from, match.capturedStart() - from);
        parts.append({name, int(printed.size()), int(text.size())});
        printed += text;
        from = match.capturedEnd();
    }
    printed += own.mid(from);
    return parts.isEmpty() ? QString() : printed;
}

ShowsWhole WholeIn(report::TrpCustomMemoView &box, bool room)
{
    return [&box, room](const QString &text) {
        const auto measured = measuring(box, room);
        return showsWhole(box, text);
    };
}

PartToShorten PartToShortenIn(const QString &printed, const QList<TypedPart> &parts, int cut,
                              const ShowsWhole &whole)
{
    QList<int> longestFirst;
    for (int i = 0; i < parts.size(); ++i)
        longestFirst.append(i);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&parts](int a, int b) { return parts.at(a).length > parts.at(b).length; });
    if (parts.size() > 1)
        for (int i : longestFirst)
            if (const int room = partRoom(printed, parts.at(i), whole); room >= 0)
                return {i, room};
    // Else the part the cut falls in (the last where it is past them all).
    int index = 0;
    while (index + 1 < parts.size() && cut >= parts.at(index).start + parts.at(index).length)
        ++index;
    return {index, std::clamp(cut - parts.at(index).start, 0, parts.at(index).length)};
}

bool MeasuredBox(const report::TrpCustomMemoView &memo, DocumentKind kind)
{
    if (!memo.Visible() || inDataBand(memo))
        return false;
    // A bill's box keeps its size: a growing one moves what is below it.
    return kind == DocumentKind::Bill ? memo.StretchMode() == report::smDontStretch : memo.StretchMode() != report::smMaxHeight;
}

} // namespace bralvo::app
