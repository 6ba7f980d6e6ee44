// Each bill layout's print dialog offers the printer that layout last
// printed on, over a private cupsd: a dot-matrix bill sent to the raw
// queue never leaves its raw queue to the page bill (whose PDF would
// come out of the dot-matrix printer as bytes), nor the other way round;
// a layout not printed yet offers the server's default.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printserversuite.h"

#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexport.h"
#include "report/export/trpdmpexportdialog.h"
#include "report/export/trppdfprintdocument.h"
#include "report/model/trpoptions.h"
#include "report/preview/trpprintdialog.h"

#include <QComboBox>
#include <QPushButton>

namespace bralvo::test {
namespace {

class LayoutPrinters : public PrintServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());
        report::rpForgetPrinters();  // read from this server, "Laser" its default
        report::installPrintDocument();
        BillDocumentsFixture::SetUp();
        // The program's two dialogs, driven as the user would: what each
        // offers is noted, then the printer of the step is chosen (OK) or
        // the dialog is cancelled (no printer named).
        report::SetPrintDialogRunner([this](report::TrpReport &r, report::TrpCustomPreviewPages &pages)
                                         -> std::optional<int> {
            report::TrpPrintDialog d(r, &pages);
            m_offered = d.PrintersCB->currentText();
            if (m_choose.isEmpty()) {
                d.CancelB->click();
                return std::nullopt;
            }
            d.PrintersCB->setCurrentIndex(d.PrintersCB->findText(m_choose));
            d.PrintersCBClick();
            d.OkB->click();
            return d.DuplexMode();
        });
        report::SetDMPExportDialog([this](report::TrpDotMatrixExport &filter) {
            report::TrpDMPExportDialog d(filter);
            m_offered = d.PrinterCB->currentText();
            if (m_choose.isEmpty()) {
                d.Cancel->click();
                return 2;
            }
            const int index = d.PrinterCB->findText(m_choose);
            d.PrinterCB->setCurrentIndex(index);
            emit d.PrinterCB->activated(index);
            d.OK->click();
            return d.Apply();
        });
    }
    void TearDown() override
    {
        report::SetPrintDialogRunner({});
        report::SetDMPExportDialog({});
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        BillDocumentsFixture::TearDown();
    }

    // Prints the fixture bill on the page or the dot-matrix layout, its
    // dialog answered with Choose (empty: Cancel); the printer the dialog
    // offered.
    QString print(bool dotMatrix, const QString &choose)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        m_choose = choose;
        m_offered.clear();
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            r.EngineOptions()->SetNewSilentMode(report::simReThrow);
            r.PrintOptions()->SetShowDialog(true);
            if (report::TrpDotMatrixExport *filter = report::CurrentDotMatrixExport()) {
                filter->SetShowProgress(false);
                filter->SetSaveToFile(false);
            }
            EXPECT_EQ(r.PreparedPages()->Print(), !choose.isEmpty()) << r.ErrorList().text().toStdString();
        });
        return m_offered;
    }

    QString m_choose, m_offered;
};

TEST_F(LayoutPrinters, EachLayoutsDialogOffersThePrinterThatLayoutLastUsed)
{
    addFixtureBill(3);
    constexpr bool kPage = false, kDotMatrix = true;
    EXPECT_EQ(print(kPage, QStringLiteral("Capture")), "Laser") << "the page bill was never printed: the default";
    ASSERT_EQ(s_server->capturedJobs(1).size(), 1);
    EXPECT_EQ(print(kDotMatrix, QStringLiteral("Raw")), "Laser") << "not the page bill's printer";
    EXPECT_FALSE(s_server->waitForOutput(QStringLiteral("Raw")).isEmpty()) << "no raw job";
    EXPECT_EQ(print(kPage, QString()), "Capture") << "the page bill offered the dot-matrix bill's queue";
    EXPECT_EQ(print(kDotMatrix, QString()), "Raw");
    EXPECT_EQ(print(kPage, QString()), "Capture") << "a cancelled dialog leaves the layout's printer";
}

} // namespace
} // namespace bralvo::test
