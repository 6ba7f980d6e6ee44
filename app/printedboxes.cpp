// The fit of typed texts in the bill layouts' boxes.
#include "app/printedboxes.h"

#include "report/engine/trpmemotextlayout.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/settings.h"
#include "services/uitexts.h"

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

// A memo that keeps its size: a growing one moves what is below it.
bool fixedBox(const TrpCustomMemoView &memo)
{
    return memo.StretchMode() == report::smDontStretch && !inDataBand(memo);
}

// Puts a text into the box for a measurement and its own back after.
class TextInBox {
public:
    TextInBox(TrpCustomMemoView &box, const QString &text)
        : m_box(box), m_own(box.Text())
    {
        m_box.SetText(text);
    }
    ~TextInBox() { m_box.SetText(m_own); }
    TextInBox(const TextInBox &) = delete;
    TextInBox &operator=(const TextInBox &) = delete;

private:
    TrpCustomMemoView &m_box;
    QString m_own;
};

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

// The engine's layout draws the text inside the box (half a pixel of
// rounding allowed): the page, and the dot-matrix preview.
bool layoutShowsWhole(const TrpCustomMemoView &box)
{
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    return layout->TextWidth() <= rect.width() + 0.5 && layout->TextHeight() <= rect.height() + 0.5;
}

int cellsOf(double pixels, double cell)
{
    return int(std::nearbyint(pixels / cell));
}

// The printer's rows and columns of the box hold every wrapped line.
bool cellsShowWhole(const TrpCustomMemoView &box)
{
    const int columns = cellsOf(box.Width(), report::DMPCellWidth);
    const QList<QByteArray> lines = report::TrpDotMatrixExport::MemoLines(box, true);
    if (lines.size() > cellsOf(box.Height(), report::DMPCellHeight))
        return false;
    return std::all_of(lines.cbegin(), lines.cend(), [columns](const QByteArray &l) { return l.size() <= columns; });
}

bool isCellBox(const TrpCustomMemoView &box)
{
    return dynamic_cast<const report::TrpDMPMemoView *>(&box) != nullptr;
}

// A shrinking box is measured at its smallest size, its own after.
class SmallestSize {
public:
    explicit SmallestSize(TrpCustomMemoView &box)
        : m_box(box), m_own(box.Font()->size()), m_parentFont(box.ParentFont())
    {
        if (box.ShrinkToFit() && !isCellBox(box) && box.MinFontSize() < m_own)
            box.Font()->setSize(box.MinFontSize());
    }
    ~SmallestSize()
    {
        m_box.Font()->setSize(m_own);
        if (m_parentFont)
            m_box.SetParentFont(true);
    }
    SmallestSize(const SmallestSize &) = delete;
    SmallestSize &operator=(const SmallestSize &) = delete;

private:
    TrpCustomMemoView &m_box;
    int m_own;
    bool m_parentFont;
};

bool showsWhole(TrpCustomMemoView &box, const QString &text)
{
    const TextInBox measured(box, text);
    return layoutShowsWhole(box) && (!isCellBox(box) || cellsShowWhole(box));
}

int rowsOf(TrpCustomMemoView &box)
{
    if (isCellBox(box))
        return cellsOf(box.Height(), report::DMPCellHeight);
    const TextInBox measured(box, QStringLiteral("X"));
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    return layout->LineHeight() > 0 ? std::max(1, int((rect.height() + 0.5) / layout->LineHeight())) : 1;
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

// The part the cut falls in (the last where the cut is past them all).
const TypedPart &cutPart(const QList<TypedPart> &parts, int cut)
{
    for (const TypedPart &part : parts)
        if (cut < part.start + part.length)
            return part;
    return parts.last();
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

BoxFit FitInBox(report::TrpCustomMemoView &box, const QString &text)
{
    const SmallestSize smallest(box);
    BoxFit fit;
    fit.rows = rowsOf(box);
    fit.whole = showsWhole(box, text);
    if (fit.whole) {
        fit.characters = int(text.size());
        return fit;
    }
    fit.characters = longestShown(int(text.size()) - 1, [&](int n) { return showsWhole(box, text.left(n)); });
    return fit;
}

WordCut CutAtWords(const QString &text, int shown)
{
    const int length = int(text.size());
    shown = std::clamp(shown, 0, length);
    if (shown == length)
        return {length, length};
    // Back from the cut to the end of a word: one the cut falls in is
    // not shown whole; separators after a word's end may go with it.
    int end = shown;
    if (CutInsideWord(text, end))
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
    end = withoutHangingEnd(text, end);
    if (end == 0)  // not even the first word: cut at the character
        end = withoutHangingEnd(text, shown);
    return {end, end};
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

ShowsWhole WholeIn(report::TrpCustomMemoView &box)
{
    return [&box](const QString &text) {
        const SmallestSize smallest(box);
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
    const TypedPart &part = cutPart(parts, cut);
    const int index = int(&part - parts.data());
    return {index, std::clamp(cut - part.start, 0, part.length)};
}

QString BillLayoutFile(bool dotMatrix)
{
    return dotMatrix ? QStringLiteral("faktura_ihlickova.rpx") : QStringLiteral("faktura.rpx");
}

bool IsBillLayout(const QString &file)
{
    return file == BillLayoutFile(false) || file == BillLayoutFile(true);
}

QString BillLayoutName(bool dotMatrix)
{
    return services::MessageText(dotMatrix ? 724 : 723);
}

bool DotMatrixInUse()
{
    return services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("DotMatrix"), false);
}

QString BillLayoutInUse()
{
    return BillLayoutFile(DotMatrixInUse());
}

namespace {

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

// Gives a growing box all its room while it is measured.
class GrowingRoom {
public:
    explicit GrowingRoom(TrpCustomMemoView &box)
        : m_box(box), m_own(box.Height())
    {
        if (box.StretchMode() == report::smActualHeight)
            box.SetHeight(growingRoom(box));
    }
    ~GrowingRoom() { m_box.SetHeight(m_own); }
    GrowingRoom(const GrowingRoom &) = delete;
    GrowingRoom &operator=(const GrowingRoom &) = delete;

private:
    TrpCustomMemoView &m_box;
    double m_own;
};

} // namespace

bool MeasuredBox(const report::TrpCustomMemoView &memo, bool bill)
{
    if (!memo.Visible() || inDataBand(memo))
        return false;
    return bill ? fixedBox(memo) : memo.StretchMode() != report::smMaxHeight;
}

BoxFit FitInRoom(report::TrpCustomMemoView &box, const QString &text)
{
    const GrowingRoom room(box);
    return FitInBox(box, text);
}

ShowsWhole WholeInRoom(report::TrpCustomMemoView &box)
{
    return [&box](const QString &text) {
        const GrowingRoom room(box);
        return WholeIn(box)(text);
    };
}

} // namespace bralvo::app
