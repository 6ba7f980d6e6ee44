/*
 * Builds report objects from millimetre positions on ordinary pages or from character cells on
 * dot-matrix pages. MmPage and CellPage each create one page named "Page1" on the report and stack
 * bands down it through m_nextTop, so bands appear in the order they are requested. Their memo,
 * frame, line and picture helpers convert positions to the page's units and attach the new object
 * to the given parent. setCommonOptions gives each report the shared options and one data page.
 * shrinkTypedTexts scans whatever objects exist when it is called.
 */
#include "layoutbuilder.h"

#include "report/model/trpoptions.h"

#include <QRegularExpression>

#include <cmath>

namespace layoutgen {

namespace {

constexpr double kMm = kPixelsPerMm;

// Pixels of a millimetre length, kept to five decimals so the files read
// cleanly.
double px(double mm) { return std::round(mm * kMm * 1e5) / 1e5; }

void setFont(TrpComponent &c, const Text &t)
{
    bralvo::platform::Font f;
    f.setName(t.family);
    f.setHeight(-t.px);
    f.setStyle(t.style);
    c.SetFont(&f);
    c.SetParentFont(false);
}

} // namespace

int programPreviewButtons()
{
    // Each pb value is used as a bit index, not a mask, so the result sets bit 1<<b for each one;
    // if pbPrint were 0 and pbExport 1, those two alone would give 3.
    const int bits[] = {pbPrint, pbExport, pbZoom, pbFind, pbPageSetup, pbTools,
                        pbNavigator, pbExportQuick, pbNoFullScreen};
    int mask = 0;
    for (int b : bits)
        mask |= 1 << b;
    return mask;
}

void setCommonOptions(TrpReport &report, const QString &name)
{
    report.ReportOptions()->SetName(name);
    report.SetScriptLanguage(QStringLiteral("PascalScript"));
    report.PreviewOptions()->SetAllowEdit(false);
    report.PreviewOptions()->SetButtons(programPreviewButtons());
    report.PreviewOptions()->SetModal(true);
    report.PreviewOptions()->SetThumbnailVisible(true);
    report.PreviewOptions()->SetZoom(1.0);
    report.PrintOptions()->SetPrinter(QStringLiteral("Default"));
    // 01.01.2009, so regenerated files compare equal.
    report.ReportOptions()->SetCreateDate(39814);
    report.ReportOptions()->SetLastChange(39814);
    (new TrpDataPage(&report))->setName(QStringLiteral("Data"));
}

void shrinkTypedTexts(TrpReport &report)
{
    // Matches a bracketed field made of db_ followed by lowercase letters, digits or underscores,
    // or the literal [fakturujemvam]; other bracketed fields are left alone.
    static const QRegularExpression kTyped(QStringLiteral("\\[(db_[a-z0-9_]+|fakturujemvam)\\]"));
    for (TrpComponent *c : report.AllObjects()) {
        auto *memo = dynamic_cast<TrpMemoView *>(c);
        // Only memos that do not stretch are shrunk, so text in growing memos keeps its size;
        // objects created after this call are never checked.
        if (memo && memo->StretchMode() == smDontStretch && memo->Text().contains(kTyped))
            memo->SetShrinkToFit(true);
    }
}

MmPage::MmPage(TrpReport &report, int paperSize, double left, double right, double top, double bottom)
    : m_page(new TrpReportPage(&report))
{
    m_page->setName(QStringLiteral("Page1"));
    m_page->SetPaperSize(paperSize);
    // Margins are stored as passed in, without the px conversion that band and object bounds go
    // through.
    m_page->SetLeftMargin(left);
    m_page->SetRightMargin(right);
    m_page->SetTopMargin(top);
    m_page->SetBottomMargin(bottom);
}

double MmPage::printableWidth() const
{
    // Result is in the page's own units, so it must go through px before it is used as a bound.
    return m_page->PaperWidth() - m_page->LeftMargin() - m_page->RightMargin();
}

void MmPage::addBand(TrpBand *band, const QString &name, double heightMm)
{
    band->setName(name);
    band->SetBounds(0, px(m_nextTop), px(printableWidth()), px(heightMm));
    // m_nextTop stays in millimetres and leaves a 6 mm gap: a 43 mm band at 0 puts the next band
    // at 49.
    m_nextTop += heightMm + 6;
}

TrpMemoView *MmPage::memo(TrpComponent *parent, double x, double y, double w, double h, const QString &text,
                          const Text &t)
{
    auto *m = new TrpMemoView(parent);
    m->CreateUniqueName();
    m->SetBounds(px(x), px(y), px(w), px(h));
    setFont(*m, t);
    m->SetHAlign(t.h);
    m->SetVAlign(t.v);
    m->SetText(text);
    return m;
}

TrpMemoView *MmPage::frame(TrpComponent *parent, double x, double y, double w, double h)
{
    // The Text style is given only because memo requires one; the memo has no text.
    auto *m = memo(parent, x, y, w, h, QString(), plain(12));
    m->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    return m;
}

TrpLineView *MmPage::vline(TrpComponent *parent, double x, double y, double h)
{
    auto *l = new TrpLineView(parent);
    l->CreateUniqueName();
    // A zero width makes the line vertical, and hline uses a zero height to make it horizontal.
    l->SetBounds(px(x), px(y), 0, px(h));
    return l;
}

TrpLineView *MmPage::hline(TrpComponent *parent, double x, double y, double w)
{
    auto *l = new TrpLineView(parent);
    l->CreateUniqueName();
    l->SetBounds(px(x), px(y), px(w), 0);
    return l;
}

TrpPictureView *MmPage::picture(TrpComponent *parent, const QString &name, double x, double y, double w, double h)
{
    auto *p = new TrpPictureView(parent);
    p->setName(name);
    p->SetBounds(px(x), px(y), px(w), px(h));
    p->SetCenter(true);
    p->SetKeepAspectRatio(true);
    p->SetStretched(true);
    return p;
}

CellPage::CellPage(TrpReport &report, int paperSize, double left, double right, double top, double bottom)
    : m_page(new TrpDMPPage(&report))
{
    m_page->setName(QStringLiteral("Page1"));
    m_page->SetPaperSize(paperSize);
    m_page->SetLeftMargin(left);
    m_page->SetRightMargin(right);
    m_page->SetTopMargin(top);
    m_page->SetBottomMargin(bottom);
}

void CellPage::addBand(TrpBand *band, const QString &name, int lines)
{
    band->setName(name);
    const double width = px(m_page->PaperWidth() - m_page->LeftMargin() - m_page->RightMargin());
    // Unlike MmPage, m_nextTop here is already in pixels, since it counts cell heights directly.
    band->SetBounds(0, m_nextTop, width, lines * DMPCellHeight);
    // Leaves a two-line gap: a 3-line band at 0 puts the next band at 5 cell heights.
    m_nextTop += (lines + 2) * DMPCellHeight;
}

TrpDMPMemoView *CellPage::memo(TrpComponent *parent, int firstCol, int lastCol, int topLine, int bottomLine,
                               const QString &text, int fontStyle, TrpHAlign h, TrpVAlign v)
{
    auto *m = new TrpDMPMemoView(parent);
    m->CreateUniqueName();
    m->SetFontStyle(fontStyle);
    m->SetBounds(firstCol * DMPCellWidth, topLine * DMPCellHeight, (lastCol - firstCol + 1) * DMPCellWidth,
                 (bottomLine - topLine + 1) * DMPCellHeight);
    m->SetHAlign(h);
    m->SetVAlign(v);
    m->SetText(text);
    return m;
}

TrpDMPMemoView *CellPage::frame(TrpComponent *parent, int firstCol, int lastCol, int topLine, int bottomLine)
{
    // The dot-matrix export draws a frame in the cells around its memo, so
    // the memo holds the cells inside: the frame stays on the band's own
    // edge cells and never covers the next band's first line.
    auto *m = memo(parent, firstCol + 1, lastCol - 1, topLine + 1, bottomLine - 1, QString());
    m->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    return m;
}

TrpDMPLineView *CellPage::vline(TrpComponent *parent, int col, int topLine, int lines)
{
    auto *l = new TrpDMPLineView(parent);
    l->CreateUniqueName();
    // lines is a count, not a last line index as in memo.
    l->SetBounds(col * DMPCellWidth, topLine * DMPCellHeight, 0, lines * DMPCellHeight);
    return l;
}

TrpDMPLineView *CellPage::hline(TrpComponent *parent, int firstCol, int line, int cols)
{
    auto *l = new TrpDMPLineView(parent);
    l->CreateUniqueName();
    l->SetBounds(firstCol * DMPCellWidth, line * DMPCellHeight, cols * DMPCellWidth, 0);
    return l;
}

} // namespace layoutgen
