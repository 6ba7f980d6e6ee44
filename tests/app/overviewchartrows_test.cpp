// The overview window's charts at a real firm's size and in colour: the
// customer chart of 300 customers and the item chart of 1,000 items drawn,
// scrolled to their last bar and legend entry and printed whole; the bar
// charts of 300 customers and 5,000 items printed in type that reads, over
// as many sheets as they need; the colours of slices and bars on paper,
// off white and apart from the one beside; one layout a drawing; and the
// chart on screen left as it was while its print is prepared and drawn.
// Charts print on a print server of the suite's own.
#include "app/charts/barplacement.h"
#include "app/charts/chartlayout.h"
#include "app/charts/chartlegend.h"
#include "app/charts/chartpalette.h"
#include "app/charts/chartpane.h"
#include "app/charts/overviewchartview.h"
#include "app/charts/tftabulky.h"
#include "tests/app/chartpages.h"
#include "tests/app/recordsfixture.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/support/screenshotfolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QPushButton>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace bralvo;
using namespace bralvo::test::charts;
using app::TfTabulky;

namespace {

struct Rows {
    int tab;  // customers 1, items 3
    QStringList captions;
};

class ChartRows : public test::RecordsFixture {
protected:
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        report::rpForgetPrinters();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        report::rpForgetPrinters();  // read from this suite's server
        RecordsFixture::SetUp();
        m_savedDialog = app::chartPrintDialog();
        sql("DELETE FROM uhrady");
        sql("DELETE FROM faktury");
    }
    void TearDown() override
    {
        app::chartPrintDialog() = m_savedDialog;
        forgetPrintFiles();
        RecordsFixture::TearDown();
    }
    static void bill(int id, int customer, double total)
    {
        sql(QString("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, "
                    "id_uzivatel, suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, hlavna_mena) "
                    "VALUES (%1, 'R%1', '%1', 1, '2026-03-02', '2026-03-16', %2, 1, %3, %3, 1, 0, 1, '€', '€')")
                .arg(id).arg(customer).arg(total, 0, 'f', 2));
    }
    // Count customers of one bill each; the captions in the chart's order.
    static Rows customers(int count)
    {
        Rows rows{1, {}};
        sql("BEGIN");
        sql("DELETE FROM faktury");
        sql("DELETE FROM odberatelia");
        for (int i = 1; i <= count; ++i) {
            const QString name = QString("Odberateľ %1 s.r.o.").arg(i, 4, 10, QChar('0'));
            const double total = 1000 + 1234.56 * i;
            sql(QString("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (%1, '%2', '%1', 1)").arg(1000 + i).arg(name));
            bill(5000 + i, 1000 + i, total);
            rows.captions << name + " = " + money(total) + " €";
        }
        sql("COMMIT");
        return rows;
    }
    // One bill of Count lines, an item each.
    static Rows items(int count)
    {
        Rows rows{3, {}};
        sql("BEGIN");
        sql("DELETE FROM faktury");  // a bill without lines would be a row of its own
        sql("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (900, 'Veľkoodberateľ a.s.', '900', 1)");
        bill(9000, 900, 1);
        for (int i = 1; i <= count; ++i) {
            const QString name = QString("Položka %1").arg(i, 4, 10, QChar('0'));
            const double price = 10 + 0.25 * i;
            sql(QString("INSERT INTO polozky (ID, kod, dph, nazov) VALUES (%1, 'K%1', 0, '%2')").arg(20000 + i).arg(name));
            sql(QString("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                        "VALUES (9000, %1, %2, 1, 0, 0)").arg(20000 + i).arg(price, 0, 'f', 2));
            rows.captions << name + " = " + money(price) + " €";
        }
        sql("COMMIT");
        return rows;
    }
    // The chart window in the main window at the size given, drawn with
    // the window's own button.
    TfTabulky &draw(QSize screen, int tab, bool pie)
    {
        m_main->showNormal();
        m_main->resize(screen);
        TfTabulky *w = TfTabulky::OpenInMdi(*m_main, true);
        for (const char *name : {"chbCeleObdobieo", "chbCeleObdobiep"})
            child<QAbstractButton>(*w, name).setChecked(true);
        w->pgTriedenie->setCurrentIndex(tab);
        w->cbGrafyPodla->setCurrentIndex(0);  // the sum
        (pie ? w->sbGrafyPie : w->sbGrafyBar)->click();
        w->bitGraf->click();
        QTest::qWait(50);
        return *w;
    }
    // Prints the chart with F11 into a PDF of the folder.
    QString print(TfTabulky &w, const QTemporaryDir &dir, const QString &name)
    {
        const QString pdf = dir.filePath(name + ".pdf");
        app::chartPrintDialog() = printsTo(pdf);
        QTest::keyClick(&w, Qt::Key_F11);
        return pdf;
    }
    app::ChartPrintDialog m_savedDialog;
    static inline test::CupsTestServer *s_server = nullptr;
};

// Whether the rectangle of the widget lies in its scroll area's view, and
// something is drawn there.
void expectShownAndInked(QScrollArea &area, QWidget &content, const QRectF &place)
{
    const QRect inView = QRectF(content.mapTo(area.viewport(), place.topLeft().toPoint()), place.size()).toAlignedRect();
    EXPECT_TRUE(area.viewport()->rect().contains(inView)) << inView.x() << "," << inView.y();
    EXPECT_TRUE(inked(area.viewport()->grab().toImage(), inView));
}

// Scrolls the area to its far end as a user drags its bars there.
void scrollToEnd(QScrollArea &area)
{
    area.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QTest::qWait(20);
}

TEST_F(ChartRows, ManyRowsDrawScrollToTheirEndAndPrintWhole)
{
    const struct {
        const char *name;
        Rows (*rows)(int);
        int count;
    } cases[] = {{"customers", customers, 300}, {"items", items, 1000}};
    const test::ScreenshotFolder shots;
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const Rows rows = c.rows(c.count);
        const std::pair<QSize, bool> views[] = {{QSize(1280, 1024), false}, {QSize(1280, 1024), true},
                                                {QSize(1024, 768), false}, {QSize(1024, 768), true}};
        for (const auto &[screen, pie] : views) {
            SCOPED_TRACE(QString("%1 %2 at %3x%4").arg(c.name, pie ? "pie" : "bars").arg(screen.width()).arg(screen.height())
                             .toStdString());
            TfTabulky &w = draw(screen, rows.tab, pie);
            app::ChartLegend &legend = w.chartPane().legend();
            ASSERT_EQ(legend.count(), rows.captions.size());
            for (int i = 0; i < rows.captions.size(); ++i)
                ASSERT_EQ(legend.caption(i), rows.captions[i]);
            EXPECT_EQ(w.Chart1->axesShown(), !pie);
            scrollToEnd(w.chartPane().legendArea());
            expectShownAndInked(w.chartPane().legendArea(), legend, legend.textRect(rows.captions.size() - 1));
            if (!pie) {
                scrollToEnd(w.chartPane().chartArea());
                const int last = rows.captions.size() - 1;
                EXPECT_EQ(w.Chart1->chartLayout()->label(last), rows.captions.last().section(" = ", 0, 0));
                expectShownAndInked(w.chartPane().chartArea(), *w.Chart1, w.Chart1->placement().labelRect(last));
            }
            if (shots.wanted())
                shots.save(*m_main, QString("chart-%1-%2-%3-%4x%5-end.png").arg(c.count).arg(c.name, pie ? "pie" : "bars")
                                        .arg(screen.width()).arg(screen.height()), 100);
            if (screen.width() == 1280) {  // the sheet is the same from either size
                const QString pdf = print(w, dir, QString("%1-%2").arg(c.name, pie ? "pie" : "bars"));
                expectPrintedWhole(pdf, rows.captions, {});
            }
            w.btnBack->click();
            QApplication::processEvents();
        }
    }
}

// The firm of 5,000 customers: the chart draws, scrolls to its end, draws
// again for a shorter period and prints its last caption whole.
TEST_F(ChartRows, FiveThousandCustomersDrawRedrawForAPeriodAndPrint)
{
    const Rows all = customers(5000);
    sql("UPDATE faktury SET datum_vystavenia = '2026-04-02' WHERE id_odberatel % 2 = 1");  // the odd ones in April
    QTemporaryDir dir;
    TfTabulky &w = draw(QSize(1280, 1024), all.tab, false);
    ASSERT_EQ(w.chartPane().legend().count(), 5000);
    scrollToEnd(w.chartPane().chartArea());
    const QRectF last = w.Chart1->placement().labelRect(4999);
    expectShownAndInked(w.chartPane().chartArea(), *w.Chart1, last);

    QTest::mouseClick(&child<QAbstractButton>(w, "chbCeleObdobieo"), Qt::LeftButton);
    child<QDateEdit>(w, "eDatumODo").setDate(QDate(2026, 3, 1));
    child<QDateEdit>(w, "eDatumDOo").setDate(QDate(2026, 3, 31));
    w.sbGrafyPie->click();
    w.bitGraf->click();
    QStringList march;
    for (int i = 1; i < all.captions.size(); i += 2)
        march << all.captions[i];
    const app::ChartLegend &legend = w.chartPane().legend();
    ASSERT_EQ(legend.count(), march.size());
    EXPECT_EQ(legend.caption(legend.count() - 1), march.last());
    const QList<PdfPage> pages = pdfPages(print(w, dir, "march"));
    EXPECT_GE(findText(pages, march.last(), false).first, 0) << march.last().toStdString();
    EXPECT_GE(findText(pages, march.first(), false).first, 0) << march.first().toStdString();
}

// The swatch in front of a printed caption: the colour in the middle of
// the first run of coloured pixels left of its first word; white when
// there is none.
QColor swatchBefore(const QImage &page, const QRectF &word)
{
    const int y = int(word.center().y() * 2);
    const auto coloured = [&](int x) { return x >= 0 && QColor(page.pixel(x, y)).lightness() < 250; };
    int right = int(word.left() * 2) - 2;
    const int farthest = right - 50;
    while (right > farthest && !coloured(right))
        --right;
    if (right <= farthest)
        return Qt::white;
    int left = right;
    while (coloured(left - 1))
        --left;
    return QColor(page.pixel((left + right) / 2, y));
}

// Pixels of the area within a small distance of the colour.
int pixelsOf(const QImage &page, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += app::ColourDistance(QColor(page.pixel(x, y)), colour) < 12;
    return n;
}

TEST_F(ChartRows, PrintedSlicesAndBarsStandApartFromWhiteAndFromTheirNeighbours)
{
    const Rows rows = customers(40);
    QTemporaryDir dir;
    for (const bool pie : {true, false}) {
        SCOPED_TRACE(pie ? "pie" : "bars");
        TfTabulky &w = draw(QSize(1024, 768), rows.tab, pie);
        const QList<PdfPage> pages = pdfPages(print(w, dir, pie ? "pie" : "bars"));
        ASSERT_FALSE(pages.isEmpty());
        std::vector<QColor> swatches;
        double legendTop = pages[0].size.height();
        for (const QString &caption : rows.captions) {
            const auto [page, boxes] = findText(pages, caption, false);
            ASSERT_GE(page, 0) << caption.toStdString();
            swatches.push_back(swatchBefore(pages[page].image, boxes.first()));
            if (page == 0)
                legendTop = std::min(legendTop, boxes.first().top());
        }
        const QRect chartArea(0, 0, pages[0].image.width(), int(legendTop * 2) - 4);
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            SCOPED_TRACE(rows.captions[int(i)].toStdString());
            const QColor &next = swatches[(i + 1) % swatches.size()];  // round the pie, the last beside the first
            EXPECT_GE(app::ColourDistance(swatches[i], Qt::white), 80) << swatches[i].name().toStdString();
            EXPECT_GE(app::ColourDistance(swatches[i], next), 60)
                << swatches[i].name().toStdString() << " beside " << next.name().toStdString();
            // The slice or bar of the caption is drawn in its colour.
            EXPECT_GT(pixelsOf(pages[0].image, chartArea, swatches[i]), 20) << swatches[i].name().toStdString();
        }
        w.btnBack->click();
        QApplication::processEvents();
    }
}

