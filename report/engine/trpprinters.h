// The report library's printers: one TrpPrinter per print-server queue,
// or one TrpVirtualPrinter when none exists so that page sizes and the
// preview still work. Each printer knows its papers and bins (Windows
// codes: paper 9 is A4, 256 a custom size; bin 7 the automatic bin), its
// resolution, and the paper size and unprintable margins of its current
// setting, and runs drawn jobs (written by the report's PDF writer, the
// installed TrpPrintDocument, and sent as PDF) and raw jobs (bytes passed
// unchanged, for dot-matrix output).
//
// Units: sizes and margins in millimetres, rounded to whole millimetres
// as the printer reports them; DPI in dots per inch. A drawn job goes
// ApplyPrintSettings* / BeginDoc / (BeginPage / place pages on
// Document() / EndPage)* / EndDoc or Abort. Failures throw
// platform::PrinterError with the text in the program's language.
#pragma once

#include "platform/printers/cupsjob.h"
#include "platform/printers/cupsprinters.h"
#include "platform/printers/devicemode.h"
#include "platform/printers/printererror.h"
#include "report/engine/trpprintdocument.h"
#include "report/model/trppage.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>


namespace bralvo::report {

// One entry of a paper or bin list: the name shown and its code.
struct TrpCodeItem {
    QString Name;
    int Code = 0;
    bool operator==(const TrpCodeItem &) const = default;
};
using TrpCodeList = QList<TrpCodeItem>;

class TrpCustomPrinter {
public:
    // Keeps both; the bin list starts with "prDefault" (7), the paper list
    // with "prCustom" (256).
    TrpCustomPrinter(const QString &Name, const QString &Port);
    virtual ~TrpCustomPrinter();
    TrpCustomPrinter(const TrpCustomPrinter &) = delete;
    TrpCustomPrinter &operator=(const TrpCustomPrinter &) = delete;

    // Reads papers, bins and the default setting once; a printer the
    // server cannot describe stays uninitialized and is asked again.
    virtual void EnsureInitialized() = 0;
    virtual void Abort() = 0;     // drops the drawn job; nothing printed
    virtual void BeginDoc() = 0;
    virtual void BeginPage() = 0;
    virtual void BeginRawDoc() = 0;
    virtual void EndDoc() = 0;    // queues the drawn job (or writes OutputFileName)
    virtual void EndPage() = 0;
    virtual void EndRawDoc() = 0;
    virtual void WriteRaw(const QByteArray &Bytes) = 0;
    // Selects paper and orientation so sizes and margins can be read;
    // Width and Height (mm) count only for code 256.
    virtual void ApplyPaperForView(int PaperCode, bool Landscape, double PaperWidth,
                                   double PaperHeight) = 0;
    // Selects everything for the next printed page. Duplex: 1 leaves the
    // printer's setting, 2 vertical, 3 horizontal, 4 simplex. Bin 7 keeps
    // the printer's source; a bin chosen in the properties dialog wins
    // until the document ends.
    virtual void ApplyPrintSettings(int PaperCode, bool Landscape, int Copies, int Duplex,
                                    int Bin, double PaperHeight, double PaperWidth) = 0;
    virtual void ShowPropertiesDialog() = 0;
    // Queues a document drawn outside the report library (a PDF of sheets
    // of the current setting's paper) as one job with the current
    // settings, or writes it to OutputFileName, as EndDoc does a drawn
    // job; throws as EndDoc. Nothing on a printer that prints nothing.
    virtual void PrintDocument(const QByteArray &Pdf) { (void)Pdf; }
    // What the user is to be told about jobs queued since the last call
    // although they went out (the printer is stopped: they wait in its
    // queue), in the program's language; empty when nothing. Cleared.
    virtual QString TakeWarning() { return QString(); }

    // Position in PaperList of the code, -1 when absent.
    int PaperIndex(int Code) const;
    // Code of the entry with that name, else of the first entry (256).
    int PaperCodeByName(const QString &Name) const;

