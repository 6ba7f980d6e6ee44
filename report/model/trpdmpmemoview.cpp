// Dot-matrix memo: property table, grid snapping, the font reset, and
// the text as the printer receives it and places it in the cells.
#include "report/model/trpdmpmemoview.h"

#include "platform/font.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdisplayformat.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpframe.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trpresources.h"
#include "report/model/twidestrings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace bralvo::report {

const platform::ClassInfo &TrpDMPMemoView::staticClass()
{
    using T = TrpDMPMemoView;
    // A function-local static, so the class info and its property table are built once, on the
    // first call.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpDMPMemoView", &TrpCustomMemoView::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.boolean("AutoWidth", &T::AutoWidth, &T::SetAutoWidth, false);
            b.boolean("AllowExpressions", &T::AllowExpressions, &T::SetAllowExpressions, true);
            b.string("DataField", &T::DataField, &T::SetDataField);
            b.reference<TrpDataSet>("DataSet", &T::DataSet, &T::SetDataSet);
            b.string("DataSetName", &T::DataSetName, &T::SetDataSetName);
            b.object<TrpFormat>("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat);
            // Written only when it differs from "[,]".
            b.string("ExpressionDelimiters", &T::ExpressionDelimiters, &T::SetExpressionDelimiters)
                .storedIf([](const T &m) { return m.ExpressionDelimiters() != QLatin1String("[,]"); });
            b.reference<TrpCustomMemoView>("FlowTo", &T::FlowTo, &T::SetFlowTo);
            // Written only with ParentFont off, since with it on the style is taken from the
            // dot-matrix page.
            b.set("FontStyle", DMPFontStylesEnum(), &T::FontStyle, &T::SetFontStyle, 0)
                .storedIf([](const T &m) { return !m.ParentFont(); });
            b.object<TrpFrame>("Frame", &T::Frame, &T::SetFrame);
            b.enumeration("HAlign", hAlignEnum(), &T::HAlign, &T::SetHAlign, haLeft);
            b.boolean("HideZeros", &T::HideZeros, &T::SetHideZeros, false);
            b.object<TWideStrings>("Memo", &T::Memo, &T::SetMemo);
            b.boolean("ParentFont", &T::ParentFont, &T::SetParentFont, true);
            b.boolean("RTLReading", &T::RTLReading, &T::SetRTLReading, false);
            b.boolean("SuppressRepeated", &T::SuppressRepeated, &T::SetSuppressRepeated, false);
            b.boolean("WordWrap", &T::WordWrap, &T::SetWordWrap, true);
            b.enumeration("VAlign", vAlignEnum(), &T::VAlign, &T::SetVAlign, vaTop);
        });
    return info;
}

TrpDMPMemoView::TrpDMPMemoView(platform::Component *owner) : TrpCustomMemoView(owner)
{
    // The base took ParentFont before this class existed; a new memo on a
    // dot-matrix page starts with the page's style.
    if (auto *page = dynamic_cast<TrpDMPPage *>(Page()); page && ParentFont())
        m_fontStyle = page->FontStyle();
    // Runs after m_fontStyle is settled, so the font shows the chosen style.
    resetFont();
}

// Name and size are always reset to Courier New 12, whatever was set before; only the style
// varies. Only the bold, italic and underline bits of m_fontStyle carry over. For example,
// fsxBold|fsxUnderline gives fsBold|fsUnderline.
void TrpDMPMemoView::resetFont()
{
    platform::Font &font = *Font();
    // The change callback is cleared before the edits below, so they do not call it; it is not set
    // again here.
    font.setOnChange(nullptr);
    font.setName(QStringLiteral("Courier New"));
    font.setSize(12);
    int bits = 0;
    if (m_fontStyle & fsxBold)
        bits |= platform::fsBold;
    if (m_fontStyle & fsxItalic)
        bits |= platform::fsItalic;
    if (m_fontStyle & fsxUnderline)
        bits |= platform::fsUnderline;
    font.setStyle(bits);
    // One text line is then exactly one cell high.
    SetCharSpacing(0);
    SetLineSpacing(1);
    SetGapX(0);
    SetGapY(0);
}

void TrpDMPMemoView::SetFontStyle(int value)
{
    // An explicit style detaches the memo from the page. The base setter is called directly so
    // this class's SetParentFont does not reload the page's style over the new value.
    m_fontStyle = value;
    TrpCustomMemoView::SetParentFont(false);
    resetFont();
}

