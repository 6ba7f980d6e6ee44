// rptool print and rptool dmp.
#include "tools/rptool/printcommands.h"

#include "report/engine/trppagesprinter.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trpprinters.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trpdmpexport.h"
#include "report/export/trppdfprintdocument.h"
#include "platform/printers/cupsjob.h"
#include "platform/printers/printererror.h"
#include "report/model/reporterror.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"

#include <QFile>
#include <QTextStream>

#include <optional>

namespace bralvo::tools {
namespace {

using report::TrpReport;

// Empty printer or out means the flag was not given. Copies default to 1 and the escape model to
// 0.
struct Options {
    QString file, printer, out;
    int copies = 1;
    int escape = 0;
};

// Null when the arguments do not fit the command.
std::optional<Options> parse(const QStringList &args)
{
    if (args.size() < 2)
        return std::nullopt;
    Options o;
    o.file = args[1];
    // Arguments after the file are read as flag–value pairs. The i + 1 bound skips a trailing flag
    // that has no value: with "--copies" added to "print a.rp3 --printer P", the size becomes 5,
    // so that flag is never read and the odd count rejects it below. If a flag is repeated, its
    // last value wins.
    for (int i = 2; i + 1 < args.size(); i += 2) {
        bool ok = true;
        if (args[i] == QLatin1String("--printer"))
            o.printer = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            o.out = args[i + 1];
        else if (args[i] == QLatin1String("--copies"))
            o.copies = args[i + 1].toInt(&ok);
        else if (args[i] == QLatin1String("--escape"))
            o.escape = args[i + 1].toInt(&ok);
        else
            return std::nullopt;
        // A number that does not parse, as in "--copies x", rejects the whole command.
        if (!ok)
            return std::nullopt;
    }
    if (args.size() % 2 != 0 || o.copies < 1)
        return std::nullopt;
    const bool dmp = args[0] == QLatin1String("dmp");
    // dmp needs exactly one of --printer and --out. print needs a printer and refuses --out.
    if (dmp ? o.printer.isEmpty() == o.out.isEmpty() : (o.printer.isEmpty() || !o.out.isEmpty()))
        return std::nullopt;
    return o;
}

int fail(const QString &text, int code)
{
    QTextStream(stderr) << "rptool: " << text << "\n";
    return code;
}

// Errors of the job come back as exceptions, so the tool can print them.
void prepare(TrpReport &report, const Options &o)
{
    // In re-throw mode, errors of the job arrive as bralvo::Error, which the try block below turns
    // into exit code 1.
    report.EngineOptions()->SetNewSilentMode(report::simReThrow);
    report::TrpPrintOptions &p = *report.PrintOptions();
    p.SetShowDialog(false);
    p.SetCopies(o.copies);
    p.SetPrinter(o.printer);
}

} // namespace

int runPrintCommand(const QStringList &args)
{
    const std::optional<Options> o = parse(args);
    if (!o)
        return fail(QStringLiteral("usage: rptool print FILE.rp3 --printer NAME [--copies N]\n"
                                   "       rptool dmp FILE.rp3 (--printer NAME | --out FILE.prn) [--escape N]"),
                    2);
    report::installMemoTextLayout();
    report::installPreviewPages();
    report::installPrintDocument();
    TrpReport report;
    report::TrpCustomPreviewPages *pages = report.PreparedPages();
    if (!pages)
        return fail(QStringLiteral("prepared pages are not available"), 2);
    try {
        // The existence check runs first, so a missing file fails with code 2 before the loader is
        // called.
        if (!QFile::exists(o->file) || !pages->LoadFromFile(o->file))
            return fail(QStringLiteral("cannot read ") + o->file, 2);
    } catch (const bralvo::Error &e) {
        return fail(e.userText(), 2); // not a prepared report, or cut short
    }
    prepare(report, *o);
    // Printer lookup runs only when a printer is named; dmp with --out skips it. A server error
    // reported with the list takes precedence over the generic messages.
    if (!o->printer.isEmpty() && report::rpPrinters().IndexOf(o->printer) < 0) {
        // An empty list may only mean the server is down or silent.
        if (const auto &failure = report::rpPrinters().ServerError())
            return fail(report::rpPrinterErrorText(*failure), 2);
        using Kind = platform::PrinterError::Kind;
        // Reachability decides between "no such printer" and "server unreachable". Both exit with
        // code 2.
        const bool reachable = platform::printServerReachable();
        const platform::PrinterError error(reachable ? Kind::NoSuchPrinter : Kind::ServerUnreachable,
                                           o->printer, platform::printServerName());
        return fail(report::rpPrinterErrorText(error), 2);
    }
    try {
        // print returns 0 when printing succeeds and 1 when it fails, the same as the dmp export.
        if (args[0] == QLatin1String("print"))
            return pages->Print() ? 0 : 1;
        report::TrpDotMatrixExport filter;
        filter.SetShowDialog(false);
        filter.SetUseIniSettings(false);
        filter.SetEscModel(o->escape);
        // With --out the dot-matrix output goes to that file; otherwise it goes to the selected
        // printer.
        filter.SetSaveToFile(!o->out.isEmpty());
        filter.SetFileName(o->out);
        report::SelectReportPrinter(report);
        return pages->Export(&filter) ? 0 : 1;
    } catch (const bralvo::Error &e) {
        return fail(e.userText(), 1);
    }
}

} // namespace bralvo::tools
