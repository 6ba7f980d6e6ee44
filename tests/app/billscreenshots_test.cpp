// Screenshots of the bill list and of the editor with a filled bill,
// taken only when BRALVO_SCREENSHOT_DIR names a folder (run under
// xvfb-run for real rendering).
#include "tests/app/billsfixture.h"

#include "platform/messageboxseam.h"
#include "tests/app/wholecontrols.h"
#include "tests/support/screenshotfolder.h"

#include <QTest>

namespace bralvo::test {
namespace {

// The skip comes before BillsFixture::SetUp, so a run without a screenshot folder never starts the
// program.
class BillScreenshots : public BillsFixture {
protected:
    void SetUp() override
    {
        if (!m_shots.wanted())
            GTEST_SKIP() << "BRALVO_SCREENSHOT_DIR not set";
        BillsFixture::SetUp();
    }
    void save(QWidget &window, const QString &name) { m_shots.save(window, name); }
    test::ScreenshotFolder m_shots;
};

TEST_F(BillScreenshots, BillListAndFilledBill)
{
    // The numbers are BR, the year's last two digits and a sequence, e.g. "BR0900001" for the year
    // 2009; the bills differ in amount due, paid flag and a negative due.
    addBill("BR" + m_year.right(2) + "00001", 1, 1190, 1190);
    addBill("BR" + m_year.right(2) + "00002", 1, 238, 0, 1);
    addBill("BR" + m_year.right(2) + "00003", 1, 59.5, -10.5);
    m_main->showMaximized();
    app::TfZoznamFaktur &list = openList();
    save(*m_main, "bill-list.png");
    // The watch is set before the click at the end because the editor opens modally and the click
    // does not return until the editor closes; the nested watches follow the same order.
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText("O'Neil s.r.o. - 12345678"));
        bill.cbOdberatelClick();
        onModal("fVyber", [&](QWidget &) {
            picker().cbPolozka->setCurrentIndex(0);
            picker().cbPolozkaClick();
            picker().ePocet->setText("4");
            picker().bitAddItemClick();
        });
        bill.bitAddItemClick();
        onModal("fSimplePolozka", [&](QWidget &) {
            simpleLine().eNazov->setText(QString::fromUtf8("Montáž"));
            simpleLine().eMJ->setText("hod");
            simpleLine().ePocet->setText("3");
            simpleLine().eCena->setText("25");
            simpleLine().bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
        save(bill, "bill-editor.png");
        // As a 768-line screen leaves it below a title bar.
        bill.resize(1024, 768 - kTitleBarHeight);
        save(bill, "bill-editor-1024x738.png");
        // No control may be cut off at a 1024×768 screen.
        EXPECT_EQ(cutControls(bill, QSize(1024, 768)), QStringList());
        bill.resize(1024, 768);
        // The Yes answer is queued before reject, so a box shown while closing the filled bill is
        // answered without a user.
        m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    });
    list.bitPridatFakturuClick();
}

} // namespace
} // namespace bralvo::test
