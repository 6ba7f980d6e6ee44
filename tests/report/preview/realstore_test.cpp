// The preview over the real prepared-pages store: pages drawn, text
// found in the memos, a prepared report saved and loaded back.
#include "realstorereport.h"
#include "textpagestore.h"

#include "report/export/trppdfexport.h"
#include "report/preview/trppreview.h"
#include "report/preview/trpsearchdialog.h"
#include "report/preview/trptextsearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bralvo::report;
using bralvo::report::testing::invoiceLines;
using bralvo::report::testing::RealStoreReport;

namespace {

// `FindDialog` runs modally, so a zero-delay timer queued first fires inside the dialog's event
// loop. It fills in the text, ticks "from the top" and clicks OK. A failed `ASSERT_NE` only
// returns from the lambda.
void findFromTop(TrpPreview &preview, const QString &text)
{
    QTimer::singleShot(0, [text] {
        auto *d = qobject_cast<TrpSearchDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->TextE->setText(text);
        d->TopCB->setChecked(true);
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    preview.FindDialog();
}

} // namespace

TEST(PreviewOverTheStore, ShowsAndSearchesPreparedPages)
{
    RealStoreReport r;
    // Three prepared pages of twenty invoice lines each.
    r.preparePages({invoiceLines(1, 20), invoiceLines(2, 20), invoiceLines(3, 20)});
    ASSERT_EQ(r.pages->GetCount(), 3);
    TrpPreview preview;
    preview.resize(900, 700);
    preview.SetReport(r.report.get(), r.pages);
    preview.Init();
    EXPECT_EQ(preview.Workspace()->PageList().Count(), 3);
    const QImage page = preview.Workspace()->PageImage(0);
    // Every second pixel in each direction is sampled, and any pixel with nonzero alpha counts as
    // ink.
    int inked = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            inked += qAlpha(page.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(inked, 100); // the memos drew their text

    // Resets the shared search state so an earlier find cannot carry over into this one.
    searchState() = TrpSearchState{};
    findFromTop(preview, QStringLiteral("číslo 305"));
    ASSERT_TRUE(searchState().TextFound);
    EXPECT_EQ(preview.Workspace()->SearchPage(), 2);
    // Line 5 of the page sits at 10 + 5 * 20 pixels below the top margin.
    const double marginTop = 10 * 3.77953;
    // 110 is 10 + 5 × 20, and six pixels of tolerance allow for font metrics.
    EXPECT_NEAR(searchState().FoundRect.top(), marginTop + 110, 6);
}

TEST(PreviewOverTheStore, SavesAndLoadsAPreparedReport)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/faktury.rp3");
    {
        RealStoreReport r;
        r.preparePages({invoiceLines(1, 5), invoiceLines(2, 5)});
        TrpPreview preview;
        preview.SetReport(r.report.get(), r.pages);
        preview.Init();
        preview.SaveToFile(file);
        // Saving must not leave the preview locked.
        EXPECT_FALSE(preview.Locked());
    }
    RealStoreReport r;
    TrpPreview preview;
    preview.resize(900, 700);
    preview.SetReport(r.report.get(), r.pages);
    preview.Init();
    preview.LoadFromFile(file);
    EXPECT_EQ(preview.PageCount(), 2);
    // After loading, the preview is on its first page.
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.Workspace()->PageList().Count(), 2);
}

namespace {

// The share of the grabbed area a page shows (white paper, not the grey
// around it).
double paperShare(const QImage &grabbed)
{
    int paper = 0, all = 0;
    // Every third pixel is sampled, and only exact white counts as paper.
    for (int y = 0; y < grabbed.height(); y += 3)
        for (int x = 0; x < grabbed.width(); x += 3, ++all)
            paper += grabbed.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    // An empty grab gives 0 instead of dividing by zero.
    return all ? double(paper) / all : 0;
}

} // namespace

// "Po exporte otvoriť" with no viewer: a box tells so over the preview,
// and the preview keeps its page and thumbnails drawn behind it.
TEST(PreviewOverTheStore, ABoxAfterAnExportLeavesThePagesDrawn)
{
    QTemporaryDir dir;
    RealStoreReport r;
    r.preparePages({invoiceLines(1, 20), invoiceLines(2, 20)});
    TrpPreview preview;
    preview.resize(900, 700);
    preview.show();
    // The window must be shown and exposed for `grab` to paint real content.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    r.report->SetPreview(&preview);  // as the preview window shows it
    preview.SetThumbnailVisible(true);
    QApplication::processEvents();
    // Baselines taken before the export, which the shares under the box are compared against.
    const double pageBefore = paperShare(preview.Workspace()->viewport()->grab().toImage());
    const double thumbsBefore = paperShare(preview.Thumbnails()->viewport()->grab().toImage());
    ASSERT_GT(pageBefore, 0.2);
    ASSERT_GT(thumbsBefore, 0.02);

    double pageUnderBox = 0, thumbsUnderBox = 0;
    bool boxShown = false;
    // Replaces the opener with one showing a modal box over the preview. Its timer fires inside
    // `box.exec`, grabs both viewports while the box is up, then closes the box.
    TrpPDFExport::SetOpener([&](const QString &) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Bralvo"),
                        QString::fromUtf8("Na počítači sa nenašiel program, ktorý by súbor otvoril."),
                        QMessageBox::Ok, &preview);
        QTimer::singleShot(0, &box, [&] {
            boxShown = box.isVisible();
            pageUnderBox = paperShare(preview.Workspace()->viewport()->grab().toImage());
            thumbsUnderBox = paperShare(preview.Thumbnails()->viewport()->grab().toImage());
            box.accept();
        });
        box.exec();
    });
    TrpPDFExport filter;
    filter.SetShowDialog(false);
    filter.SetShowProgress(false);
    filter.SetFileName(dir.filePath(QStringLiteral("faktúra.pdf")));
    filter.SetOpenAfterExport(true);
    preview.Export(&filter);
    // Restores the default opener and detaches the preview so later tests do not see them.
    TrpPDFExport::SetOpener(nullptr);
    r.report->SetPreview(nullptr);

    ASSERT_TRUE(boxShown);
    // Allows up to a fifth of the paper to be covered by the box itself.
    EXPECT_GT(pageUnderBox, pageBefore * 0.8) << "the page went blank under the box";
    EXPECT_GT(thumbsUnderBox, thumbsBefore * 0.8) << "the thumbnails went blank under the box";
}
