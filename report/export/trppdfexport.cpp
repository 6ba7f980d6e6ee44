// The PDF export filter and its texts.
#include "report/export/trppdfexport.h"

#include "platform/classregistry.h"
#include "platform/durablesavefile.h"
#include "platform/messageboxseam.h"
#include "platform/savetarget.h"
#include "platform/stream.h"
#include "report/export/trppdfexportdialog.h"
#include "report/export/trppdffile.h"
#include "report/model/reporterror.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trputils.h"
#include "report/model/trpview.h"
#include "services/shellopen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace bralvo::report {

namespace {

// Each entry is an id and its text, separated by "="; AddPdfExportTexts hands the whole block to
// the resources when the ids are missing.
const char kPdfTexts[] = "======== TrpPDFExportDialog ========\r\n"
                         "8700=Export to PDF\r\n"
                         "8701=Compressed\r\n"
                         "8702=Embedded fonts\r\n"
                         "8703=Print optimized\r\n"
                         "8704=Outline\r\n"
                         "8705=Background\r\n"
                         "8706=Open after export\r\n"
                         "8707=Adobe PDF file (*.pdf)|*.pdf\r\n"
                         "8708=.pdf\r\n"
                         "PDFexport=PDF file\r\n";

// A single process-wide opener, so that SetOpener changes what every filter does after a file
// export with OpenAfterExport on.
TrpPDFExport::Opener &opener()
{
    static TrpPDFExport::Opener o = [](const QString &fileName) { services::OpenForUser(fileName); };
    return o;
}

// The output file, written under a temporary name and put in place only
// when complete: a failed export leaves no partial file behind.
class SaveFileStream : public platform::Stream {
public:
    // The target is checked before the file is opened, so a refused path throws before anything is
    // created.
    explicit SaveFileStream(const QString &path) : m_file(path)
    {
        platform::checkSaveTarget(path);
        if (!m_file.open(QIODevice::WriteOnly))
            throw platform::StreamError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, m_file.errorString()));
    }
    qint64 read(char *, qint64) override { return 0; }
    // A short write throws, which aborts writeDocument before commit is reached.
    void write(const char *data, qint64 count) override
    {
        if (m_file.write(data, count) != count)
            throw platform::StreamError(QStringLiteral("Stream write error"));
    }
    using Stream::write;
    qint64 position() const override { return m_file.pos(); }
    void seek(qint64 position) override { m_file.seek(position); }
    qint64 size() const override { return m_file.size(); }
    void setSize(qint64) override {}
    // Called only after the whole document has been written; a failure to put the file in place is
    // reported with its path, like a failure to create it.
    void commit()
    {
        if (!m_file.commit())
            throw platform::StreamError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
    }

private:
    // Its name is the final path the caller gave, which commit reports in its error text.
    platform::DurableSaveFile m_file;
};

// "Name (*.pdf)|*.pdf" as a file dialog filter.
QString dialogFilter(const QString &filter)
{
    // Keeps the text before the first '|', e.g. "Adobe PDF file (*.pdf)|*.pdf" gives "Adobe PDF
    // file (*.pdf)".
    return filter.section(u'|', 0, 0);
}

} // namespace

void SetProgramPdfOptions(TrpPDFExport &filter, bool billList)
{
    // Settings for the program's own exports: a cached, progress-showing export that opens the
    // file when done, without bookmarks or background.
    filter.SetUseFileCache(true);
    filter.SetShowProgress(true);
    filter.SetOpenAfterExport(true);
    filter.SetPrintOptimized(false);
    filter.SetOutline(false);
    filter.SetAuthor(QStringLiteral("Tamrex"));
    filter.SetSubject(QStringLiteral("Export PDF..."));
    filter.SetBackground(false);
    filter.SetCreator(QStringLiteral("Tamrex"));
    filter.SetHTMLTags(true);
    // Compression is only ever turned off here; without billList it keeps whatever value the
    // filter already had.
    if (billList)
        filter.SetCompressed(false);
}

void RegisterPdfExportClass()
{
    // A function-local static runs its initializer once, so repeated calls (one from each
    // constructor) register the class only once.
    static const bool done = [] {
        platform::registerClass(TrpPDFExport::staticClass());
        return true;
    }();
    Q_UNUSED(done);
}

void AddPdfExportTexts()
{
    // The block is added only while id 8700 reads back as its own id, so once the texts are
    // present, later calls add nothing.
    if (GetResources().Get(QStringLiteral("8700")) == QLatin1String("8700"))
        GetResources().AddStrings(QString::fromUtf8(kPdfTexts));
}

