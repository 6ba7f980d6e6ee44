// Text objects at output: the output text (expressions, formats, zero
// hiding, highlight, repeat suppression), height and splitting through
// the installed text layout, and the difference coding.
#include "report/model/trpmemoview.h"

#include "report/model/trpdataset.h"
#include "report/model/trpframe.h"
#include "report/model/trpreport.h"
#include "report/model/trputils.h"
#include "report/model/trpxml.h"

#include <algorithm>
#include <cmath>

namespace bralvo::report {

namespace {

bool isZeroValue(const platform::Variant &v)
{
    // A string never counts as zero, even "0". Only a non-string numeric value equal to 0 does.
    return !v.isString() && v.isNumeric() && v.toDouble() == 0;
}

// The temporary format of an expression's " #" suffix: the first letter
// gives the kind, the rest the format text.
std::unique_ptr<TrpFormat> formatFromText(const QString &text)
{
    auto f = std::make_unique<TrpFormat>();
    // For an empty suffix no kind is set and the format text stays empty.
    const QChar k = text.isEmpty() ? QChar() : text.at(0).toLower();
    QString rest = text.mid(1);
    if (k == u'b') {
        f->SetKind(fkBoolean);
    } else if (k == u'd' || k == u't') {
        f->SetKind(fkDateTime);
    } else if (k == u'n') {
        f->SetKind(fkNumeric);
        QChar last;
        // Each comma, minus or dot becomes "." in the format text, and the last one met becomes
        // the decimal separator. For example, "n%2,2f" gives the format "%2.2f" with separator
        // ",".
        for (QChar &c : rest) {
            if (c == u',' || c == u'-' || c == u'.') {
                last = c;
                c = u'.';
            }
        }
        if (!last.isNull())
            f->SetDecimalSeparator(QString(last));
    }
    f->SetFormatStr(rest);
    return f;
}

} // namespace

QString TrpCustomMemoView::FormatData(const platform::Variant &value, const TrpFormat *format) const
{
    return FormatDisplayValue(value, format ? *format : *m_displayFormat);
}

void TrpCustomMemoView::BeforePrint()
{
    TrpStretcheable::BeforePrint();
    // Data-field memos refill their text on each GetData, so only the other memos save their text
    // for AfterPrint.
    if (!IsDataField())
        m_savedText = m_memo->Text();
    // Forgets any font record from an earlier output, so AfterPrint restores only a font that this
    // output shrank.
    m_ownFont.reset();
}

void TrpCustomMemoView::AfterPrint()
{
    if (!IsDataField())
        m_memo->SetText(m_savedText);
    if (m_ownFont) {
        Font()->setSize(m_ownFont->first);
        if (m_ownFont->second)
            SetParentFont(true);
        m_ownFont.reset();
    }
    TrpStretcheable::AfterPrint();
}

void TrpCustomMemoView::GetData()
{
    TrpStretcheable::GetData();
    if (IsDataField()) {
        TrpDataSet *ds = DataSet();
        // A blob field copies its content straight into the memo. This skips formatting and zero
        // hiding, and it leaves m_value unchanged.
        if (ds->IsBlobField(DataField())) {
            ds->CopyBlobTo(DataField(), m_memo.get());
        } else {
            m_value = ds->Value(DataField());
            // A non-text display format formats the raw value; otherwise the dataset's own display
            // text is used.
            QString text = m_displayFormat->Kind() != fkText ? FormatData(m_value) : ds->DisplayText(DataField());
            if (m_hideZeros && isZeroValue(m_value))
                text.clear();
            m_memo->SetText(text);
        }
    } else if (m_allowExpressions) {
        const QString text = Text();
        const QString open = m_expressionDelimiters.section(u',', 0, 0);
        // Expansion runs only when the opening delimiter occurs. An empty opening delimiter leaves
        // the text as it is.
        if (!open.isEmpty() && text.contains(open))
            m_memo->SetText(expandMemoExpressions(text));
    }
    TrpReport *report = Report();
    if (report)
        report->SetValueVariable(m_value);
    // Reset on every call, so a highlight from an earlier record never lingers.
    m_highlight->SetActive(false);
    if (report && !m_highlight->Condition().trimmed().isEmpty()) {
        const platform::Variant v = report->Calc(m_highlight->Condition());
        // A null, empty or false result leaves the highlight inactive.
        m_highlight->SetActive(!v.isNull() && !v.isEmpty() && v.toBool());
    }
    if (m_suppressRepeated) {
        const QString text = Text();
        // A repeat prints empty and leaves m_lastValue as it was. So "A", "A", "B" prints "A", "",
        // "B", and ResetSuppress starts the comparison over.
        if (text == m_lastValue)
            m_memo->SetText(QString());
        else
            m_lastValue = text;
    }
    // Shrinking runs once the final text is known, and flowing runs after it, so the remainder is
    // measured at the shrunk size.
    shrinkToFit();
    if (m_flowTo)
        flowRemainder();
}

// The layout draws the text within the text rectangle (half a pixel of
// rounding allowed).
bool TrpCustomMemoView::textFits()
{
    auto layout = createMemoTextLayout();
    // Without a layout the text counts as fitting, so fittingFontSize stops at the memo's own
    // size.
    if (!layout)
        return true;
    const QRect rect = TextRect(1, 1, 0, 0);
    layoutText(*layout, rect);
    return layout->TextWidth() <= rect.width() + 0.5 && layout->TextHeight() <= rect.height() + 0.5;
}

int TrpCustomMemoView::fittingFontSize()
{
    const int own = Font()->size();
    const bool parentFont = ParentFont();
    int size = own;
    // The loop tests from the memo's own size downward and never tests MinFontSize itself. With
    // own 10 and minimum 6 it tests 10, 9, 8 and 7, and returns 6 if none fits. When own is at or
    // below the minimum, own is returned.
    for (; size > m_minFontSize; --size) {
        Font()->setSize(size);
        if (textFits())
            break;
    }
    // Each test size is undone here, and ParentFont is set again when it was set at the start;
    // shrinkToFit applies the result.
    Font()->setSize(own);
    if (parentFont)
        SetParentFont(true);
    return size;
}

// A growing memo makes room for its text itself.
void TrpCustomMemoView::shrinkToFit()
{
    // Only a memo that keeps its size, outside design, with non-blank text, is shrunk.
    if (!m_shrinkToFit || IsDesigning() || StretchMode() != smDontStretch || Text().trimmed().isEmpty())
        return;
    const int size = fittingFontSize();
    if (size == Font()->size())
        return;
    // The font is recorded only when the size actually changes, so AfterPrint touches the font
    // only in that case.
    m_ownFont = std::make_pair(Font()->size(), ParentFont());
    SetParentFont(false);
    Font()->setSize(size);
}

// What does not fit the memo's height goes on in the FlowTo memo, as
// plain text.
void TrpCustomMemoView::flowRemainder()
{
    // The layout created here is discarded; it only checks that a factory exists before splitting.
    if (!createMemoTextLayout())
        return;
    // InitPart takes the whole text. DrawPart leaves the part that fits in this memo and the rest
    // in m_splitText, which the target receives.
    InitPart();
    DrawPart();
    m_flowTo->SetText(m_splitText);
    // The target does not expand delimiters in text that was already computed.
    m_flowTo->SetAllowExpressions(false);
}

QString TrpCustomMemoView::GetComponentText() const
{
    QString text = Text();
    if (m_allowExpressions) {
        const QString macro = QStringLiteral("[TOTALPAGES]");
        // Only the first occurrence is replaced, matched without regard to case. m_totalPages is 0
        // until SetTotalPages is called.
        const qsizetype i = text.indexOf(macro, 0, Qt::CaseInsensitive);
        if (i >= 0)
            text.replace(i, macro.size(), QString::number(m_totalPages));
    }
    return text;
}

QString TrpCustomMemoView::GetWrappedText(bool wrapWords)
{
    auto layout = createMemoTextLayout();
    if (!layout)
        return Text();
    layoutText(*layout, TextRect(1, 1, 0, 0));
    return wrapWords ? layout->WrappedText() : layout->WithoutTags(Text());
}

// Scans from the start; each delimited expression (outermost pair) is
// replaced by its text and the scan goes on after the inserted text. An
// opening delimiter without its closing one stays as plain text.
QString TrpCustomMemoView::expandMemoExpressions(const QString &text)
{
    const QString open = m_expressionDelimiters.section(u',', 0, 0);
    // The closing delimiter is everything after the first comma: "[,]" gives "[" and "]", and
    // "<%,%>" gives "<%" and "%>".
    const QString close = m_expressionDelimiters.section(u',', 1);
    QString s = text;
    qsizetype i = s.indexOf(open);
    while (i >= 0) {
        QString expr;
        int endPos = 0;
        if (open.size() == 1 && close.size() == 1) {
            GetBracketedExpression(s, open.at(0), close.at(0), expr, endPos, int(i));
            // For a one-character pair, endPos must land on the closing character. If it does not,
            // the scan stops and the rest of the text stays as it is.
            if (endPos >= s.size() || s.mid(endPos, 1) != close)
                break;
        } else {
            // For a multi-character pair, the first closing delimiter after the opening one ends
            // the expression, with no nesting.
            const qsizetype e = close.isEmpty() ? -1 : s.indexOf(close, i + open.size());
            if (e < 0)
                break;
            expr = s.mid(i + open.size(), e - i - open.size());
            // endPos is the last character of the closing delimiter, so the replace covers the
            // whole pair. In "a<%x%>b", i is 1 and e is 4, so endPos is 5 and 5 characters are
            // replaced.
            endPos = int(e + close.size() - 1);
        }
        const QString value = computeExpression(expr);
        s.replace(i, endPos - i + 1, value);
        // The scan resumes after the inserted value, so delimiters inside a computed value are not
        // expanded again.
        i = s.indexOf(open, i + value.size());
    }
    return s;
}

QString TrpCustomMemoView::computeExpression(const QString &e)
{
    QString expr = e;
    std::unique_ptr<TrpFormat> format;
    const qsizetype hash = e.indexOf(QStringLiteral(" #"));
    // A " #" suffix splits off a format only when no ")" follows it. "Sum(x) #n0.00" gives the
    // expression "Sum(x)" and the format "n0.00".
    if (hash >= 0 && !e.mid(hash + 2).contains(u')')) {
        expr = e.left(hash);
        format = formatFromText(e.mid(hash + 2));
    }
    if (expr.compare(QStringLiteral("TOTALPAGES#"), Qt::CaseInsensitive) == 0) {
        // The page macros stay as bracketed text and are replaced later, when the page count and
        // copy are known.
        m_value = QStringLiteral("[TotalPages#]");
    } else if (expr.compare(QStringLiteral("COPYNAME#"), Qt::CaseInsensitive) == 0) {
        m_value = QStringLiteral("[CopyName#]");
    } else {
        TrpReport *report = Report();
        // Without a report the value is null.
        m_value = report ? report->Calc(expr) : platform::Variant();
    }
    if (m_hideZeros && isZeroValue(m_value))
        return QString();
    return FormatData(m_value, format.get());
}

// --- layout

// The view's pixel rectangle (shadow taken off), narrowed by the framed
// sides and the gaps; right and bottom exclusive as the layout wants them.
QRect TrpCustomMemoView::TextRect(double scaleX, double scaleY, double offsetX, double offsetY) const
{
    const double fw = Frame()->Width();
    const int typ = Frame()->Typ();
    // Each walks the parents: read once.
    const double left = AbsLeft(), top = AbsTop();
    // Coordinates are rounded half to even. For example, a 100-pixel-wide memo at 0 with GapX 2
    // and no frame gets x 2 and a right edge of 98, which is 97 pixels wide.
    int x = roundHalfEven(offsetX + scaleX * left);
    int y = roundHalfEven(offsetY + scaleY * top);
    int x1 = roundHalfEven(offsetX + scaleX * (left + Width()));
    int y1 = roundHalfEven(offsetY + scaleY * (top + Height()));
    if (Frame()->DropShadow()) {
        x1 -= roundHalfEven(scaleX * Frame()->ShadowWidth());
        y1 -= roundHalfEven(scaleY * Frame()->ShadowWidth());
    }
    // The left and top sides take (scale·fw−1)/2, and the right and bottom take scale·fw/2. With a
    // frame width of 2 at scale 1, that is 0 on the left and 1 on the right.
    if (typ & ftLeft)
        x += roundHalfEven((scaleX * fw - 1) / 2);
    x += roundHalfEven(scaleX * m_gapX);
    if (typ & ftTop)
        y += roundHalfEven((scaleY * fw - 1) / 2);
    y += roundHalfEven(scaleY * m_gapY);
    if (typ & ftRight)
        x1 -= roundHalfEven(scaleX * fw / 2);
    // The minus one here and the one in the QPoint below together take the full gap off the right
    // edge.
    x1 -= roundHalfEven(scaleX * m_gapX) - 1;
    if (typ & ftBottom)
        y1 -= roundHalfEven(scaleY * fw / 2);
    y1 -= roundHalfEven(scaleY * m_gapY) - 1;
    return QRect(QPoint(x, y), QPoint(x1 - 1, y1 - 1));
}

double TrpCustomMemoView::VerticalGaps() const
{
    const double fw = Frame()->Width();
    // This is the unrounded sum of the vertical insets plus any shadow. GapY 1 with top and bottom
    // frame lines of width 1 gives 2 + 0 + 0.5 = 2.5.
    double g = 2 * m_gapY;
    if (Frame()->Typ() & ftTop)
        g += (fw - 1) / 2;
    if (Frame()->Typ() & ftBottom)
        g += fw / 2;
    if (Frame()->DropShadow())
        g += Frame()->ShadowWidth();
    return g;
}

double TrpCustomMemoView::HorizontalGaps() const
{
    const double fw = Frame()->Width();
    double g = 2 * m_gapX;
    if (Frame()->Typ() & ftLeft)
        g += (fw - 1) / 2;
    if (Frame()->Typ() & ftRight)
        g += fw / 2;
    if (Frame()->DropShadow())
        g += Frame()->ShadowWidth();
    return g;
}

bool TrpCustomMemoView::layoutText(TrpMemoTextLayout &layout, const QRect &rect) const
{
    // The same rectangle serves as text and device rectangle at scale 1; the result is always
    // true.
    layout.Prepare(*this, rect, rect, 1, 1);
    return true;
}

// At output the width follows the text; a right-aligned memo keeps its
// right edge, a centred one its centre.
void TrpCustomMemoView::applyAutoWidth()
{
    if (!m_autoWidth || IsDesigning())
        return;
    const double oldWidth = Width();
    const double width = CalcWidth();
    // A right-aligned memo at left 10, going from width 100 to 60, moves to left 50. A centred one
    // moves to left 30.
    if (m_hAlign == haRight)
        SetLeft(Left() + oldWidth - width);
    else if (m_hAlign == haCenter)
        SetLeft(Left() + (oldWidth - width) / 2);
    SetWidth(width);
    if (Parent())
        Parent()->AlignChildren();
}

double TrpCustomMemoView::CalcHeight()
{
    auto layout = createMemoTextLayout();
    if (!layout)
        return Height();
    applyAutoWidth();
    // An auto-width memo is measured in a large box, so its height is not limited by the old
    // width.
    const QRect rect = m_autoWidth ? QRect(0, 0, 10000, 10000) : TextRect(1, 1, 0, 0);
    layoutText(*layout, rect);
    return roundHalfEven(layout->TextHeight() + VerticalGaps());
}

double TrpCustomMemoView::CalcWidth()
{
    auto layout = createMemoTextLayout();
    if (!layout)
        return Width();
    layoutText(*layout, QRect(0, 0, 10000, 10000));
    return roundHalfEven(layout->TextWidth() + HorizontalGaps());
}

void TrpCustomMemoView::InitPart()
{
    // A split starts from the full current text with both break flags cleared.
    m_splitText = m_memo->Text();
    m_firstParaBreak = false;
    m_lastParaBreak = false;
}

double TrpCustomMemoView::DrawPart()
{
    auto layout = createMemoTextLayout();
    if (!layout)
        return 0;
    // Each call lays out only what is left. Afterwards the memo holds what fits and m_splitText
    // holds the remainder, so repeated calls walk through the parts.
    m_memo->SetText(m_splitText);
    layoutText(*layout, TextRect(1, 1, 0, 0));
    bool paraBreak = false;
    m_splitText = layout->UnusedText(paraBreak);
    m_memo->SetText(layout->InBoundsText());
    m_lastParaBreak = paraBreak;
    const double unused = layout->UnusedSpace();
    // Zero unused space is reported as the full Height.
    return unused != 0 ? unused : Height();
}

} // namespace bralvo::report
