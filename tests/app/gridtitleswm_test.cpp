// The title row of every long grid stays in place while its rows scroll,
// under a real window manager (tests/app/CMakeLists.txt runs it at
// 1024x768 under openbox, IceWM and fluxbox): the bill list of 300 bills
// as it opens on the last bill, the bill's lines, the payments and the
// overview table, each stepped by keys sent through the X server. What
// is checked is what the server shows above the rows, and that the
// current row lies whole inside them.
#include "tests/app/windowmanagerfixture.h"

#include "app/charts/tftabulky.h"
#include "app/bills/tfuhrady.h"

#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>

namespace bralvo::test {
namespace {

constexpr int kBills = 300;

class GridTitlesOnScreen : public WindowManagerFixture {
protected:
    // 300 bills of this year, one customer, unpaid.
    void addBills()
    {
        sql(QString("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %2) "
                    "INSERT INTO faktury (cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, id_odberatel, "
                    "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                    "domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, kurz_cudzia, zaokruhlovanie, "
                    "suma_celkom, suma_kuhrade, suma1_left, suma2_right, interna_poznamka, typ, uhradena, existuje) "
                    "SELECT 'F' || printf('%05d', n), 'F' || printf('%05d', n), '%1-03-10', '%1-03-24', 1, 50, 0, "
                    "0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, 100 + n, 100 + n, '', '', '', 1, 0, 1 FROM k")
                .arg(m_year)
                .arg(kBills));
    }

    // What the server shows above the grid's rows, inside its frame, with
    // the columns scrolled back to the first: the titles follow their
    // columns sideways (End goes to the last column) and stay put only
    // while the rows scroll.
    static QImage titleStrip(platform::StringGrid &grid)
    {
        grid.horizontalScrollBar()->setValue(0);
        QTest::qWait(100);
        const QRect rows = grid.viewport()->geometry();
        const QPoint corner = onScreen(grid) + QPoint(rows.left(), grid.frameWidth());
        const int height = rows.top() - grid.frameWidth();
        if (height <= 0)
            return {};
        return QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), rows.width(), height).toImage();
    }

    // Presses each key through the X server with the grid focused and
    // compares the strip above the rows with the titles `titles` shows
    // (taken after Ctrl+Home, where the first row is the title row in any
    // drawing); the current row is whole in view after every key.
    void expectTitlesStay(platform::StringGrid &grid, const QString &shot)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 5000)) << "the grid has no keyboard";
        QTest::qWait(300);
        const QImage opened = titleStrip(grid);
        screenshot(shot + "-opened");
        m_input.chord(XK_Control_L, XK_Home);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.currentRow() == grid.fixedRows(); }, 5000));
        QTest::qWait(300);
        const QImage titles = titleStrip(grid);
        ASSERT_FALSE(titles.isNull()) << "no room above the rows";
        EXPECT_EQ(opened, titles) << "as opened, no titles stood above the rows";
        const struct {
            const char *name;
            std::function<void()> press;
        } steps[] = {
            {"page-down", [&] { m_input.key(XK_Next); }},
            {"page-down-again", [&] { m_input.key(XK_Next); }},
            {"ctrl-end", [&] { m_input.chord(XK_Control_L, XK_End); }},
            {"page-up", [&] { m_input.key(XK_Prior); }},
            {"end", [&] { m_input.key(XK_End); }},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.name);
            const int before = grid.currentRow();
            step.press();
            (void)QTest::qWaitFor([&] { return grid.currentRow() != before; }, 1000);
            QTest::qWait(300);
            screenshot(shot + QLatin1Char('-') + QLatin1String(step.name));
            EXPECT_EQ(titleStrip(grid), titles) << "the titles scrolled away";
            const QRect current = grid.visualRect(grid.currentIndex());
            EXPECT_TRUE(current.top() >= 0 && current.bottom() < grid.viewport()->height())
                << "row " << grid.currentRow() << " at " << current.top() << ".." << current.bottom() << " of "
                << grid.viewport()->height();
        }
    }
};

TEST_F(GridTitlesOnScreen, TheBillListOfThreeHundredBills)
{
    addBills();
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << mainTitleAndControls();
    ASSERT_TRUE(waitUntilActive(*m_main));
    ASSERT_EQ(list.sgFaktury->rowCount(), kBills + 2);
    EXPECT_EQ(list.sgFaktury->currentRow(), kBills) << "the list opens on its last bill";
    expectTitlesStay(*list.sgFaktury, "bill-list");
}

TEST_F(GridTitlesOnScreen, TheLinesOfALongBill)
{
    addFixtureBill(45);
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", false));
    onModal("fFaktura", [&](QWidget &window) {
        if (waitUntilActive(window)) {
            platform::StringGrid &grid = *bill.sgPolozky;
            EXPECT_EQ(grid.rowCount(), 45 + 2);
            clickOn(grid, QPoint(grid.width() / 2, grid.viewport()->geometry().top() + 5));
            expectTitlesStay(grid, "bill-lines");
        } else {
            ADD_FAILURE() << "the bill never became active";
        }
        bill.reject();
    });
    bill.ShowBill();
}

TEST_F(GridTitlesOnScreen, ThePaymentsOfABill)
{
    addFixtureBill(1);
    const QString id = fixtureBillId();
    for (int day = 1; day <= 40; ++day)
        sql(QString("INSERT INTO uhrady (id_faktura, datum, suma_domaca, bankovy_prevod, hotovost, kurz) "
                    "VALUES (%1, '2009-04-%2', 1, 1, 0, 1)")
                .arg(id)
                .arg(day % 28 + 1, 2, 10, QLatin1Char('0')));
    app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(payments, nullptr);
    onModal("fUhrady", [&](QWidget &window) {
        if (waitUntilActive(window)) {
            platform::StringGrid &grid = *payments->sgUhrady;
            EXPECT_EQ(grid.rowCount(), 40 + 2);
            clickOn(grid, QPoint(grid.width() / 2, grid.viewport()->geometry().top() + 5));
            expectTitlesStay(grid, "payments");
        } else {
            ADD_FAILURE() << "the payments window never became active";
        }
        payments->reject();
    });
    payments->OpenForBill(id, QString::fromLatin1(kNumber));
}

TEST_F(GridTitlesOnScreen, TheOverviewTable)
{
    addBills();
    app::TfTabulky overview(nullptr, false);
    for (const char *name : {"chbCeleObdobief", "chbCeleObdobieo", "chbCeleObdobiek", "chbCeleObdobiep"})
        child<QAbstractButton>(overview, name).setChecked(true);
    overview.show();
    ASSERT_TRUE(waitUntilActive(overview));
    clickOn(*overview.bitTabulka);
    platform::StringGrid &grid = *overview.sgTabulky;
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.isVisible() && grid.rowCount() > kBills; }, 5000));
    clickOn(grid, QPoint(grid.width() / 2, grid.viewport()->geometry().top() + 5));
    expectTitlesStay(grid, "overview");
}

} // namespace
} // namespace bralvo::test
