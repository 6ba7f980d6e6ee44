/*
 * Prints a stored bill on one of two report layouts, a page layout and a dot-matrix layout, which
 * share one line dataset. print loads the print texts, sizes the dataset and reads the bill's
 * header row. chosenLayout then measures which typed texts each layout cannot show whole and,
 * through DecidePrint, shows a layout, asks to switch or to cut kept texts, or refuses and tells
 * the editor which text to select. m_data is the shared state: both reports read it through
 * OnGetValue with the dataset's current record, so it holds the chosen data only while a report is
 * shown and is reset on every way out, including an exception.
 */
#include "app/billreports.h"

#include "app/layoutrefusals.h"
#include "app/printdecision.h"
#include "app/printedboxes.h"
#include "app/reportlayouts.h"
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
#include <iterator>

namespace bralvo::app {

namespace {

// Loads the picture of every page's object of that name; a path that is
// empty, missing or not a picture clears it.
void setPicture(report::TrpReport &report, const QString &objectName, const QString &path)
{
    for (int i = 0; i < report.GetPagesCount(); ++i) {
        // Pages that have no object of this name, or whose object is not a picture view, are
        // skipped.
        auto *view = dynamic_cast<report::TrpPictureView *>(report.GetPages(i)->FindObject(objectName));
        if (!view)
            continue;
        report::TrpPicture picture;
        // The isEmpty test comes first, so an empty path never reaches QFileInfo or the loader. A
        // file that loads but gives a null image also clears the picture.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.LoadFromFile(path) || picture.Image().isNull())
            view->SetPicture(nullptr);
        else
            view->SetPicture(&picture);
    }
}

// The blocking text the editor shows selected: its own field first (one
// it can shorten), with what both layouts print of it.
TextOverflow editorsPick(const QList<TextOverflow> &inUse, const QList<TextOverflow> &other)
{
    // inUse comes before other in this list, so a Bill-owned entry from the layout in use is found
    // before one from the other layout.
    const QList<TextOverflow> all = inUse + other;
    const auto own = std::find_if(all.cbegin(), all.cend(),
                                  [](const TextOverflow &o) { return o.field.owner == TextOwner::Bill; });
    // When no Bill-owned entry exists, the first entry of the layout in use is taken instead.
    TextOverflow pick = own == all.cend() ? inUse.first() : *own;
    // Among the entries with the picked name, the one with the fewest characters wins. Example: 40
    // on one layout and 32 on the other gives the 32 entry.
    for (const TextOverflow &o : all)
        if (o.name == pick.name && o.characters < pick.characters)
            pick = o;
    return pick;
}

bool keptByBill(const TextOverflow &o)
{
    return KeptByBill(o.field.owner);
}

QList<TextOverflow> changeableOf(const QList<TextOverflow> &blocking)
{
    QList<TextOverflow> changeable;
    std::copy_if(blocking.cbegin(), blocking.cend(), std::back_inserter(changeable),
                 [](const TextOverflow &o) { return !keptByBill(o); });
    return changeable;
}

bool asked(const QString &question)
{
    // Only Yes counts as consent; any other answer is treated as No.
    return services::ShowMessageBox(question, services::kMbWarningYesNo) == services::kIdYes;
}

} // namespace

// Both layouts below are loaded over this one dataset, so they walk the same line records.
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
    LoadReportLayout(*m_page, QStringLiteral("faktura.rpx"), m_lines.get());
    LoadReportLayout(*m_cells, QStringLiteral("faktura_ihlickova.rpx"), m_lines.get());
    // Both reports capture this object and read m_data together with the dataset's current record
    // when they ask for a value. m_data must therefore hold the final data before a report is
    // shown.
    for (report::TrpReport *r : {m_page.get(), m_cells.get()}) {
        r->OnGetValue = [this](const QString &name, platform::Variant &value) {
            BillPrintValue(m_data, m_lines->RecNo(), name, value);
        };
    }
}

BillReports::~BillReports() = default;

void BillReports::setPictures()
{
    // The logo and the signature are set on the page layout only.
    setPicture(*m_page, QStringLiteral("logoFirmy"), m_data.row.value(QStringLiteral("firma_obrlogo")));
    // When the NetlacitPodpisFA setting is on, the signature path is left empty and ends on the
    // empty.bmp fallback below. If that file is also missing, setPicture clears the picture.
    QString signature = services::ReadSettingBool(QStringLiteral("Tlac"), QStringLiteral("NetlacitPodpisFA"), false)
                            ? QString()
                            : m_data.row.value(QStringLiteral("uzivatel_obrpodpis"));
    if (signature.isEmpty() || !QFileInfo(signature).isFile())
        signature = services::ProgramDir + QStringLiteral("Data/empty.bmp");
    setPicture(*m_page, QStringLiteral("obrPodpis"), signature);
}

void BillReports::refuse(const TextOverflow &overflow)
{
    // The callback is copied out before m_data is reset, because the reset would drop it.
    const auto refused = m_data.refused;
    m_data = BillPrintData();
    if (refused)
        refused(overflow.name, overflow.selectFrom);
}

// blocking is measured without cuts. cuts and told are filled only when state is KeptOnly.
struct BillReports::Measured {
    QList<TextOverflow> blocking;
    Blocking state = Blocking::Nothing;
    TextCuts cuts;             // KeptOnly: what prints instead
    QList<TextOverflow> told;  // KeptOnly: each cut
};