// The print's sheets of a firm's bar charts: 300 customers and 5,000
// items over as many sheets as they need, 40 customers on one. Every
// word of every sheet stands at least 6 pt high, every bar label upright
// and every legend caption whole, and each sheet with bars has the value
// axis with all its marks at the same height as the first: one scale.
TEST_F(ChartRows, BarChartsOfAFirmPrintInTypeThatReads)
{
    const struct {
        const char *name;
        Rows (*rows)(int);
        int count;
    } cases[] = {{"customers", customers, 300}, {"items", items, 5000}, {"few-customers", customers, 40}};
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Rows rows = c.rows(c.count);
        TfTabulky &w = draw(QSize(1280, 1024), rows.tab, false);
        QStringList marks, labels;
        for (const app::ChartLayout::Mark &mark : w.Chart1->chartLayout()->marks())
            marks << mark.text;
        for (const QString &caption : rows.captions)
            labels << caption.section(" = ", 0, 0);
        const QString pdf = print(w, dir, c.name);
        if (!qEnvironmentVariableIsEmpty("BRALVO_KEEP_CHART_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("BRALVO_KEEP_CHART_PDF") + "/" + QFileInfo(pdf).fileName());
        const QList<PdfPage> pages = pdfPages(pdf, c.count <= 300);
        expectEveryWordAtLeast(pages, 6);
        expectPrintedWhole(pages, rows.captions, labels);
        if (c.count == 40)
            EXPECT_EQ(pages.size(), 1);
        else
            EXPECT_GT(pages.size(), 2);
        // The sheets with bars, each with the value axis of the first.
        const PrintedWords printed(pages);
        QList<int> barSheets;
        for (const QString &label : labels) {
            const int page = printed.find(label, true).first;
            if (!barSheets.contains(page))
                barSheets << page;
        }
        EXPECT_EQ(barSheets.size() > 1, c.count > 40) << barSheets.size() << " sheets with bars";
        QList<double> axis;
        for (int page : barSheets) {
            SCOPED_TRACE(QString("sheet %1").arg(page + 1).toStdString());
            QList<double> heights;
            for (const QString &mark : marks) {
                const auto [on, boxes] = printed.find(mark, false, page);
                ASSERT_EQ(on, page) << "no mark " << mark.toStdString();
                heights << boxes.first().center().y();
            }
            if (axis.isEmpty())
                axis = heights;
            for (int i = 0; i < heights.size(); ++i)
                EXPECT_NEAR(heights[i], axis[i], 0.5) << marks[i].toStdString();
        }
        w.btnBack->click();
        QApplication::processEvents();
    }
}

// One drawing is laid out once, however many rows it has (a count, not a
// time): neither painting, scrolling nor resizing measures it again.
TEST_F(ChartRows, OneDrawingIsLaidOutOnce)
{
    for (const int count : {40, 300}) {
        customers(count);
        for (const bool pie : {false, true}) {
            SCOPED_TRACE(QString("%1 customers, %2").arg(count).arg(pie ? "pie" : "bars").toStdString());
            const int before = app::ChartLayout::made();
            TfTabulky &w = draw(QSize(1280, 1024), 1, pie);
            scrollToEnd(w.chartPane().chartArea());
            scrollToEnd(w.chartPane().legendArea());
            m_main->resize(1024, 768);
            QTest::qWait(50);
            EXPECT_EQ(app::ChartLayout::made() - before, 1);
            w.bitGraf->click();
            QTest::qWait(20);
            EXPECT_EQ(app::ChartLayout::made() - before, 2);
            w.btnBack->click();
            QApplication::processEvents();
        }
    }
}

// What reaches the widgets of the chart on screen while armed: a change
// of size, place, type or content, or a painting.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QWidget &top)
    {
        top.installEventFilter(this);
        for (QWidget *child : top.findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool armed = false;
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        static const QSet<int> touching{QEvent::Resize, QEvent::Move, QEvent::Paint, QEvent::Show,
                                        QEvent::Hide, QEvent::FontChange, QEvent::LayoutRequest,
                                        QEvent::UpdateRequest, QEvent::StyleChange, QEvent::Polish};
        if (armed && touching.contains(int(event->type())))
            seen << QString("%1 %2").arg(watched->objectName(), watched->metaObject()->className())
                        + QString(" event %1").arg(int(event->type()));
        return false;
    }
};

// A real dialog runs an event loop of its own inside the window's: the
// print is started from within a running loop and the chart is looked at
// while the dialog's loop runs; then, while the sheets are drawn and
// sent, nothing reaches the chart on screen, which stays the drawing it
// was.
TEST_F(ChartRows, PreparingThePrintLeavesTheChartOnScreenAsItWas)
{
    customers(40);
    for (const bool pie : {false, true}) {
        SCOPED_TRACE(pie ? "pie" : "bars");
        TfTabulky &w = draw(QSize(1024, 768), 1, pie);
        QTest::qWait(50);
        const QImage before = w.Chart1->grab().toImage();
        QImage during;
        QTemporaryDir dir;
        ScreenWatch watch(w.chartPane());
        std::shared_ptr<const app::ChartLayout> shown;
        const app::ChartPrintDialog toFile = printsTo(dir.filePath("chart.pdf"));
        app::chartPrintDialog() = [&](report::TrpReport &report, QWidget *parent) {
            QEventLoop dialog;
            QTimer::singleShot(100, &dialog, &QEventLoop::quit);
            dialog.exec();
            during = w.Chart1->grab().toImage();
            shown = w.Chart1->sharedLayout();
            const std::optional<int> duplex = toFile(report, parent);
            watch.armed = true;  // the sheets are drawn from here on
            return duplex;
        };
        QEventLoop window;
        QTimer::singleShot(0, &window, [&] {
            QTest::keyClick(&w, Qt::Key_F11);
            watch.armed = false;
            window.quit();
        });
        window.exec();
        EXPECT_TRUE(watch.seen.isEmpty()) << "while the sheets were drawn: " << watch.seen.join(", ").toStdString();
        EXPECT_EQ(w.Chart1->sharedLayout(), shown) << "laid out again";
        QTest::qWait(50);
        EXPECT_TRUE(during == before) << "while the dialog is open";
        EXPECT_TRUE(w.Chart1->grab().toImage() == before) << "after printing";
        EXPECT_GT(QFileInfo(dir.filePath("chart.pdf")).size(), 0);
        w.btnBack->click();
        QApplication::processEvents();
    }
}

} // namespace
