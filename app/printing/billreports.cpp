/*
 * Prints a stored bill through one of two report layouts that share one line dataset and one value
 * callback. The constructor loads both layouts and sends every value lookup to BillPrintValue,
 * with m_data and the dataset's current record. print fills m_data from the bill's query row.
 * chosenLayout then scans the layout in use, lets PlanPrint pick a step, and asks, refuses or
 * hands back the layout with its cut data. setPictures loads the logo and the signature before
 * reportShower shows the report. Once print has set m_data, every exit clears it, so it holds a
 * bill only while print runs.
 */
#include "app/printing/billreports.h"

#include "app/printing/layoutrefusals.h"
#include "app/printing/printdecision.h"
#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "db/database.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trppicture.h"
#include "report/model/trppictureview.h"
#include "report/model/trpreport.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/printlanguages.h"
#include "services/settings.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace bralvo::app {

namespace {

// Loads the picture of every page's object of that name; a path that is
// empty, missing or not a picture clears it.
void setPicture(report::TrpReport &report, const QString &objectName, const QString &path)
{
    for (int i = 0; i < report.GetPagesCount(); ++i) {
        // The cast gives null where a page lacks the object or it is not a picture view, and that
        // page is skipped.
        auto *view = dynamic_cast<report::TrpPictureView *>(report.GetPages(i)->FindObject(objectName));
        if (!view)
            continue;
        report::TrpPicture picture;
        // The checks stop at the first failure, so LoadFromFile is tried only on an existing file,
        // and a file that loads to a null image still clears the view.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.LoadFromFile(path) || picture.Image().isNull())
            view->SetPicture(nullptr);
        else
            view->SetPicture(&picture);
    }
}

} // namespace

BillReports::BillReports()
    : m_lines(std::make_unique<report::TrpUserDataSet>(nullptr)),
      m_page(std::make_unique<report::TrpReport>()), m_cells(std::make_unique<report::TrpReport>()),
      m_dotMatrixExport(std::make_unique<report::TrpDotMatrixExport>())
{
    m_dotMatrixExport->setName(QStringLiteral("rpDotMatrixExport1"));
    m_dotMatrixExport->SetUseFileCache(true);
    m_dotMatrixExport->SetShowProgress(true);
    m_dotMatrixExport->SetEscModel(0);
    m_dotMatrixExport->SetGraphicFrames(false);
    m_dotMatrixExport->SetSaveToFile(false);
    m_dotMatrixExport->SetUseIniSettings(true);
    m_lines->SetUserName(QStringLiteral("rpUDSpolozky"));
    LoadReportLayout(*m_page, BillDocument(BillLayout::Page), m_lines.get());
    LoadReportLayout(*m_cells, BillDocument(BillLayout::DotMatrix), m_lines.get());
    // Both layouts answer through the same lambda, so whichever is shown reads the current m_data
    // at the dataset's current record number.
    for (report::TrpReport *r : {m_page.get(), m_cells.get()}) {
        r->OnGetValue = [this](const QString &name, platform::Variant &value) {
            BillPrintValue(m_data, m_lines->RecNo(), name, value);
        };
    }
}

BillReports::~BillReports() = default;

void BillReports::setPictures()
{
    setPicture(*m_page, QStringLiteral("logoFirmy"), m_data.row.value(QStringLiteral("firma_obrlogo")));
    // With [Tlac] NetlacitPodpisFA set, the signature starts empty and falls to Data/empty.bmp
    // below, so the picture is the empty file rather than cleared.
    QString signature = services::ReadSettingBool(QStringLiteral("Tlac"), QStringLiteral("NetlacitPodpisFA"), false)
                            ? QString()
                            : m_data.row.value(QStringLiteral("uzivatel_obrpodpis"));
    if (signature.isEmpty() || !QFileInfo(signature).isFile())
        signature = services::ProgramDir + QStringLiteral("Data/empty.bmp");
    // Only the page layout gets pictures; the dot-matrix layout is not touched.
    setPicture(*m_page, QStringLiteral("obrPodpis"), signature);
}

