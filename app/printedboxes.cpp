// The fit of typed texts in the bill layouts' boxes.
#include "app/printedboxes.h"

#include "app/numberfields.h"
#include "app/reportlayouts.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// A memo that keeps its size: a growing one moves what is below it.
bool fixedBox(const TrpCustomMemoView &memo)
{
    return memo.StretchMode() == report::smDontStretch && !InDataBand(memo);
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

} // namespace

report::TrpCustomMemoView *PrintedBox(report::TrpReport &report, const QString &name)
{
    const QString wanted = QLatin1Char('[') + name + QLatin1Char(']');
    for (report::TrpComponent *c : report.AllObjects())
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c); memo && memo->Text() == wanted && fixedBox(*memo))
            return memo;
    return nullptr;
}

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
    // The longest start that fits: a start that fits never grows into
    // one that does not by losing characters.
    int low = 0, high = int(text.size()) - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (showsWhole(box, text.left(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    fit.characters = low;
    return fit;
}

WordCut CutAtWords(const QString &text, int shown)
{
    const int length = int(text.size());
    shown = std::clamp(shown, 0, length);
    if (shown == length)
        return {length, length, false};
    // Back from the cut to the end of a word: one the cut falls in is
    // not shown whole; separators after a word's end may go with it.
    int end = shown;
    if (CutInsideWord(text, end))
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
    end = withoutHangingEnd(text, end);
    if (end == 0)  // not even the first word: cut at the character
        end = withoutHangingEnd(text, shown);
    return {end, end, CutInsideWord(text, end)};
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

bool InDataBand(const report::TrpComponent &c)
{
    for (const report::TrpComponent *p = c.Parent(); p; p = p->Parent())
        if (dynamic_cast<const report::TrpDataBand *>(p))
            return true;
    return false;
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

const TypedPart &CutPart(const QList<TypedPart> &parts, int cut)
{
    for (const TypedPart &part : parts)
        if (cut < part.start + part.length)
            return part;
    return parts.last();
}

ShowsWhole WholeIn(report::TrpCustomMemoView &box)
{
    return [&box](const QString &text) {
        const SmallestSize smallest(box);
        return showsWhole(box, text);
    };
}

int PartRoom(const QString &printed, const TypedPart &part, const ShowsWhole &whole)
{
    const QString before = printed.left(part.start);
    const QString after = printed.mid(part.start + part.length);
    const QString own = printed.mid(part.start, part.length);
    const auto with = [&](int length) { return whole(before + own.left(length) + after); };
    if (with(part.length))
        return part.length;
    if (!with(0))
        return -1;
    // A start that fits never grows into one that does not by losing
    // characters.
    int low = 0, high = part.length - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (with(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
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
            if (const int room = PartRoom(printed, parts.at(i), whole); room >= 0)
                return {i, room};
    const TypedPart &part = CutPart(parts, cut);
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

BoxFit FitOnPrintedBill(const QString &name, const QString &text, const QString &layout)
{
    report::TrpReport loaded;
    LoadReportLayout(loaded, layout);
    if (report::TrpCustomMemoView *box = PrintedBox(loaded, name))
        return FitInBox(*box, text);
    BoxFit whole;
    whole.characters = int(text.size());
    return whole;
}

QString PrintedFieldRefusal(const QString &caption, bool dotMatrix, int rows, int characters, int length)
{
    return services::FillPlaceholders(services::MessageText(673),
                                      {caption, BillLayoutName(dotMatrix), QString::number(rows),
                                       QString::number(characters), QString::number(length)});
}

bool PrintedFieldFits(QLineEdit &field, const QString &name, bool dotMatrix)
{
    const BoxFit fit = FitOnPrintedBill(name, field.text(), BillLayoutFile(dotMatrix));
    if (fit.whole)
        return true;
    const int length = int(field.text().size());
    const WordCut cut = CutAtWords(field.text(), fit.characters);
    RefuseFieldFrom(field, PrintedFieldRefusal(FieldCaption(field), dotMatrix, fit.rows, cut.characters, length),
                    cut.selectFrom);
    return false;
}

void RefuseFieldFrom(QLineEdit &field, const QString &warning, int selectFrom)
{
    services::ShowMessageBox(warning, services::kMbWarning);
    ShowPageOf(field);
    field.setFocus();
    // The user sees the cut; Delete leaves whole words.
    field.setSelection(selectFrom, int(field.text().size()) - selectFrom);
}

QString PrintedConstantSymbol(report::TrpReport &report, const QString &text)
{
    report::TrpCustomMemoView *box = PrintedBox(report, QStringLiteral("db_ks"));
    if (!box || FitInBox(*box, text).whole)
        return text;
    for (int number = 270; number <= 279; ++number) {
        const QString listed[] = {services::MessageText(number),
                                  services::StripPercent(services::BuiltInUiText(number))};
        for (const QString &item : listed) {
            const qsizetype dash = item.indexOf(QLatin1String(" - "));
            if (dash > 0 && item == text)
                return text.left(dash).trimmed();
        }
    }
    return text;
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
    if (!memo.Visible() || InDataBand(memo))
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
