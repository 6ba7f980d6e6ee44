// Print jobs as PDF documents of the report's own writer.
#include "report/export/trppdfprintdocument.h"

#include "platform/stream.h"
#include "report/export/trppdffile.h"
#include "report/model/trppage.h"
#include "report/model/trpview.h"

namespace bralvo::report {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

class PdfPrintDocument : public TrpPrintDocument {
public:
    explicit PdfPrintDocument(const QString &title) : m_file(false, QString())
    {
        m_file.SetTitle(title);
        m_file.SetPrintOptimized(true);
        m_file.SetBackground(true);  // the page's colour and picture print
        m_file.SetHTMLTags(true);    // tagged memos print as the preview shows them
        m_file.SetEmbeddedFonts(true); // the server may lack the fonts, or draw others by their names
        m_file.SetSubsetFonts(true);
    }

    void BeginSheet(const QSizeF &paperMm, const QPointF &marginMm, const QPoint &dpi) override
    {
        m_sheet = m_file.AddPdfSheet(paperMm.width() * kPointsPerMm, paperMm.height() * kPointsPerMm);
        m_sheetHeight = paperMm.height() * kPointsPerMm;
        m_perDotX = 72.0 / qMax(1, dpi.x());
        m_perDotY = 72.0 / qMax(1, dpi.y());
        m_marginX = marginMm.x() * kPointsPerMm;
        m_marginY = marginMm.y() * kPointsPerMm;
    }

    // Page pixel p lies at dot p * scale + offset from the printable
    // area; the page's own content is in points (0.75 per pixel, y up
    // from its bottom edge), so one matrix maps it onto the sheet.
    void BeginPage(const TrpReportPage &page, double scaleX, double scaleY, double offsetX,
                   double offsetY) override
    {
        if (!m_sheet)
            return;
        m_sheet->SetFrame(page);
        const double a = scaleX * m_perDotX / 0.75;
        const double d = scaleY * m_perDotY / 0.75;
        const double e = offsetX * m_perDotX + m_marginX;
        const double f = m_sheetHeight - m_sheet->Height() * d - (offsetY * m_perDotY + m_marginY);
        m_sheet->AppendLine("q");
        m_sheet->State().Save();
        QByteArray &o = m_sheet->Out();
        // Two decimals would move a scaled page by points.
        for (double v : {a, 0.0, 0.0, d, e, f})
            o += QByteArray::number(v, 'f', 5) + ' ';
        o += "cm\r\n";
    }

    void AddView(TrpView &view) override
    {
        if (m_sheet)
            m_file.ExportViewToPdf(*m_sheet, view);
    }

    void EndPage() override
    {
        if (!m_sheet)
            return;
        m_sheet->AppendLine("Q");
        m_sheet->State().Restore();
    }

    int SheetCount() const override { return int(m_file.Pages().size()); }

    QByteArray Finish() override
    {
        platform::MemoryStream out;
        m_file.Write(out);
        m_sheet = nullptr;
        return out.data();
    }

private:
    TrpPDFFile m_file;
    TrpPDFPage *m_sheet = nullptr;
    double m_sheetHeight = 0;
    double m_perDotX = 0.12, m_perDotY = 0.12;
    double m_marginX = 0, m_marginY = 0;
};

} // namespace

std::unique_ptr<TrpPrintDocument> MakePdfPrintDocument(const QString &title)
{
    return std::make_unique<PdfPrintDocument>(title);
}

void installPrintDocument() { SetPrintDocumentMaker(&MakePdfPrintDocument); }

} // namespace bralvo::report