const platform::ClassInfo &TrpPDFExport::staticClass()
{
    using T = TrpPDFExport;
    // Registers the class name, its base class, a factory taking the owner, and the published
    // properties with their defaults.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpPDFExport", &TrpCustomExportFilter::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            // Only Compressed, EmbeddedFonts and OpenAfterExport are given defaults here (true,
            // false, false); the other properties are registered without one.
            b.boolean("Compressed", &T::Compressed, &T::SetCompressed, true);
            b.boolean("EmbeddedFonts", &T::EmbeddedFonts, &T::SetEmbeddedFonts, false);
            b.boolean("OpenAfterExport", &T::OpenAfterExport, &T::SetOpenAfterExport, false);
            b.boolean("PrintOptimized", &T::PrintOptimized, &T::SetPrintOptimized);
            b.boolean("Outline", &T::Outline, &T::SetOutline);
            b.string("Author", &T::Author, &T::SetAuthor);
            b.string("Subject", &T::Subject, &T::SetSubject);
            b.boolean("Background", &T::Background, &T::SetBackground);
            b.string("Creator", &T::Creator, &T::SetCreator);
            b.boolean("HTMLTags", &T::HTMLTags, &T::SetHTMLTags);
        });
    return info;
}

// Author, subject and creator start as fixed texts that SetProgramPdfOptions and the properties
// can replace.
TrpPDFExport::TrpPDFExport(platform::Component *owner)
    : TrpCustomExportFilter(owner), m_author(QStringLiteral("VevuRodevi")),
      m_subject(QStringLiteral("VevuRodevi PDF export")),
      m_creator(QStringLiteral("VevuRodevi (https://www.tamrex.sk/)"))
{
    // The texts must be present before ids 8707 and 8708 are read for the file filter and the
    // extension.
    AddPdfExportTexts();
    RegisterPdfExportClass();
    SetFileFilter(GetResources().GetResourceTextById(8707));
    SetFileExtension(GetResources().GetResourceTextById(8708));
}

TrpPDFExport::~TrpPDFExport() = default;

void TrpPDFExport::SetOpener(Opener o)
{
    // An empty opener restores the default, so opener() always holds a callable function.
    opener() = o ? std::move(o) : [](const QString &fileName) { services::OpenForUser(fileName); };
}

QString TrpPDFExport::GetDescription() const
{
    // Descriptions may be asked for before any filter is constructed, so the texts are ensured
    // here too.
    AddPdfExportTexts();
    return GetResources().Get(QStringLiteral("PDFexport"));
}

int TrpPDFExport::ShowModal()
{
    // Returns 1 to go on with the export and 2 when it is cancelled; with an output stream set
    // there is nothing to ask, so the export goes on at once.
    if (Stream())
        return 1;
    TrpReport *report = Report();
    // Bookmarks are offered only when the report's preview shows its outline; without a report
    // they are assumed on.
    m_outline = report ? report->PreviewOptions()->OutlineVisible() : true;
    // The save dialog's texts are read now, in the language loaded now:
    // the filter may have been made before the language file loaded.
    AddPdfExportTexts();
    const QString fileFilter = GetResources().GetResourceTextById(8707);
    const QString extension = GetResources().GetResourceTextById(8708);
    TrpPDFExportDialog dialog;
    if (TempFileExport()) {
        // A temporary-file export is opened by its caller, so the box is hidden and the setting is
        // forced off.
        dialog.OpenCB->hide();
        m_openAfterExport = false;
    }
    QString proposed = FileName();
    if (proposed.isEmpty() && !TempFileExport() && report && !report->ReportFileName().isEmpty()) {
        const QFileInfo source(report->ReportFileName());
        // The suggestion reuses the report file's name with the PDF extension, e.g. "sales.trp"
        // gives "sales.pdf" and "a.b.trp" gives "a.b.pdf".
        proposed = source.completeBaseName() + extension;
    }
    dialog.OpenCB->setChecked(m_openAfterExport);
    dialog.CompressedCB->setChecked(m_compressed);
    dialog.EmbeddedCB->setChecked(m_embeddedFonts);
    dialog.PrintOptCB->setChecked(m_printOptimized);
    dialog.OutlineCB->setChecked(m_outline);
    // When the preview hides the outline the box is both unchecked and disabled, so bookmarks
    // cannot be chosen.
    dialog.OutlineCB->setEnabled(m_outline);
    dialog.BackgrCB->setChecked(m_background);
    if (!PageRange().isEmpty()) {
        dialog.PageNumbersE->setText(PageRange());
        dialog.PageNumbersRB->setChecked(true);
    }
    if (dialog.run() != QDialog::Accepted)
        return 2;
    // The old range is cleared first, so choosing all pages or the current page leaves no range
    // from before.
    SetPageRange(QString());
    SetCurrentPageOnly(dialog.CurPageRB->isChecked());
    if (dialog.PageNumbersRB->isChecked())
        SetPageRange(dialog.PageNumbersE->text());
    m_openAfterExport = dialog.OpenCB->isChecked() && !TempFileExport();
    m_compressed = dialog.CompressedCB->isChecked();
    m_embeddedFonts = dialog.EmbeddedCB->isChecked();
    m_printOptimized = dialog.PrintOptCB->isChecked();
    m_outline = dialog.OutlineCB->isChecked();
    m_background = dialog.BackgrCB->isChecked();
    if (TempFileExport()) {
        const QString temp = MakeTempFileName();
        // MakeTempFileName leaves a file under the bare name; removing it keeps only the name, and
        // the export then writes to that name plus ".pdf".
        QFile::remove(temp); // only its name is used, with the extension
        SetFileName(temp + extension);
        return 1;
    }
    platform::FileDialogRequest request;
    request.caption = dialog.windowTitle();
    request.folder = DefaultPath();
    request.fileName = proposed;
    request.filter = dialogFilter(fileFilter);
    // The extension is stored with its dot: ".pdf" gives the suffix "pdf".
    request.defaultSuffix = extension.mid(1);
    const std::optional<QString> chosen = platform::messageBoxSeam().saveFileName(request);
    if (!chosen)
        return 2;
    SetFileName(*chosen);
    return 1;
}

