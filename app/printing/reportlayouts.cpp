/*
 * Loads the program's report layouts from the built-in resources into a report and applies the
 * program's preview options. When a user dataset is given, it is bound to every part of the layout
 * that names it. The resources and report classes are registered before each load, and the options
 * are set after it.
 */
#include "app/printing/reportlayouts.h"

#include "platform/error.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "report/model/trpview.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside bralvo::app.
// The static local runs it only on the first call.
static void initReportResources()
{
    // The resources live in a static library: register them once.
    static const bool done = [] {
        Q_INIT_RESOURCE(reports);
        return true;
    }();
    Q_UNUSED(done);
}

namespace bralvo::app {

namespace {

void bindRows(report::TrpReport &report, report::TrpUserDataSet *rows)
{
    const QString name = rows->UserName();
    for (report::TrpComponent *c : report.AllObjects()) {
        if (auto *band = dynamic_cast<report::TrpDataBand *>(c)) {
            // Names match without regard to letter case: a band naming RPUDTZOZNAMF binds to a
            // dataset named rpUDTzoznamf.
            if (band->DataSetName().compare(name, Qt::CaseInsensitive) == 0)
                band->SetDataSet(rows);
        } else if (auto *view = dynamic_cast<report::TrpView *>(c)) {
            if (view->DataSetName().compare(name, Qt::CaseInsensitive) == 0)
                view->SetDataSet(rows);
        }
    }
    report::TrpReportDataSets *sets = report.DataSets();
    for (int i = 0; i < sets->count(); ++i) {
        if (sets->Items(i)->DataSetName().compare(name, Qt::CaseInsensitive) == 0)
            sets->Items(i)->SetDataSet(rows);
    }
}

// The preview options belong to the window, not to the file: a load keeps
// the report's own, so they are set here.
void applyPreviewOptions(report::TrpReport &report)
{
    using namespace report;
    report::TrpPreviewOptions &o = *report.PreviewOptions();
    o.SetAllowEdit(false);
    int buttons = 0;
    // Each button's enum value is a bit position in the mask.
    for (int b : {pbPrint, pbExport, pbZoom, pbFind, pbPageSetup, pbTools, pbNavigator, pbExportQuick, pbNoFullScreen})
        buttons |= 1 << b;
    o.SetButtons(buttons);
    o.SetModal(true);
    o.SetThumbnailVisible(true);
    o.SetZoom(1.0);
}

} // namespace

void LoadReportLayout(report::TrpReport &report, const QString &file, report::TrpUserDataSet *rows)
{
    initReportResources();
    report::registerReportClasses();
    const QString path = QStringLiteral(":/reports/") + file;
    // A load that returns success but leaves entries in the error list still throws, with those
    // entries in the message.
    if (!report.LoadFromFile(path, true) || report.ErrorList().count() > 0)
        throw Error(QStringLiteral("Report layout %1 did not load: %2").arg(file, report.ErrorList().text()));
    applyPreviewOptions(report);
    if (rows)
        bindRows(report, rows);
}

void LoadReportLayout(report::TrpReport &report, Document document, report::TrpUserDataSet *rows)
{
    LoadReportLayout(report, DocumentFile(document), rows);
}

ReportShower &reportShower()
{
    // The static function object is returned by reference, so a test can assign its own and every
    // later show goes through it.
    static ReportShower shower = [](report::TrpReport &report) { report.ShowReport(true); };
    return shower;
}

} // namespace bralvo::app