    int ChosenBin() const { return m_chosenBin; }
    void SetChosenBin(int Bin) { m_chosenBin = Bin; }
    // The lists as the windows show them: the library's own first entry
    // (the "Default" bin, the "Custom" paper) named in the language loaded
    // now, since the process-wide printers outlive a change of language.
    TrpCodeList BinList() const;
    TrpCodeList PaperList() const;
    // The document of the open page, written by the report's PDF writer
    // at DPI; nullptr outside a page (and always on the virtual printer).
    virtual TrpPrintDocument *Document() const { return nullptr; }
    bool DefaultOrientation() const { return m_defaultOrientation; }
    int DefaultPaper() const { return m_defaultPaper; }
    double DefaultPaperHeight() const { return m_defaultPaperHeight; }
    double DefaultPaperWidth() const { return m_defaultPaperWidth; }
    QPoint DPI() const { return m_dpi; }
    QString OutputFileName() const { return m_outputFileName; }
    void SetOutputFileName(const QString &v) { m_outputFileName = v; }
    bool Initialized() const { return m_initialized; }
    QString Name() const { return m_name; }
    int PaperCode() const { return m_paperCode; }
    double PaperHeight() const { return m_paperHeight; }
    double PaperWidth() const { return m_paperWidth; }
    double LeftMargin() const { return m_leftMargin; }
    double TopMargin() const { return m_topMargin; }
    double RightMargin() const { return m_rightMargin; }
    double BottomMargin() const { return m_bottomMargin; }
    bool Orientation() const { return m_orientation; } // true = landscape
    QString Port() const { return m_port; }
    bool DocOpen() const { return m_docOpen; }
    QString DocumentTitle() const { return m_documentTitle; }
    void SetDocumentTitle(const QString &v) { m_documentTitle = v; }

protected:
    int m_chosenBin = -1;
    TrpCodeList m_binList;
    bool m_defaultOrientation = false;
    int m_defaultPaper = 0;
    double m_defaultPaperHeight = 0;
    double m_defaultPaperWidth = 0;
    QPoint m_dpi;
    QString m_outputFileName;
    bool m_initialized = false;
    QString m_name;
    int m_paperCode = 0;
    TrpCodeList m_paperList;
    double m_paperHeight = 0;
    double m_paperWidth = 0;
    double m_leftMargin = 0;
    double m_topMargin = 0;
    double m_rightMargin = 0;
    double m_bottomMargin = 0;
    bool m_orientation = false;
    QString m_port;
    bool m_docOpen = false;
    QString m_documentTitle;
};

// The printer properties dialog lives in the window layer; it returns the
// bin the user picked, or nullopt when cancelled. Without one installed,
// ShowPropertiesDialog does nothing.
using TrpPropertiesDialog = std::function<std::optional<int>(TrpCustomPrinter &)>;
void SetPrinterPropertiesDialog(TrpPropertiesDialog Dialog);

// A print-server queue.
class TrpPrinter : public TrpCustomPrinter {
public:
    TrpPrinter(const QString &Name, const QString &Port);
    ~TrpPrinter() override;

    void EnsureInitialized() override;
    void Abort() override;
    // Throws when no print document maker is installed.
    void BeginDoc() override;
    void BeginPage() override;
    void BeginRawDoc() override;  // throws when the queue refuses the job
    // Throws when the job cannot be queued or the server did not confirm
    // it. A job queued on a stopped printer waits in its queue: that is
    // kept for TakeWarning, not thrown.
    void EndDoc() override;
    void EndPage() override;
    void EndRawDoc() override;    // throws as EndDoc
    void WriteRaw(const QByteArray &Bytes) override; // throws on failure
    // Both throw on an uninitialized printer, saying why the server could
    // not describe it (a password wanted, no answer, ...).
    void ApplyPaperForView(int PaperCode, bool Landscape, double PaperWidth,
                           double PaperHeight) override;
    void ApplyPrintSettings(int PaperCode, bool Landscape, int Copies, int Duplex, int Bin,
                            double PaperHeight, double PaperWidth) override;
    void ShowPropertiesDialog() override;
    void PrintDocument(const QByteArray &Pdf) override;
    QString TakeWarning() override;
    TrpPrintDocument *Document() const override;

    // The device mode that the next page or raw job is sent with.
    const platform::DeviceMode &Mode() const { return m_mode; }

private:
    [[noreturn]] void NotValid() const;
    void NoteIfStopped();
    void ReadCapabilities();
    platform::JobOptions CurrentJobOptions() const;
    void FlushJob();
    void StartDocument();
    int PageCount() const;
    // Ends the document and queues it (or writes OutputFileName); the
    // job id, 0 when nothing was sent.
    int FinishDocument(bool toPrinter);
    // Queues the PDF with the job options (or writes OutputFileName); the
    // job id, 0 for a file.
    int SendDocument(const QByteArray &pdf, bool toPrinter);
    void DropDocument();
    // Runs F; a print-server failure leaves it with its text in the
    // program's language.
    template <class F>
    auto Translated(F f) -> decltype(f());

    std::optional<platform::CupsPrinterInfo> m_info;
    std::optional<platform::PrinterError> m_initError;  // why m_info is missing
    platform::DeviceMode m_mode;
    std::unique_ptr<TrpPrintDocument> m_doc;  // the report's PDF writer, when installed
    bool m_docPage = false;                   // a sheet of m_doc is open
    platform::CupsRawJob m_raw;
    platform::JobOptions m_jobOptions;
    QList<int> m_queuedJobs;  // parts of this document already queued
    QString m_warning;        // for TakeWarning
    double m_exactWidth = 0, m_exactHeight = 0, m_exactLeft = 0, m_exactTop = 0;
};

// Stands in when no printer is installed: 600 dpi, every table paper,
// 4 mm margins; jobs do nothing.
class TrpVirtualPrinter : public TrpCustomPrinter {
public:
    TrpVirtualPrinter(const QString &Name, const QString &Port);

