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

#include <QFileInfo>

#include <algorithm>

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

void BillReports::print(const QString &billId, BillPrintData data, int lineCount)
{
    services::LoadPrintTexts(data.language);
    m_lines->SetRangeEnd(report::reCount);
    m_lines->SetRangeEndCount(std::max(0, lineCount));
    if (billId.isEmpty())
        return;
    m_data = std::move(data);
    m_data.row = FirstRowTexts(*db::DbConnection->GetTable(BillPrintQuery(billId)));
    const QString ks = QStringLiteral("ks");
    const QString storedKs = m_data.row.value(ks);
    // A symbol of the program's own list prints as the bare symbol where
    // its description does not fit; then every typed text is measured.
    const auto setSymbolFor = [&](report::TrpReport &layout) {
        if (m_data.row.contains(ks))
            m_data.row.insert(ks, PrintedConstantSymbol(layout, storedKs));
    };
    const auto blockingOn = [&](report::TrpReport &layout) {
        setSymbolFor(layout);
        return StoredTextOverflows(layout, m_data);
    };
    const bool dotMatrix = services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("DotMatrix"), false);
    report::TrpReport *shown = dotMatrix ? m_cells.get() : m_page.get();
    report::TrpReport *other = dotMatrix ? m_page.get() : m_cells.get();
    const QList<StoredOverflow> blocking = blockingOn(*shown);
    if (!blocking.isEmpty()) {
        // A text the layout in use would cut or run under the next one
        // need not stop the bill: the other layout may print it whole.
        const QList<StoredOverflow> otherBlocking = blockingOn(*other);
        if (otherBlocking.isEmpty()
            && services::ShowMessageBox(OtherLayoutOffer(blocking, dotMatrix), services::kMbWarningYesNo)
                   == services::kIdYes) {
            shown = other;
        } else {
            if (!otherBlocking.isEmpty())
                services::ShowMessageBox(dotMatrix ? NoLayoutRefusal(otherBlocking, blocking)
                                                   : NoLayoutRefusal(blocking, otherBlocking),
                                         services::kMbWarning);
            refuse(editorsPick(blocking, otherBlocking));
            return;
        }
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