BillPrintData BillReports::dataFor(report::TrpReport &shown, const TextCuts &cuts) const
{
    // Works on a copy, so measuring never alters m_data.
    BillPrintData data = m_data;
    const QString ks = QStringLiteral("ks");
    if (data.row.contains(ks))
        data.row.insert(ks, PrintedConstantSymbol(shown, m_data.row.value(ks)));
    // The bill's names are its row's columns behind "db_".
    for (auto it = cuts.cbegin(); it != cuts.cend(); ++it)
        data.row.insert(it.key().mid(3).toLower(), it.value());
    return data;
}

BillReports::Measured BillReports::measure(bool dotMatrix) const
{
    report::TrpReport &shown = layout(dotMatrix);
    Measured m;
    m.blocking = StoredTextOverflows(shown, dataFor(shown));
    // Nothing blocks, so state stays Nothing and the cuts stay empty.
    if (m.blocking.isEmpty())
        return m;
    const auto withCuts = [&](const TextCuts &cuts) { return StoredTextOverflows(shown, dataFor(shown, cuts)); };
    // Thanks to the short-circuit, CutUntilWhole runs only when every blocking text is kept by the
    // bill. Any changeable text, or cuts that do not reach a whole layout, gives Changeable.
    m.state = std::all_of(m.blocking.cbegin(), m.blocking.cend(), &keptByBill)
                      && CutUntilWhole(withCuts, &keptByBill, m.cuts, m.told)
                  ? Blocking::KeptOnly
                  : Blocking::Changeable;
    return m;
}

report::TrpReport *BillReports::chosenLayout(bool dotMatrix, BillPrintData &shown)
{
    const Measured inUse = measure(dotMatrix);
    // The other layout is measured only when the layout in use is blocked. Otherwise it counts as
    // Nothing.
    const Measured other = inUse.state == Blocking::Nothing ? Measured() : measure(!dotMatrix);
    switch (DecidePrint(inUse.state, other.state)) {
    case PrintStep::PrintInUse:
        shown = dataFor(layout(dotMatrix));
        return &layout(dotMatrix);
    case PrintStep::OfferOther:
        // The other layout is the way out for the kept texts too.
        if (asked(OtherLayoutOffer(inUse.blocking, dotMatrix))) {
            shown = dataFor(layout(!dotMatrix));
            return &layout(!dotMatrix);
        }
        refuse(editorsPick(inUse.blocking, other.blocking));
        return nullptr;
    case PrintStep::CutInUse:
        // A No here returns without calling refuse, so the editor is not told which text to
        // select.
        if (!asked(KeptCutQuestion(inUse.told, dotMatrix)))
            return nullptr;
        shown = dataFor(layout(dotMatrix), inUse.cuts);
        return &layout(dotMatrix);
    case PrintStep::OfferOtherCut: {
        // The offer names only the texts the user can change on the layout in use. The other
        // layout is then shown with its own cuts.
        const QList<TextOverflow> changeable = changeableOf(inUse.blocking);
        if (asked(OtherLayoutCutOffer(changeable, other.told, dotMatrix))) {
            shown = dataFor(layout(!dotMatrix), other.cuts);
            return &layout(!dotMatrix);
        }
        refuse(editorsPick(changeable, {}));
        return nullptr;
    }
    // Falls through to the refusal after the switch.
    case PrintStep::Refuse:
        break;
    }
    // The texts the user can change on the layout in use come first
    // where it has kept texts too: once they are shortened, the kept
    // ones are cut after one question.
    const QList<TextOverflow> changeable = changeableOf(inUse.blocking);
    // Both kinds of text block the layout in use. Example: 3 blocking texts of which 1 is
    // changeable gives true, so only that one is named and the other layout's list is dropped.
    const bool keptInUse = !changeable.isEmpty() && changeable.size() < inUse.blocking.size();
    const QList<TextOverflow> inUseTold = keptInUse ? changeable : inUse.blocking;
    const QList<TextOverflow> otherTold = keptInUse ? QList<TextOverflow>() : other.blocking;
    // The arguments are swapped by dotMatrix, so the page layout's list is always passed first.
    services::ShowMessageBox(dotMatrix ? NoLayoutRefusal(otherTold, inUseTold) : NoLayoutRefusal(inUseTold, otherTold),
                             services::kMbWarning);
    refuse(editorsPick(inUseTold, otherTold));
    return nullptr;
}

void BillReports::print(const QString &billId, BillPrintData data, int lineCount)
{
    // The print texts and the dataset range are set even when billId is empty, before the early
    // return below.
    services::LoadPrintTexts(data.language);
    m_lines->SetRangeEnd(report::reCount);
    // The dataset ends after lineCount records; a negative count is treated as 0.
    m_lines->SetRangeEndCount(std::max(0, lineCount));
    if (billId.isEmpty())
        return;
    m_data = std::move(data);
    // The header row is the first row that BillPrintQuery returns for this bill.
    m_data.row = FirstRowTexts(*db::DbConnection->GetTable(BillPrintQuery(billId)));
    BillPrintData shownData;
    report::TrpReport *shown = chosenLayout(DotMatrixInUse(), shownData);
    if (!shown) {
        m_data = BillPrintData();
        return;
    }
    // From here on the reports read the shown data: the constant symbol as that layout prints it,
    // plus any accepted cuts.
    m_data = std::move(shownData);
    // Must come after m_data is final, because it reads the logo and signature paths from
    // m_data.row.
    setPictures();
    try {
        reportShower()(*shown);
    } catch (...) {
        // m_data is cleared before the exception is rethrown, so a failed show leaves no stale
        // data behind.
        m_data = BillPrintData();
        throw;
    }
    m_data = BillPrintData();
}

} // namespace bralvo::app