void TrpDMPMemoView::SetParentFont(bool value)
{
    TrpCustomMemoView::SetParentFont(value);
    // Turning ParentFont off keeps the current style. Turning it on reloads the style only on a
    // dot-matrix page.
    if (!value)
        return;
    if (auto *page = dynamic_cast<TrpDMPPage *>(Page())) {
        m_fontStyle = page->FontStyle();
        resetFont();
    }
}

void TrpDMPMemoView::SetLeft(double v)
{
    // Left is snapped to the cell grid, truncated when Align is baRight and rounded otherwise.
    TrpCustomMemoView::SetLeft(Align() == baRight ? DMPTruncToCell(v, DMPCellWidth)
                                                  : DMPRoundToCell(v, DMPCellWidth));
}

void TrpDMPMemoView::SetTop(double v)
{
    TrpCustomMemoView::SetTop(DMPRoundToCell(v, DMPCellHeight));
}

void TrpDMPMemoView::SetWidth(double v)
{
    TrpCustomMemoView::SetWidth(DMPRoundToCell(v, DMPCellWidth));
}

void TrpDMPMemoView::SetHeight(double v)
{
    TrpCustomMemoView::SetHeight(DMPRoundToCell(v, DMPCellHeight));
}

// Each character found in the table is replaced by its plain text; all others are copied
// unchanged. Some replacements are several characters long, so the printed text can be longer than
// the shown text.
QString TrpDMPMemoView::PrintedText(const QString &text)
{
    // Characters of the shown text the printer's code page lacks, with
    // what it gets instead.
    static const struct {
        char16_t shown;
        const char *printed;
    } kPlain[] = {
        {u'\u20AC', "EUR"}, {u'\u2013', "-"}, {u'\u2014', "-"}, {u'\u2212', "-"},
        {u'\u201E', "\""}, {u'\u201C', "\""}, {u'\u201D', "\""}, {u'\u201A', "'"},
        {u'\u2018', "'"},  {u'\u2019', "'"},  {u'\u2026', "..."}, {u'\u2022', "*"},
    };
    QString printed;
    printed.reserve(text.size());
    for (const QChar c : text) {
        // A linear search of the small table for each character.
        const auto *plain = std::find_if(std::begin(kPlain), std::end(kPlain),
                                         [c](const auto &p) { return p.shown == c.unicode(); });
        if (plain == std::end(kPlain))
            printed += c;
        else
            printed += QLatin1String(plain->printed);
    }
    return printed;
}

// After the base fills the memo, its text is replaced by the printed form, so later measuring and
// output use it. The memo is written only when something changed.
void TrpDMPMemoView::GetData()
{
    TrpCustomMemoView::GetData();
    const QString shown = Memo()->Text();
    const QString printed = PrintedText(shown);
    if (printed != shown)
        Memo()->SetText(printed);
}

double TrpDMPMemoView::CalcHeight()
{
    const QString shown = Memo()->Text();
    const QString printed = PrintedText(shown);
    // Unchanged text is measured as is, rounded to whole cell heights.
    if (printed == shown)
        return DMPRoundToCell(TrpCustomMemoView::CalcHeight(), DMPCellHeight);
    // Replacements can lengthen lines and add wraps, so the height is measured on the printed
    // text. The shown text is then put back, leaving the memo as it was.
    Memo()->SetText(printed);
    const double height = TrpCustomMemoView::CalcHeight();
    Memo()->SetText(shown);
    return DMPRoundToCell(height, DMPCellHeight);
}

// Counts spaces before a line of length characters in a field of cells columns. For length 4 and
// 10 cells, haRight gives 6 and haCenter gives 5 - 2 = 3. A line that fills or overflows the field
// gets 0.
int TrpDMPMemoView::LineIndent(int length, int cells, TrpHAlign align)
{
    if (length >= cells)
        return 0;
    if (align == haRight)
        return cells - length;
    if (align == haCenter)
        return std::max(0, cells / 2 - length / 2);
    return 0;
}

// With vaBottom and more lines than rows, the result is negative, and CellText drops the leading
// lines. For 2 lines in 5 rows, vaBottom gives 3 and vaCenter gives 1.
int TrpDMPMemoView::FirstLineRow(int lines, int rows, TrpVAlign align)
{
    if (align == vaBottom)
        return rows - lines;
    if (align == vaCenter && lines < rows)
        return (rows - lines) / 2;
    return 0;
}

