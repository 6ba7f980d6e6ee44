#include "app/billreports.h"

#include "app/layoutrefusals.h"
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
#include "services/uitexts.h"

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
        auto *view = dynamic_cast<report::TrpPictureView *>(report.GetPages(i)->FindObject(objectName));
        if (!view)
            continue;
        report::TrpPicture picture;
        if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.LoadFromFile(path) || picture.Image().isNull())
            view->SetPicture(nullptr);
        else
            view->SetPicture(&picture);
    }
}

// The blocking text the editor shows selected: its own field first (one
// it can shorten), with what both layouts print of it.
StoredOverflow editorsPick(const QList<StoredOverflow> &inUse, const QList<StoredOverflow> &other)
{
    const QList<StoredOverflow> all = inUse + other;
    const auto own = std::find_if(all.cbegin(), all.cend(), [](const StoredOverflow &o) {
        return o.field.where == QString::fromUtf8("faktúra");
    });
    StoredOverflow pick = own == all.cend() ? inUse.first() : *own;
    for (const StoredOverflow &o : all)
        if (o.name == pick.name && o.characters < pick.characters)
            pick = o;
    return pick;
}

bool isKept(const StoredOverflow &o)
{
    return IsFirmOrUserText(o.field);
}

bool anyKept(const QList<StoredOverflow> &blocking)
{
    return std::any_of(blocking.cbegin(), blocking.cend(), &isKept);
}

QList<StoredOverflow> changeableOf(const QList<StoredOverflow> &blocking)
{
    QList<StoredOverflow> changeable;
    std::copy_if(blocking.cbegin(), blocking.cend(), std::back_inserter(changeable),
                 [](const StoredOverflow &o) { return !isKept(o); });
    return changeable;
}

// Each round cuts every kept text that still does not fit; a cut text
// is shorter than before, so few rounds end it.
constexpr int kMostCutRounds = 16;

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
    LoadReportLayout(*m_page, QStringLiteral("faktura.rpx"), m_lines.get());
    LoadReportLayout(*m_cells, QStringLiteral("faktura_ihlickova.rpx"), m_lines.get());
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
    QString signature = services::ReadSettingBool(QStringLiteral("Tlac"), QStringLiteral("NetlacitPodpisFA"), false)
                            ? QString()
                            : m_data.row.value(QStringLiteral("uzivatel_obrpodpis"));
    if (signature.isEmpty() || !QFileInfo(signature).isFile())
        signature = services::ProgramDir + QStringLiteral("Data/empty.bmp");
    setPicture(*m_page, QStringLiteral("obrPodpis"), signature);
}

void BillReports::refuse(const StoredOverflow &overflow)
{
    const auto refused = m_data.refused;
    m_data = BillPrintData();
    if (refused)
        refused(overflow.name, overflow.selectFrom);
}

QList<StoredOverflow> BillReports::blockingOn(report::TrpReport &layout)
{
    setSymbolFor(layout);
    return StoredTextOverflows(layout, m_data);
}

void BillReports::setSymbolFor(report::TrpReport &layout)
{
    const QString ks = QStringLiteral("ks");
    if (m_data.row.contains(ks))
        m_data.row.insert(ks, PrintedConstantSymbol(layout, m_storedKs));
}

BillReports::KeptCutAnswer BillReports::askToCutKeptTexts(report::TrpReport &layout, bool dotMatrix)
{
    setSymbolFor(layout);
    BillPrintData cut = m_data;
    QList<KeptCut> told;
    for (int round = 0; round < kMostCutRounds; ++round) {
        const QList<StoredOverflow> found = StoredTextOverflows(layout, cut);
        if (found.isEmpty()) {
            const QString question = services::FillPlaceholders(services::MessageText(750), {BillLayoutName(dotMatrix)})
                                     + QStringLiteral("\n\n") + KeptCutLines(told) + QStringLiteral("\n\n")
                                     + services::MessageText(753);
            if (services::ShowMessageBox(question, services::kMbWarningYesNo) != services::kIdYes)
                return KeptCutAnswer::No;
            m_data.row = cut.row;
            return KeptCutAnswer::Yes;
        }
        for (const StoredOverflow &o : found) {
            if (!IsFirmOrUserText(o.field))
                return KeptCutAnswer::Impossible;
            AddKeptCut(told, o.name, o.text, o.characters, o.field);
            cut.row.insert(o.name.mid(3).toLower(), o.text.left(o.characters));
        }
    }
    return KeptCutAnswer::Impossible;
}

report::TrpReport *BillReports::chosenLayout(bool dotMatrix)
{
    report::TrpReport *shown = dotMatrix ? m_cells.get() : m_page.get();
    report::TrpReport *other = dotMatrix ? m_page.get() : m_cells.get();
    const QList<StoredOverflow> blocking = blockingOn(*shown);
    if (blocking.isEmpty())
        return shown;
    // A text the layout in use would cut or run under the next one
    // need not stop the bill: the other layout may print it whole.
    const QList<StoredOverflow> otherBlocking = blockingOn(*other);
    if (otherBlocking.isEmpty()) {
        // The other layout is the way out for the kept texts too.
        if (services::ShowMessageBox(OtherLayoutOffer(blocking, dotMatrix), services::kMbWarningYesNo)
            == services::kIdYes)
            return other;
        refuse(editorsPick(blocking, otherBlocking));
        return nullptr;
    }
    // Neither layout prints it whole: the layout in use does once its
    // kept texts are cut, whatever blocks the other one. The texts the
    // user can change there come first.
    const QList<StoredOverflow> changeable = changeableOf(blocking);
    if (changeable.isEmpty()) {
        const KeptCutAnswer cut = askToCutKeptTexts(*shown, dotMatrix);
        if (cut != KeptCutAnswer::Impossible)
            return cut == KeptCutAnswer::Yes ? shown : nullptr;
    } else if (anyKept(blocking)) {
        services::ShowMessageBox(dotMatrix ? NoLayoutRefusal({}, changeable) : NoLayoutRefusal(changeable, {}),
                                 services::kMbWarning);
        refuse(editorsPick(changeable, {}));
        return nullptr;
    }
    // Only texts the user can change block the layout in use, or its
    // kept texts cannot be cut to fit.
    services::ShowMessageBox(dotMatrix ? NoLayoutRefusal(otherBlocking, blocking)
                                       : NoLayoutRefusal(blocking, otherBlocking),
                             services::kMbWarning);
    refuse(editorsPick(blocking, otherBlocking));
    return nullptr;
}

void BillReports::print(const QString &billId, BillPrintData data, int lineCount)
{
    services::LoadPrintTexts(data.language);
    m_lines->SetRangeEnd(report::reCount);
    m_lines->SetRangeEndCount(std::max(0, lineCount));
    if (billId.isEmpty())
        return;
    m_data = std::move(data);
    m_data.row = FirstRowTexts(*db::DbConnection->GetTable(BillPrintQuery(billId)));
    // A symbol of the program's own list prints as the bare symbol where
    // its description does not fit; then every typed text is measured.
    m_storedKs = m_data.row.value(QStringLiteral("ks"));
    report::TrpReport *shown =
        chosenLayout(services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("DotMatrix"), false));
    if (!shown) {
        m_data = BillPrintData();
        return;
    }
    setSymbolFor(*shown);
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
