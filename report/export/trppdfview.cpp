// Page content of one view: vector text for plain memos, paths for
// lines and rectangles, an inline JPEG picture of everything else.
#include "report/export/trppdffile.h"

#include "report/export/trpdmpexport.h"
#include "report/export/trppdfbytes.h"
#include "platform/stream.h"
#include "platform/textcodec.h"
#include "platform/vectorstate.h"
#include "report/export/trppdffont.h"
#include "report/export/trppdftext.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trplineview.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpshapeview.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

namespace bralvo::report {

// A view's rectangle in two forms. left/top/width/height stay in page units; x1,y1 are the PDF
// position of the left-top corner and x2,y2 of the right-bottom corner; w and h are the size in
// points at 0.75 per unit.
struct TrpPDFFile::ViewBox {
    double left, top, width, height;
    double x1, y1, x2, y2, w, h;

    ViewBox(const TrpPDFPage &page, double l, double t, double wd, double ht)
        : left(l), top(t), width(wd), height(ht), x1(page.PdfX(l)), y1(page.PdfY(t)), x2(page.PdfX(l + wd)),
          y2(page.PdfY(t + ht)), w(wd * 0.75), h(ht * 0.75)
    {
    }
};

namespace {

// Operators are appended as bytes, each line ending in CR LF.
void number(QByteArray &out, double v)
{
    AppendPdfNumber(out, v);
}

// Each line is put together in one buffer and appended once.
template <size_t N>
void numbers(QByteArray &out, const double (&values)[N], const char *op)
{
    // The room is enough for N numbers with a blank after each, so the line is built on the stack
    // without growing the output several times.
    char text[N * (kPdfNumberRoom + 1) + 8];
    char *at = text;
    for (size_t i = 0; i < N; ++i) {
        at = PutPdfNumber(at, values[i]);
        *at++ = ' ';
    }
    // Example: {10, 20} with " m\r\n" becomes "10 20 m\r\n": the last blank is dropped and the
    // operator brings its own.
    --at; // the op starts with its own blank
    out.append(text, at - text);
    out += op;
}

void pair(QByteArray &out, double a, double b, const char *op)
{
    numbers(out, {a, b}, op);
}

void move(TrpPDFElement &out, double a, double b)
{
    pair(out.Out(), a, b, " m\r\n");
}

void line(TrpPDFElement &out, double a, double b)
{
    pair(out.Out(), a, b, " l\r\n");
}

void rect(TrpPDFElement &out, double x, double y, double w, double h)
{
    numbers(out.Out(), {x, y, w, h}, " re\r\n");
}

long roundEven(double v)
{
    // Under the default rounding mode lrint rounds halves to even: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return std::lrint(v);
}

bool isHtmlTagged(const TrpCustomMemoView &memo, bool htmlTags)
{
    // Tags count only when the memo and the file both allow them, and the text holds both '<' and
    // '>'.
    if (!memo.AllowHTMLTags() || !htmlTags)
        return false;
    const QString text = memo.Memo()->Text();
    return text.contains(u'<') && text.contains(u'>');
}

} // namespace

void TrpPDFFile::strokeColor(TrpPDFPage &page, int color)
{
    TrpPDFGraphicsState &state = page.State().Current();
    // The colour is cached in the current graphics state, so repeated strokes in one colour write
    // the operator once. Because State().Save/Restore follow q/Q, the cache matches what the
    // reader holds.
    if (state.stroke == color)
        return;
    m_toolkit->AppendPdfColor(page.Out(), color);
    page.Out() += " RG\r\n";
    state.stroke = color;
}

void TrpPDFFile::strokeStyle(TrpPDFPage &page, int color, double width)
{
    strokeColor(page, color);
    TrpPDFGraphicsState &state = page.State().Current();
    QByteArray &out = page.Out();
    // widthKnown covers the first stroke after a state whose width was never written, where the
    // cached width means nothing.
    if (!state.widthKnown || state.width != width) {
        number(out, width);
        out += " w\r\n";
        state.width = width;
        state.widthKnown = true;
    }
}

void TrpPDFFile::fillColor(TrpPDFPage &page, int color)
{
    TrpPDFGraphicsState &state = page.State().Current();
    if (state.fill == color)
        return;
    m_toolkit->AppendPdfColor(page.Out(), color);
    page.Out() += " rg\r\n";
    state.fill = color;
}

void TrpPDFFile::textState(TrpPDFPage &page, int fontIndex, const platform::Font &font, double charSpacing)
{
    TrpPDFGraphicsState &state = page.State().Current();
    QByteArray &out = page.Out();
    // The size goes out as an integer, and the font and size are rewritten together whenever
    // either of them changes.
    if (state.font != fontIndex || state.fontSize != font.size()) {
        out += "/F";
        AppendPdfInt(out, fontIndex);
        out += ' ';
        AppendPdfInt(out, font.size());
        out += " Tf\r\n";
        state.font = fontIndex;
        state.fontSize = font.size();
    }
    // A font with no colour draws black (0).
    fillColor(page, font.color() == clNone ? 0 : font.color());
    // Character spacing is converted from pixels to points before it is compared, so the cache
    // holds the value that was written.
    const double cs = charSpacing * 0.75;
    if (state.charSpacing != cs) {
        number(out, cs);
        out += " Tc\r\n";
        state.charSpacing = cs;
    }
}

void TrpPDFFile::ExportViewToPdf(TrpPDFPage &page, TrpView &view)
{
    // The object was just rebuilt from its stored page, with string
    // look-ups whose hashing (Qt's) can leave the vector state dirty;
    // writing it would then run far slower.
    platform::clearUpperVectorState();
    const ViewBox box(page, view.AbsLeft(), view.AbsTop(), view.Width(), view.Height());
    TrpCustomMemoView *memo = view.asMemoView();
    // Only an unrotated memo with a solid or clear brush, and without HTML tags, can go out as
    // text; every other memo becomes a picture.
    if (memo && memo->Rotation() == 0 && (view.BrushStyle() == bsSolid || view.BrushStyle() == bsClear) &&
        !isHtmlTagged(*memo, m_htmlTags)) {
        exportMemo(page, *memo, box);
    } else if (platform::classCast<TrpCustomLineView>(&view)) {
        // exportShapeOrLine relies on this dispatch: anything it gets that is not a line view is a
        // TrpShapeView.
        exportShapeOrLine(page, view, box);
    } else if (auto *shape = platform::classCast<TrpShapeView>(&view);
               shape && (shape->Shape() == skRectangle || shape->Shape() == skDiagonal1 ||
                         shape->Shape() == skDiagonal2)) {
        exportShapeOrLine(page, view, box);
    } else {
        exportPicture(page, view, box);
    }
}

void TrpPDFFile::exportShapeOrLine(TrpPDFPage &page, TrpView &view, const ViewBox &box)
{
    const TrpFrame &frame = *view.Frame();
    const bool stroked = frame.Color() != clNone;
    if (auto *lineView = dynamic_cast<TrpCustomLineView *>(&view)) {
        if (!stroked)
            return; // a line without colour is not drawn, as in the preview
        // A straight line runs along its longer side, as the preview draws it.
        const bool vertical = !lineView->Diagonal() && view.Width() <= view.Height();
        const bool horizontal = !lineView->Diagonal() && !vertical;
        strokeStyle(page, frame.Color(), frame.Width() * 0.75);
        move(page, box.x1, box.y1);
        line(page, vertical ? box.x1 : box.x2, horizontal ? box.y1 : box.y2);
        page.AppendLine("S");
        return;
    }
    const auto &shape = static_cast<TrpShapeView &>(view);
    if (shape.Shape() != skRectangle) {
        if (!stroked)
            return;
        strokeStyle(page, frame.Color(), frame.Width() * 0.75);
        // Diagonal1 runs from the bottom-left corner to the top-right one, and Diagonal2 from the
        // top-left corner to the bottom-right one.
        const bool first = shape.Shape() == skDiagonal1;
        move(page, box.x1, first ? box.y2 : box.y1);
        line(page, box.x2, first ? box.y1 : box.y2);
        page.AppendLine("S");
        return;
    }
    const bool filled = view.Color() != clNone;
    if (!stroked && !filled)
        return;
    if (stroked)
        strokeStyle(page, frame.Color(), frame.Width() * 0.75);
    if (filled)
        fillColor(page, view.Color());
    rect(page, box.x1, box.y2, box.w, box.h);
    // B fills and strokes, f only fills, S only strokes.
    page.AppendLine(stroked && filled ? "B" : (filled ? "f" : "S"));
}

void TrpPDFFile::drawPdfFrame(TrpPDFPage &page, TrpView &view, const ViewBox &box)
{
    const TrpFrame &frame = *view.Frame();
    if (frame.Typ() == 0 || frame.Color() == clNone)
        return;
    strokeStyle(page, frame.Color(), frame.Width() * 0.75);
    // A full frame is one closed path, closed and stroked with "s", so its corners join. Partial
    // frames below are separate strokes with plain ends.
    if (frame.Typ() == (ftLeft | ftRight | ftTop | ftBottom)) {
        move(page, box.x1, box.y1);
        line(page, box.x2, box.y1);
        line(page, box.x2, box.y2);
        line(page, box.x1, box.y2);
        line(page, box.x1, box.y1);
        page.AppendLine("s");
        return;
    }
    const struct {
        int side;
        double ax, ay, bx, by;
    } sides[] = {
        {ftTop, box.x1, box.y1, box.x2, box.y1},
        {ftRight, box.x2, box.y1, box.x2, box.y2},
        {ftBottom, box.x1, box.y2, box.x2, box.y2},
        {ftLeft, box.x1, box.y1, box.x1, box.y2},
    };
    for (const auto &s : sides) {
        if (!(frame.Typ() & s.side))
            continue;
        move(page, s.ax, s.ay);
        line(page, s.bx, s.by);
        page.AppendLine("S");
    }
}

void TrpPDFFile::exportPicture(TrpPDFPage &page, TrpView &view, const ViewBox &box)
{
    if (view.Width() <= 0 || view.Height() <= 0)
        return;
    // The page background is written only when the file is set to print the page's colour and
    // picture.
    if (view.name() == QLatin1String("_pagebackground") && !m_background)
        return;
    // The border follows as vectors. A shape's outline is the shape
    // itself, drawn with the frame's width: it stays in the picture.
    const bool shape = dynamic_cast<TrpShapeView *>(&view) != nullptr;
    const double frameWidth = view.Frame()->Width();
    if (!shape)
        view.Frame()->SetWidth(0);
    const QRectF real = view.GetRealBounds();
    const double dx = real.width(), dy = real.height();
    const double left = box.left, top = box.top;
    auto offset = [](double drawn, double size, double start, double realStart, double realEnd) {
        if (drawn == size || start == realStart)
            return 0.0;
        // The drawing may reach beyond the view. Example: view left 50 and width 100, real bounds
        // 40..150 (110 wide). Start 50 is not 40 and realEnd 150 equals 50 + 100, so the offset is
        // 10 and the picture starts at 40. When the drawing spills over both sides, the extra is
        // split in half.
        return realEnd != start + size ? (drawn - size) / 2 : drawn - size;
    };
    const double ox = offset(dx, view.Width(), left, real.left(), real.right());
    const double oy = offset(dy, view.Height(), top, real.top(), real.bottom());
    const bool barCode = view.className() == QLatin1String("TrpBarCodeView");
    const bool smooth = view.BrushStyle() == bsSolid || view.BrushStyle() == bsClear;
    const bool memo = dynamic_cast<TrpCustomMemoView *>(&view) != nullptr;
    // Three times resolution for a smooth brush when print-optimized, or for any smooth memo;
    // hatched brushes stay at one pixel per unit.
    double s = (m_printOptimized || memo) && smooth ? 3 : 1;
    double shift = 0;
    if (barCode && !m_printOptimized) {
        s = 2;
        shift = 2;
    }
    // One extra scale step of pixels is added, e.g. 100 units at s = 3 give 303 pixels, so
    // rounding cannot cut off the last row or column.
    QImage bitmap(int(s + roundEven(s * dx)), int(s + roundEven(s * dy)), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        // The negative offsets move the drawing so the picture's left-top corner lands at the
        // bitmap origin.
        view.Draw(painter, s, s, shift - roundEven((left - ox) * s), -roundEven((top - oy) * s));
    }
    const bool vectorLike = barCode || shape || dynamic_cast<TrpCustomLineView *>(&view);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Line art, bar codes and shapes get the higher JPEG quality, where artefacts show most along
    // sharp edges.
    bitmap.save(&buffer, "JPEG", vectorLike ? 85 : 80);

    page.AppendLine("q");
    QByteArray &out = page.Out();
    // The matrix [dx*0.75 0 0 dy*0.75 x y] maps the image's unit square onto the picture's size at
    // its bottom-left corner. A zero size becomes 1 so the matrix does not collapse.
    pair(out, dx == 0 ? 1 : dx * 0.75, 0, " 0 ");
    pair(out, dy == 0 ? 1 : dy * 0.75, page.PdfX(left - ox), " ");
    number(out, page.PdfY(top - oy + dy));
    out += " cm\r\nBI\r\n/W ";
    AppendPdfInt(out, bitmap.width());
    out += "\r\n/H ";
    AppendPdfInt(out, bitmap.height());
    out += "\r\n";
    // /I true asks the reader to interpolate the image when it scales it.
    for (const char *entry : {"/CS /RGB", "/BPC 8", "/I true", "/F [/DCT]"})
        page.AppendLine(entry);
    // The data starts right after the blank following ID; any further whitespace would be read as
    // image data.
    page.Append(QByteArray("ID ")); // exactly one blank before the data
    page.Append(jpeg);
    page.AppendLine("");
    page.AppendLine("EI");
    page.AppendLine("Q");
    if (!shape)
        view.Frame()->SetWidth(frameWidth);
    drawPdfFrame(page, view, box);
}

// The memo's lines as they go out: in the font's code page, or through
// the font's Unicode variant when a line does not fit into it.
struct TrpPDFFile::MemoText {
    // The wrapped lines as displayed; encoded holds their bytes in the code page only while
    // unicode is false.
    QStringList lines;
    QList<QByteArray> encoded;
    // One flag for the whole memo: a single line that does not fit sends every line through the
    // Unicode font.
    bool unicode = false;
    int fontIndex = -1; // -1: no lines, no text state
};

namespace {

QString cleanLine(QString text, bool rtl)
{
    // Only the final CR LF is dropped; character 1 is removed anywhere in the line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    text.remove(QChar(1));
    return rtl ? ReverseRtlLine(text) : text;
}

// The column a centred line starts in on the character grid, as the
// dot-matrix printer gets it: whole cells, never half a cell in.
int cellCentredColumn(const QString &line, double width)
{
    // Example: 20 columns and a line of 7 characters start in column 10 - 3 = 7; integer halves
    // keep the start on a whole cell.
    const int columns = int(std::lround(width / DMPCellWidth));
    return std::max(0, columns / 2 - int(line.size()) / 2);
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

TrpPDFFile::MemoText TrpPDFFile::memoText(TrpCustomMemoView &memo, const platform::Font &font)
{
    MemoText text;
    // A dot-matrix memo wraps on its cells, as the printer gets it.
    text.lines = platform::classCast<TrpDMPMemoView>(&memo) ? TrpDotMatrixExport::CellLines(memo)
                                                            : m_toolkit->WrappedLines(memo, font);
    // With no lines, fontIndex stays -1, and exportMemo writes neither a text state nor text.
    if (text.lines.isEmpty())
        return text;
    const char *codePage = CodePageOfCharset(font.charset());
    // A fixed East Asian CMap names glyphs of a character collection that
    // a subset of the font file does not hold: such text goes by glyphs.
    text.unicode = m_subsetFonts && IsCidCharset(ResolvedCharset(font.charset()));
    text.encoded.reserve(text.lines.size());
    if (!text.unicode) {
        for (const QString &l : text.lines) {
            // Lines are encoded after cleaning, as exportMemoLines will draw them, so a reversed
            // RTL line is checked in its drawn order.
            auto bytes = EncodeExactly(cleanLine(l, memo.RTLReading()), codePage);
            if (!bytes) {
                // Lines already encoded stay in the list but go unused, since exportMemoLines
                // reads encoded only when unicode is false.
                text.unicode = true;
                break;
            }
            text.encoded.append(std::move(*bytes));
        }
    }
    // The font is looked up with the final unicode flag, so one memo always uses one font entry.
    text.fontIndex = FindOrAddPdfFont(font, text.unicode);
    return text;
}

void TrpPDFFile::exportMemo(TrpPDFPage &page, TrpCustomMemoView &memo, const ViewBox &outer)
{
    const TrpHighlight &highlight = *memo.Highlight();
    // An active highlight replaces both the font and the background colour.
    const platform::Font &font = highlight.Active() ? *highlight.Font() : *memo.Font();
    const int color = highlight.Active() ? highlight.Color() : memo.Color();
    const MemoText text = memoText(memo, font);
    // A page's first text memo sets its font inside its own clip, as a
    // lone memo does; from the second one on the text state is set on the
    // page, so the memos of a list inherit it instead of repeating it.
    if (text.fontIndex >= 0) {
        if (page.TextMemos() > 0)
            textState(page, text.fontIndex, font, memo.CharSpacing());
        page.CountTextMemo();
    }
    const double fw = memo.Frame()->Width();
    const double left = outer.left, top = outer.top;
    page.AppendLine("q");
    page.State().Save();
    // The clip reaches one frame width past each side, so a border stroked on the view's edge is
    // not cut in half. Example: width 100 and frame 2 give a clip 104 units wide.
    rect(page, page.PdfX(left - fw), page.PdfY(top + outer.height + fw), (2 * fw + outer.width) * 0.75,
         (2 * fw + outer.height) * 0.75);
    // W sets the clip from the rectangle, and n ends the path without painting it.
    page.Out() += "W\r\nn\r\n";
    ViewBox box = outer;
    if (memo.Frame()->DropShadow()) {
        const double sw = memo.Frame()->ShadowWidth();
        // The shadow takes its width from the memo's right and bottom, so the box that is painted
        // and framed shrinks by that amount.
        box = ViewBox(page, left, top, outer.width - sw, outer.height - sw);
        fillColor(page, memo.Frame()->ShadowColor());
        strokeColor(page, memo.Frame()->ShadowColor());
        // One strip lies along the right edge, moved down by the shadow width, and one along the
        // bottom edge, moved right by it.
        rect(page, page.PdfX(left + box.width), page.PdfY(top + box.height + sw), sw * 0.75, box.height * 0.75);
        page.AppendLine("B");
        rect(page, page.PdfX(left + sw), page.PdfY(top + box.height + sw), box.width * 0.75, sw * 0.75);
        page.AppendLine("B");
    }
    if (color != clNone) {
        fillColor(page, color);
        rect(page, box.x1, box.y2, box.w, box.h);
        page.AppendLine("f");
    }
    // A dot-matrix memo's frame runs between the character cells, half a
    // cell outside its text (as the preview draws it), so it is drawn
    // after the memo's clip.
    const bool onCells = platform::classCast<TrpDMPMemoView>(&memo) != nullptr;
    if (!onCells)
        drawPdfFrame(page, memo, box);
    // The text state is set again inside the clip because the Q below undoes whatever was set
    // after the q.
    if (text.fontIndex >= 0) {
        textState(page, text.fontIndex, font, memo.CharSpacing());
        exportMemoLines(page, memo, font, box, text);
    }
    page.AppendLine("Q");
    // The cached state goes back with Q, so later memos do not count on settings that Q has
    // undone.
    page.State().Restore();
    if (onCells)
        drawPdfFrame(page, memo,
                     ViewBox(page, left - DMPCellWidth / 2, top - DMPCellHeight / 2, outer.width + DMPCellWidth,
                             outer.height + DMPCellHeight));
}

void TrpPDFFile::exportMemoLines(TrpPDFPage &page, TrpCustomMemoView &memo, const platform::Font &font,
                                 const ViewBox &box, const MemoText &text)
{
    TrpPDFFont &pdfFont = *m_fonts[size_t(text.fontIndex)];
    const double cs = memo.CharSpacing() * 0.75;
    m_toolkit->SetMemo(memo, font);
    TrpPDFToolkit &kit = *m_toolkit;
    if (memo.Underlines()) {
        // One underline per whole line height that fits, plus one: i runs from 0 to n inclusive.
        const int n = int(box.height / kit.LineHeight());
        for (int i = 0; i <= n; ++i) {
            const double y = page.PdfY(kit.GetVPos(n, i, box.height - 2 * memo.GapY(), box.top + memo.GapY() + 1));
            strokeStyle(page, memo.Frame()->Color(), memo.Frame()->Width() * 0.75);
            move(page, box.x1, y);
            line(page, box.x2, y);
            page.AppendLine("S");
        }
    }
    const bool onCells = platform::classCast<TrpDMPMemoView>(&memo) != nullptr;
    const int count = int(text.lines.size());
    for (int k = 0; k < count; ++k) {
        const QString &raw = text.lines[k];
        const QString cleaned = cleanLine(raw, memo.RTLReading());
        // Blank lines still count toward the vertical position of the others, since GetVPos gets
        // the full count.
        if (isBlank(cleaned))
            continue;
        // Only the memo's first line is indented by the paragraph gap, on the left side.
        const double indent = k == 0 ? memo.ParagraphGap() : 0;
        double x = page.PdfX(kit.GetHPos(raw, memo.HAlign(), memo.CharSpacing(),
                                         box.width - 2 * memo.GapX() - indent, box.left + memo.GapX() + indent));
        // A centred dot-matrix line starts on whole cells instead of the toolkit's exact centre.
        if (onCells && memo.HAlign() == haCenter)
            x = page.PdfX(box.left + cellCentredColumn(cleaned, box.width) * DMPCellWidth);
        if (memo.HAlign() == haRight)
            x += cs;
        const double y = page.PdfY(kit.GetVPos(count, k, box.height - 2 * memo.GapY(), box.top + memo.GapY() - 1));
        QByteArray &out = page.Out();
        out += "BT\r\n";
        pair(out, x, y, " Td\r\n");
        if (text.unicode) {
            out += pdfFont.GlyphString(cleaned);
        } else {
            out += '(';
            // The codes are recorded on the font before they are written.
            pdfFont.UseCodes(text.encoded[k]);
            AppendEscapedPdfText(out, text.encoded[k]);
            out += ')';
        }
        out += " Tj\r\nET\r\n";
        // Underline below the baseline, strike-out through the middle of
        // the small letters, as the preview draws them.
        for (const auto &[flag, offset] : {std::pair{int(platform::fsUnderline), -0.12},
                                           std::pair{int(platform::fsStrikeOut), 0.27}}) {
            if (!(font.style() & flag))
                continue;
            // Example: at size 10 the underline lies 1.2 points below the baseline and the
            // strike-out 2.7 points above it, each 0.8 points wide.
            const double ly = y + font.size() * offset;
            strokeStyle(page, font.color() == clNone ? 0 : font.color(), font.size() * 0.08);
            move(page, x, ly);
            // The line's length is the raw line's measured width in pixels, converted to points.
            line(page, x + kit.GetTextWidth(raw, memo.CharSpacing()) * 0.75, ly);
            page.AppendLine("S");
        }
    }
}

} // namespace bralvo::report
