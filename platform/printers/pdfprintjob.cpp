// Drawn print jobs through QPrinter's PDF output and CUPS.
#include "platform/printers/pdfprintjob.h"

#include "platform/durablesavefile.h"
#include "platform/printers/cupsjob.h"
#include "platform/printers/printererror.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

namespace bralvo::platform {

PdfPrintJob::PdfPrintJob() = default;

PdfPrintJob::~PdfPrintJob() { abort(); }

bool PdfPrintJob::isOpen() const { return m_printer != nullptr; }

int PdfPrintJob::pageCount() const { return m_pages; }

// Null until beginPage has started the first page.
QPainter *PdfPrintJob::painter() const { return m_pages > 0 ? m_painter.get() : nullptr; }

void PdfPrintJob::begin(const QString &title, int dpi)
{
    // Any job already open is dropped first, and its temporary file is deleted.
    abort();
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/frXXXXXX.pdf"));
    if (!m_file->open())
        throw PrinterError(QStringLiteral("Cannot create a temporary print file: %1")
                               .arg(m_file->errorString()));
    // Opened only so that the file and its unique name exist, then closed so QPrinter can write to
    // it by name. It stays owned by m_file, which deletes it on reset.
    m_file->close();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_file->fileName());
    // Set after choosing high resolution, so dpi decides the device units that beginPage's margin
    // offset uses.
    m_printer->setResolution(dpi);
    m_printer->setFullPage(true);
    m_printer->setDocName(title);
    m_printer->setCreator(QStringLiteral("Bralvo"));
    m_title = title;
    m_pages = 0;
}

QPainter *PdfPrintJob::beginPage(const QSizeF &paperMm, const QPointF &marginMm)
{
    if (!m_printer)
        throw PrinterError(QStringLiteral("No print job is open."));
    // Orientation comes from the size: 297 x 210 is described as an upright 210 x 297 page turned
    // landscape. A square page counts as portrait.
    const bool landscape = paperMm.width() > paperMm.height();
    const QSizeF upright = landscape ? paperMm.transposed() : paperMm;
    const QPageLayout layout(QPageSize(upright, QPageSize::Millimeter, QString(),
                                       QPageSize::ExactMatch),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(), QPageLayout::Millimeter);
    m_printer->setPageLayout(layout);
    // The first page starts the painter, which opens the PDF; later pages need newPage instead.
    if (m_pages == 0) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get()))
            throw PrinterError(QStringLiteral("Cannot write the print file %1.")
                                   .arg(m_file->fileName()));
    } else if (!m_printer->newPage()) {
        throw PrinterError(QStringLiteral("Cannot start a new printed page."));
    }
    ++m_pages;
    const double dpi = m_printer->resolution();
    // Reset so one page's transforms do not carry into the next. A 10 mm margin at 600 dpi shifts
    // the page by about 236 device units.
    m_painter->resetTransform();
    m_painter->translate(marginMm.x() * dpi / 25.4, marginMm.y() * dpi / 25.4);
    return m_painter.get();
}

void PdfPrintJob::endDocument()
{
    // The painter ends before the printer is destroyed, which completes the PDF.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
}

int PdfPrintJob::finishToPrinter(const QString &printer, const JobOptions &options)
{
    endDocument();
    const int pages = m_pages;
    std::unique_ptr<QTemporaryFile> file = std::move(m_file);
    m_pages = 0;
    // A job with no pages sends nothing and returns 0. The temporary file is deleted when file
    // goes out of scope, after the submission.
    if (pages == 0 || !file)
        return 0;
    return submitDocument(printer, m_title, file->fileName(), QStringLiteral("application/pdf"),
                          options);
}

void PdfPrintJob::finishToFile(const QString &path)
{
    endDocument();
    std::unique_ptr<QTemporaryFile> file = std::move(m_file);
    m_pages = 0;
    if (!file)
        throw PrinterError(QStringLiteral("No print job is open."));
    DurableSaveFile out(path);
    // The finished PDF is reopened for reading and copied in one piece.
    if (!file->open() || !out.open(QIODevice::WriteOnly) || out.write(file->readAll()) < 0
        || !out.commit())
        throw PrinterError(QStringLiteral("Cannot write the print file %1: %2")
                               .arg(path, out.errorString()));
}

void PdfPrintJob::abort()
{
    // The destructor also takes this path: it drops the painter, the printer and the temporary
    // file, discarding any pages.
    endDocument();
    m_file.reset();
    m_pages = 0;
}

} // namespace bralvo::platform
