// Datasets the host links to a report's objects, when another window
// holds a dataset of the same name registered earlier: the saved
// definition names them only, and every run, reloaded after it, must
// still walk and read the host's own rows.
#include "enginereport.h"

#include <QStringList>

namespace bralvo::report::testing {
namespace {

enum class Holder { Band, Page, Report };

struct HolderCase {
    const char *what;
    Holder holder;
};

class HostDataSets : public ::testing::TestWithParam<HolderCase> {
protected:
    // A window's dataset named Rows, made before the report's own.
    static std::unique_ptr<TrpUserDataSet> otherWindowsRows(int count)
    {
        auto ds = std::make_unique<TrpUserDataSet>(nullptr);
        TrpUserDataSet *raw = ds.get();
        raw->SetUserName(QStringLiteral("Rows"));
        raw->SetRangeEnd(reCount);
        raw->SetRangeEndCount(count);
        raw->OnGetValue = [raw](const QString &, Variant &value) {
            value = Variant(QStringLiteral("other %1").arg(raw->RecNo() + 1));
        };
        return ds;
    }

    // The texts printed on every page, in order.
    static QStringList printed(EngineReport &r)
    {
        QStringList texts;
        for (const RecordedPage &page : r.pages().pages)
            texts << page.texts();
        return texts;
    }
};

TEST_P(HostDataSets, EveryRunWalksTheHostsRowsWhateverWasMadeBefore)
{
    const HolderCase &c = GetParam();
    const auto other = otherWindowsRows(2);
    EngineReport r;
    TrpUserDataSet *mine = r.addRows(QStringLiteral("Rows"), 4);
    ASSERT_EQ(FindGlobalDataSet(nullptr, QStringLiteral("Rows"), r.report.get()), other.get());
    TrpReportPage *page = r.addPage();
    TrpBand *band = nullptr;
    if (c.holder == Holder::Band) {
        auto *data = r.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 20);
        // The layout names the dataset; the host then links its own.
        data->SetDataSetName(QStringLiteral("Rows"));
        ASSERT_EQ(data->DataSet(), other.get());
        data->SetDataSet(mine);
        band = data;
    } else {
        band = r.addBand<TrpReportTitle>(page, QStringLiteral("Title"), 0, 20);
        if (c.holder == Holder::Page) {
            page->SetDataSetName(QStringLiteral("Rows"));
            ASSERT_EQ(page->DataSet(), other.get());
            page->SetDataSet(mine);
        } else {
            r.report->SetDataSetName(QStringLiteral("Rows"));
            ASSERT_EQ(r.report->DataSet(), other.get());
            r.report->SetDataSet(mine);
        }
    }
    r.addMemo(band, QStringLiteral("Name"), QStringLiteral("[Rows.\"Name\"]"));
    ASSERT_TRUE(r.report->EngineOptions()->ReloadAfterRun());

    const QStringList expected = {"R1", "R2", "R3", "R4"};
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(QStringLiteral("%1, run %2").arg(QString::fromLatin1(c.what)).arg(run).toStdString());
        ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
        EXPECT_EQ(printed(r), expected);
        EXPECT_EQ(r.report->GetDataset(QStringLiteral("rows")), mine);
        EXPECT_EQ(r.report->DataSets()->Items(0)->DataSet(), mine);
        auto *reloadedPage = dynamic_cast<TrpReportPage *>(r.report->FindObject(QStringLiteral("Page1")));
        ASSERT_NE(reloadedPage, nullptr);
        if (c.holder == Holder::Band) {
            auto *reloaded = dynamic_cast<TrpDataBand *>(r.report->FindObject(QStringLiteral("Master")));
            ASSERT_NE(reloaded, nullptr);
            EXPECT_EQ(reloaded->DataSet(), mine);
        } else if (c.holder == Holder::Page) {
            EXPECT_EQ(reloadedPage->DataSet(), mine);
        } else {
            EXPECT_EQ(r.report->DataSet(), mine);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, HostDataSets,
                         ::testing::Values(HolderCase{"band", Holder::Band}, HolderCase{"page", Holder::Page},
                                           HolderCase{"report", Holder::Report}),
                         [](const ::testing::TestParamInfo<HolderCase> &info) {
                             return std::string(info.param.what);
                         });

// A host dataset freed between two runs is not linked again: the reload
// resolves the stored name as it would without a host.
TEST(HostDataSetsFreed, AReloadAfterTheHostsDatasetIsGoneFindsTheNameAnew)
{
    auto other = std::make_unique<TrpUserDataSet>(nullptr);
    other->SetUserName(QStringLiteral("Rows"));
    other->SetRangeEnd(reCount);
    other->SetRangeEndCount(1);
    EngineReport r;
    auto mine = std::make_unique<TrpUserDataSet>(nullptr);
    mine->SetUserName(QStringLiteral("Rows"));
    mine->SetRangeEnd(reCount);
    mine->SetRangeEndCount(3);
    r.report->DataSets()->Add(mine.get());
    auto *band = r.addBand<TrpMasterData>(r.addPage(), QStringLiteral("Master"), 0, 20);
    band->SetDataSet(mine.get());
    // The run frees the host's dataset (as a window closed meanwhile).
    r.report->OnBeginDoc = [&mine](TrpReport *) { mine.reset(); };
    r.prepare();
    auto *reloaded = dynamic_cast<TrpDataBand *>(r.report->FindObject(QStringLiteral("Master")));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->DataSet(), other.get());
}

} // namespace
} // namespace bralvo::report::testing