QString TrpDMPMemoView::CellText() const
{
    std::unique_ptr<TrpMemoTextLayout> layout = createMemoTextLayout();
    // Without a layout, the raw memo text is returned unplaced.
    if (!layout)
        return Memo()->Text();
    // The export's wrap: the memo's width in whole pixels, from its left.
    const QRect rect(0, 0, ClampToInt(std::ceil(Width())), ClampToInt(std::ceil(Height())));
    layout->Prepare(*this, rect, rect, 1, 1);
    QString wrapped = layout->WrappedText();
    if (AllowHTMLTags())
        wrapped = layout->WithoutTags(wrapped);
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    // Splits on any kind of line break. A final break would leave an empty last entry, which is
    // dropped so it does not count as a line in vertical placement.
    QStringList lines = wrapped.split(kBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The grid size is the memo's size in cells, rounded to whole numbers.
    const int columns = RoundToInt(Width() / DMPCellWidth), rows = RoundToInt(Height() / DMPCellHeight);
    const int first = FirstLineRow(int(lines.size()), rows, VAlign());
    QStringList placed;
    // Rows with no line become empty strings, and lines past the last row are not placed.
    for (int row = 0; row < rows; ++row) {
        const int i = row - first;
        if (i < 0 || i >= lines.size()) {
            placed << QString();
            continue;
        }
        const QString &line = lines[i];
        placed << QString(LineIndent(int(line.size()), columns, HAlign()), QLatin1Char(' ')) + line;
    }
    // Trailing blank rows are removed, so top-aligned text is not padded. The rows are joined with
    // CRLF.
    while (!placed.isEmpty() && placed.last().isEmpty())
        placed.removeLast();
    return placed.join(QStringLiteral("\r\n"));
}

void TrpDMPMemoView::Draw(QPainter &canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    // own holds the text after ApplyPrintMacros, and that text is what is restored at the end.
    ApplyPrintMacros();
    const QString own = Memo()->Text();
    const TrpHAlign h = HAlign();
    const TrpVAlign v = VAlign();
    const bool wrap = WordWrap();
    // The text is already indented and placed in rows. The base therefore draws it left, top and
    // unwrapped, so it does not realign or rewrap it. The properties are restored after the draw.
    Memo()->SetText(CellText());
    SetHAlign(haLeft);
    SetVAlign(vaTop);
    SetWordWrap(false);
    TrpCustomMemoView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    SetWordWrap(wrap);
    SetVAlign(v);
    SetHAlign(h);
    Memo()->SetText(own);
}

double TrpDMPMemoView::CalcWidth()
{
    // The measured width is rounded to whole cells.
    return DMPRoundToCell(TrpCustomMemoView::CalcWidth(), DMPCellWidth);
}

void TrpDMPMemoView::DrawFrame()
{
    // The frame reaches half a cell beyond each edge of the memo. m_dx and m_dy come from the
    // rounded edges, so they equal the pixel distance between them.
    const auto px = [](double v) { return RoundToInt(v); };
    m_x = px((AbsLeft() - DMPCellWidth / 2) * m_scaleX + m_offsetX);
    m_x1 = px((AbsLeft() + Width() + DMPCellWidth / 2) * m_scaleX + m_offsetX);
    m_y = px((AbsTop() - DMPCellHeight / 2) * m_scaleY + m_offsetY);
    m_y1 = px((AbsTop() + Height() + DMPCellHeight / 2) * m_scaleY + m_offsetY);
    m_dx = m_x1 - m_x;
    m_dy = m_y1 - m_y;
    TrpCustomMemoView::DrawFrame();
}

QString TrpDMPMemoView::GetDescription() const
{
    return GetResources().Get(QStringLiteral("obDMPText"));
}

QString TrpDMPMemoView::Diff(const TrpComponent &def) const
{
    QString t = TrpCustomMemoView::Diff(def);
    const auto *d = dynamic_cast<const TrpDMPMemoView *>(&def);
    // FontStyle is added only when def is also a dot-matrix memo whose style differs.
    if (d && m_fontStyle != d->m_fontStyle)
        t += QStringLiteral(" FontStyle=\"%1\"").arg(m_fontStyle);
    return t;
}

} // namespace bralvo::report