    void EnsureInitialized() override;
    void Abort() override {}
    void BeginDoc() override {}
    void BeginPage() override {}
    void BeginRawDoc() override {}
    void EndDoc() override {}
    void EndPage() override {}
    void EndRawDoc() override {}
    void WriteRaw(const QByteArray &) override {}
    void ApplyPaperForView(int PaperCode, bool Landscape, double PaperWidth,
                           double PaperHeight) override;
    void ApplyPrintSettings(int PaperCode, bool Landscape, int Copies, int Duplex, int Bin,
                            double PaperHeight, double PaperWidth) override;
    void ShowPropertiesDialog() override {}
};

class TrpPrinters {
public:
    // Lists the server's queues and selects the default one; with none,
    // holds a virtual printer named "prVirtual" that Names() leaves out.
    TrpPrinters();
    ~TrpPrinters();
    TrpPrinters(const TrpPrinters &) = delete;
    TrpPrinters &operator=(const TrpPrinters &) = delete;

    void Clear();
    int Count() const { return int(m_printers.size()); }
    TrpCustomPrinter *Items(int Index) const;  // nullptr out of range
    int IndexOf(const QString &Name) const;     // ignores case; -1 absent
    // -1 selects the system's default printer. An index that names no
    // printer (a default the list lacks, a stale index) selects the
    // default, else the first printer, so a valid printer is always
    // current. The selected printer is then initialized.
    void SetPrinterIndex(int Index);
    TrpCustomPrinter *GetCurrentPrinter() const;
    QString DefaultPrinterName() const;  // asks the server
    // The server's default printer as it named it when the list was last
    // read (empty when it named none); asks nothing.
    const QString &KnownDefaultName() const { return m_defaultName; }
    void EnumeratePrinters();
    void AddPrinter(const QString &Name, const QString &Port);
    // When the list holds no physical printer (the print server was down
    // or silent, or had no queue, when it was read), asks the server
    // again and, when it now lists printers, takes them and selects its
    // default. A list that holds printers is kept as it is.
    void ReadAgainIfEmpty();
    // Takes the server's printers as it lists them now (queues added or
    // removed while the program runs) and its default: a printer still
    // listed keeps its settings and stays current; when the current one
    // is gone, the default is. When the server cannot be asked or lists
    // nothing, the list is kept as it is.
    void ReadAgain();

    bool HasPhysicalPrinters() const { return m_hasPhysicalPrinters; }
    // Why the print server could not list its printers (it cannot be
    // reached or did not answer); empty when it answered.
    const std::optional<platform::PrinterError> &ServerError() const { return m_serverError; }
    const QStringList &Names() const { return m_names; }
    int PrinterIndex() const { return m_printerIndex; }

private:
    bool m_hasPhysicalPrinters = false;
    std::optional<platform::PrinterError> m_serverError;
    QStringList m_names;
    QString m_defaultName;
    int m_printerIndex = -1;
    std::vector<std::unique_ptr<TrpCustomPrinter>> m_printers;
};

// The text a user reads for a print-server failure, in the program's
// language (the UI text table): the server cannot be reached, does not
// answer or stopped answering while a job went out, no such printer, not
// accepting jobs, wants a password, any other refusal, a stopped printer,
// each with the server's or administrator's reason (a printer without a
// reason gets the text without one); other errors keep their own text.
QString rpPrinterErrorText(const platform::PrinterError &error);

// The one process-wide list, made on first call; read again while it
// holds no printer (ReadAgainIfEmpty) and when the print dialog opens
// (ReadAgain).
TrpPrinters &rpPrinters();

// The process-wide list for a print: made now when there was none yet,
// else read again when it holds no printer (the print server may be
// back). Either way the server is asked once: a list just made is not
// read a second time, which on a silent server would double the wait.
TrpPrinters &rpPrintersReadAgainIfEmpty();

// Drops the process-wide list, so that its next use reads the print
// server as a newly started program does (tests).
void rpForgetPrinters();

// Upright size in millimetres of a table paper code; false (outputs
// untouched) for codes the table lacks, 256 among them. Report pages
// read the same table (PaperDimensionsMm).
bool rpGetPaperDimensions(int PaperCode, double &Width, double &Height);

// The paper a new page takes for the current printer (SetDefaults): the
// printer's default paper code and orientation, sized from the paper
// table (swapped in landscape), or the printer's own size for a paper
// the table lacks; A4 portrait with no physical printer or when the
// printer cannot be read. installReportEngine() installs it into pages.
TrpPrinterPaper rpCurrentPrinterPaper();

} // namespace bralvo::report