BillPrintData BillReports::dataFor(report::TrpReport &shown, const TextCuts &cuts) const
{
    // A copy, so scanning different cuts never changes m_data.
    BillPrintData data = m_data;
    const QString ks = QStringLiteral("ks");
    // The constant symbol is rewritten only where the row has one, in the form the given layout
    // prints.
    if (data.row.contains(ks))
        data.row.insert(ks, PrintedConstantSymbol(shown, m_data.row.value(ks)));
    // The bill's names are its row's columns behind "db_".
    for (auto it = cuts.cbegin(); it != cuts.cend(); ++it)
        data.row.insert(PrintedColumnOf(it.key()), it.value());
    return data;
}

LayoutScan BillReports::scan(BillLayout which) const
{
    report::TrpReport &shown = layout(which);
    // Each call measures the stored bill again with a given set of cuts; the first call measures
    // it uncut.
    const auto withCuts = [&](const TextCuts &cuts) { return StoredTextOverflows(shown, dataFor(shown, cuts)); };
    return ScanLayout(withCuts({}), withCuts, &KeptByBill);
}

report::TrpReport *BillReports::chosenLayout(BillLayout inUse, BillPrintData &shown)
{
    const LayoutScan inUseScan = scan(inUse);
    // The other layout's scan is passed as a lambda, so OtherScan decides whether it is measured
    // at all.
    const PrintPlan plan =
        PlanPrint(inUseScan, OtherScan(inUseScan, [&] { return scan(OtherLayout(inUse)); }), &KeptByBill);
    // Stays empty for PrintInUse and Refuse, so no Yes/No is asked in those steps.
    QString question;
    switch (plan.step) {
    case PrintStep::PrintInUse:
        break;
    case PrintStep::OfferOther:
        question = OtherLayoutOffer(plan.named, inUse);
        break;
    case PrintStep::CutInUse:
        question = KeptCutQuestion(plan.told, inUse);
        break;
    case PrintStep::OfferOtherCut:
        question = OtherLayoutCutOffer(plan.named, plan.told, inUse);
        break;
    case PrintStep::Refuse: {
        PerBillLayout<QList<TextOverflow>> named;
        named[inUse] = plan.named;
        named[OtherLayout(inUse)] = plan.namedOther;
        // The refusal lists what overflows in both layouts, each under its own layout.
        services::ShowMessageBox(NoLayoutRefusal(RefusedTexts(named)), services::kMbWarning);
        break;
    }
    }
    // Any answer other than Yes aborts, just like a refusal.
    if (plan.step == PrintStep::Refuse
        || (!question.isEmpty()
            && services::ShowMessageBox(question, services::kMbWarningYesNo) != services::kIdYes)) {
        // Copied first because resetting m_data would drop the callback.
        const auto refused = m_data.refused;
        m_data = BillPrintData();
        if (refused && plan.selected)
            refused(plan.selected->name, plan.selected->characters);
        return nullptr;
    }
    // The layout the plan picked, with its data built for that same layout so the constant symbol
    // and cuts match it.
    report::TrpReport &chosen = layout(plan.layout == PlannedLayout::Other ? OtherLayout(inUse) : inUse);
    shown = dataFor(chosen, plan.cuts);
    return &chosen;
}

// The print texts and the dataset range are set before the id check, so even an empty id changes
// them; a negative lineCount becomes 0 records.
void BillReports::print(const QString &billId, BillPrintData data, int lineCount)
{
    services::LoadPrintTexts(data.language);
    m_lines->SetRangeEnd(report::reCount);
    m_lines->SetRangeEndCount(std::max(0, lineCount));
    if (billId.isEmpty())
        return;
    m_data = std::move(data);
    // Whatever row the caller passed is replaced by the first row of the bill's query.
    m_data.row = FirstRowTexts(*db::DbConnection->GetTable(BillPrintQuery(billId)));
    BillPrintData shownData;
    report::TrpReport *shown = chosenLayout(BillLayoutInUse(), shownData);
    if (!shown) {
        m_data = BillPrintData();
        return;
    }
    // From here the callback reads the cut data of the chosen layout.
    m_data = std::move(shownData);
    setPictures();
    try {
        reportShower()(*shown);
    } catch (...) {
        m_data = BillPrintData();
        throw;
    }
    m_data = BillPrintData();
}

} // namespace bralvo::app