bool TrpPDFExport::Start()
{
    // Without a file name the export can go only to a stream; with neither, nothing is exported.
    if (FileName().isEmpty() && !Stream())
        return false;
    // A bare name such as "out.pdf" is placed in the default folder, e.g. "/data" gives
    // "/data/out.pdf"; a name with a '/' is used as it stands.
    if (!FileName().isEmpty() && !FileName().contains(u'/') && !DefaultPath().isEmpty())
        SetFileName(QDir(DefaultPath()).filePath(FileName()));
    if (!Stream())
        platform::checkSaveTarget(FileName()); // refused before any page is written
    TrpReport *report = Report();
    TrpCustomPreviewPages *pages = report ? report->PreparedPages() : nullptr;
    const int pageCount = pages ? pages->GetCount() : 0;
    // Pages go to a scratch file only when caching is on and the report has more than 200 pages,
    // e.g. 201 pages; 200 pages stay in memory.
    const bool tempFile = UseFileCache() && pageCount > 200;
    m_pdfFile = std::make_unique<TrpPDFFile>(tempFile, report ? report->EngineOptions()->TempDir() : QString());
    m_pdfFile->SetCompressed(m_compressed);
    m_pdfFile->SetEmbeddedFonts(m_embeddedFonts);
    m_pdfFile->SetPrintOptimized(m_printOptimized);
    m_pdfFile->SetOutline(m_outline);
    m_pdfFile->SetBackground(m_background);
    m_pdfFile->SetAuthor(m_author);
    m_pdfFile->SetSubject(m_subject);
    // The filter's Creator becomes the document's Producer entry.
    m_pdfFile->SetProducer(m_creator);
    m_pdfFile->SetHTMLTags(m_htmlTags);
    m_pdfFile->SetPageRange(PageRange());
    m_pdfFile->SetTotalPages(pageCount);
    // The outline source is passed only when bookmarks are on; TrpPDFFile still drops the outline
    // if no bookmark falls on an exported page.
    if (m_outline && pages)
        m_pdfFile->SetOutlineSource(pages->Outline());
    // No page is open until StartPage, so objects exported before it are ignored.
    m_currentPage = nullptr;
    return true;
}

void TrpPDFExport::StartPage(TrpReportPage *page, int index)
{
    // As the preview and the printer place them: an even page (odd index)
    // of a mirrored report starts at its right margin.
    if (m_pdfFile && page)
        m_currentPage = m_pdfFile->AddPdfPage(*page, page->MirrorMargins() && index % 2 == 1);
}

void TrpPDFExport::ExportObject(TrpReportComponent *obj)
{
    // Only views produce PDF content; other components and calls before Start or StartPage return
    // at once.
    TrpView *view = obj ? obj->asView() : nullptr;
    if (!view || !m_pdfFile || !m_currentPage)
        return;
    // Views marked not printable are skipped unless the filter exports them too.
    if (ExportNotPrintable() || view->Printable())
        m_pdfFile->ExportViewToPdf(*m_currentPage, *view);
}

void TrpPDFExport::writeDocument(platform::Stream &stream)
{
    TrpReport *report = Report();
    // The title is set when writing, from the report's name at that moment; it enables
    // DisplayDocTitle in the catalog when not empty.
    m_pdfFile->SetTitle(report ? report->ReportOptions()->Name() : QString());
    m_pdfFile->Write(stream);
    if (report) {
        // Warnings gathered while writing (such as fonts that were not embedded) reach the
        // report's error list; without a report they are dropped.
        for (const QString &warning : m_pdfFile->Warnings())
            report->ErrorList().add(warning);
    }
}

void TrpPDFExport::writeFile()
{
    // Constructing the stream checks the target and opens the file; any exception from
    // writeDocument skips commit.
    SaveFileStream file(FileName());
    writeDocument(file);
    file.commit();
}

void TrpPDFExport::Finish()
{
    // Finish without a successful Start does nothing.
    if (!m_pdfFile)
        return;
    // The PDF file (and its scratch file) goes whatever happens.
    struct Release {
        TrpPDFExport *self;
        // Runs on both returns and when writing throws, so the document and its scratch file never
        // outlive Finish.
        ~Release()
        {
            self->m_pdfFile.reset();
            self->m_currentPage = nullptr;
        }
    } release{this};
    if (Stream()) {
        writeDocument(*Stream());
        // Writing to a caller's stream never opens a viewer.
        return;
    }
    writeFile();
    // Reached only after commit succeeded, so the viewer opens a complete file.
    if (m_openAfterExport)
        opener()(FileName());
}

} // namespace bralvo::report
