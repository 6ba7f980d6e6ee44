// Text of dot-matrix reports: a memo in whole character cells, always
// in "Courier New" 12 with one text line per cell row, and with a
// printer font style.
#pragma once

#include "report/model/trpmemoview.h"

namespace bralvo::report {

class TrpDMPMemoView : public TrpCustomMemoView {
    BRALVO_CLASS(TrpDMPMemoView)
public:
    // The font is reset (see SetFontStyle) when created; on a dot-matrix
    // page the memo starts with the page's FontStyle.
    explicit TrpDMPMemoView(platform::Component *owner);

    int FontStyle() const { return m_fontStyle; }
    // Stores it, ParentFont becomes false, and the font is reset:
    // "Courier New" 12 with the style's bold, italic and underline,
    // CharSpacing 0, LineSpacing 1, GapX 0 and GapY 0.
    void SetFontStyle(int value);
    // The base behaviour; true on a dot-matrix page also takes the
    // page's FontStyle.
    void SetParentFont(bool value) override;

    // Left: whole cells, truncated when aligned right, else rounded;
    // Width rounded to cells; Top and Height rounded to cell rows.
    void SetLeft(double v) override;
    void SetTop(double v) override;
    void SetWidth(double v) override;
    void SetHeight(double v) override;
    // The output text becomes the text the printer receives
    // (PrintedText), so the preview shows the paper's cells.
    void GetData() override;
    // Rounded to cell rows, and measured on the text as the printer
    // receives it (PrintedText): a figure's currency never loses its row.
    double CalcHeight() override;
    double CalcWidth() override;   // rounded to cells
    // Frames run between the cells: the rectangle grows half a cell on
    // every side before the frame is drawn.
    void DrawFrame() override;
    // Draws the text in the cells the printer prints it in (CellText),
    // not centred or justified by pixels: the screen shows the paper.
    void Draw(QPainter &canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
    // The text as the dot-matrix export lays it on its grid: wrapped at the
    // memo's width, each line after the blanks its HAlign puts before it
    // (LineIndent), below the empty lines VAlign leaves above it
    // (FirstLineRow), the rows the memo holds only. Needs the installed
    // memo text layout; without one, the text.
    QString CellText() const;
    QString GetDescription() const override;
    // The memo's items, then FontStyle when it differs.
    QString Diff(const TrpComponent &def) const override;

    // The text a dot-matrix printer receives for Text: code page 852 has
    // no euro sign, so "EUR" stands in for it (three cells for one), nor
    // typographic dashes, quotes and the ellipsis, which become their
    // plain forms ("-", '"', "'", "...").
    static QString PrintedText(const QString &text);
    // Blanks before a line of `length` characters in `cells` columns:
    // haRight fills the columns from the left, haCenter puts
    // cells div 2 - length div 2 before it, the others none; a line as
    // wide as the columns or wider gets none.
    static int LineIndent(int length, int cells, TrpHAlign align);
    // The row, counted from the memo's first, of the first of `lines`
    // lines in `rows` rows: vaBottom puts the last line on the last row
    // (a taller text starts above the memo: its first lines are not
    // shown), vaCenter centres fewer lines (rows - lines) div 2 down,
    // otherwise the first row.
    static int FirstLineRow(int lines, int rows, TrpVAlign align);

private:
    void resetFont();
    int m_fontStyle = 0;
};

} // namespace bralvo::report
