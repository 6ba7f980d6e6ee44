// The printed bill exported to PDF and read back with poppler's word
// boxes: on the dot-matrix page every character stands in its cell and
// no word lies on a frame line, the frames inside the paper; on the page
// bill a large unit price and line total keep their currency on their
// line, and a line total's currency stays clear of the frame.
#include "app/printing/billprintvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/globals.h"
#include "services/printlanguages.h"
#include "tests/report/export/pdftools.h"
#include "tests/support/programfolders.h"
#include "tests/app/printingsetup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLineF>
#include <QMap>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace bralvo;
using report::testing::runTool;

namespace {

constexpr double kPointsPerPixel = 0.75;

struct Word {
    QString text;
    QRectF box;  // points, from the page's top-left corner
};

QList<Word> wordsOfFirstPage(const QString &pdf)
{
    const auto run = runTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = word.globalMatch(run.output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words << Word{m.captured(5), QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)};
    }
    return words;
}

// The texts of the first page by line: words of the same height joined
// left to right by one blank.
QStringList linesOfFirstPage(const QString &pdf)
{
    QMap<long, QMap<double, QString>> rows;
    for (const Word &w : wordsOfFirstPage(pdf))
        rows[std::lround(w.box.top())].insert(w.box.left(), w.text);
    QStringList lines;
    for (const auto &row : rows)
        lines << QStringList(row.values()).join(QLatin1Char(' '));
    return lines;
}

// The straight lines the first page strokes (its frames), in points from
// the page's top-left corner.
QList<QLineF> strokes(const QString &pdf, double pageHeight)
{
    QList<QLineF> lines;
    for (const report::testing::PdfStroke &s : report::testing::firstPageStrokes(pdf, pageHeight))
        lines << s.line;
    return lines;
}

// A word lies on a stroke that passes through its box or runs along it
// closer than a quarter of a cell: a frame runs between the cells, half
// a cell from the nearest character.
bool crosses(const QRectF &box, const QLineF &line)
{
    const double clearX = report::DMPCellWidth * kPointsPerPixel / 4, clearY = 1;
    const QRectF zone = box.adjusted(-clearX, -clearY, clearX, clearY);
    if (line.x1() == line.x2())
        return line.x1() > zone.left() && line.x1() < zone.right() &&
               std::max(line.y1(), line.y2()) > box.top() && std::min(line.y1(), line.y2()) < box.bottom();
    if (line.y1() == line.y2())
        return line.y1() > zone.top() && line.y1() < zone.bottom() &&
               std::max(line.x1(), line.x2()) > box.left() && std::min(line.x1(), line.x2()) < box.right();
    return false;
}

class PrintedBillPdf : public ::testing::Test {
protected:
    void TearDown() override { services::LoadPrintTexts(QString()); }
    void SetUp() override
    {
        test::InstallPrintingWithShippedLanguages();
        services::LoadPrintTexts(QString::fromUtf8("SK - Slovenčina"));
        m_bill.language = QString::fromUtf8("SK - Slovenčina");
        m_bill.row = {{"firma_nazov", QString::fromUtf8("Stolárstvo Šimon s.r.o.")},
                      {"firma_ulica", QString::fromUtf8("Dlhá 7")},
                      {"odberatel_nazov", QString::fromUtf8("Pekáreň Ďurčo s.r.o.")},
                      {"cislo", "FA2500123"}, {"vs", "2500123"}, {"forma_uhrady", "prevodom"},
                      {"datum_vystavenia", "2025-03-05"}, {"iban", "SK31 1100 0000 0026 1234 5678"},
                      {"poznamka", QString::fromUtf8("Tovar zostáva majetkom dodávateľa do zaplatenia.")}};
        m_bill.suma1Left = QString::fromUtf8("základ pre 19%\rDPH 19%");
        m_bill.suma2Right = QString::fromUtf8("13 495 678,90 €\r2 564 178,99 €");
        m_bill.sumaCelkom = m_bill.sumaKUhrade = QString::fromUtf8("16 059 857,89 €");
    }

    // The layout prepared with the bill's lines and exported to a PDF.
    QString exportedPdf(const QString &layout, int lines)
    {
        report::TrpUserDataSet rows(nullptr);
        rows.SetUserName(QStringLiteral("rpUDSpolozky"));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(lines);
        report::TrpReport r;
        app::LoadReportLayout(r, layout, &rows);
        r.OnGetValue = [&](const QString &name, platform::Variant &value) {
            app::BillPrintValue(m_bill, rows.RecNo(), name, value);
        };
        EXPECT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
        if (auto *page = dynamic_cast<report::TrpReportPage *>(r.FindObject(QStringLiteral("Page1")))) {
            m_paper = QSizeF(page->PaperWidth(), page->PaperHeight()) * report::kPixelsPerMm * kPointsPerPixel;
            m_leftMargin = page->LeftMargin() * report::kPixelsPerMm * kPointsPerPixel;
        }
        report::TrpPDFExport filter;
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        filter.SetOpenAfterExport(false);
        const QString pdf = QDir(m_dir.path()).filePath(QFileInfo(layout).baseName() + QStringLiteral(".pdf"));
        filter.SetFileName(pdf);
        EXPECT_TRUE(r.PreparedPages()->Export(&filter)) << r.ErrorList().text().toStdString();
        const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // The preview's raster of the page beside the PDF's.
            const double scale = 100 / 96.0;
            const QPoint size = r.PreparedPages()->GetPageSize(0);
            QImage preview(int(size.x() * scale), int(size.y() * scale), QImage::Format_RGB32);
            preview.fill(Qt::white);
            QPainter painter(&preview);
            r.PreparedPages()->DrawPage(0, painter, scale, scale, 0, 0);
            painter.end();
            preview.save(QDir(folder).filePath(QFileInfo(layout).baseName() + QStringLiteral("-preview.png")));
        }
        if (!folder.isEmpty())
            runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf,
                                                 QDir(folder).filePath(QFileInfo(layout).baseName())});
        return pdf;
    }

    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
    app::BillPrintData m_bill;
    QSizeF m_paper;
    double m_leftMargin = 0;
};

TEST_F(PrintedBillPdf, DotMatrixPageKeepsEveryCharacterInItsCellAndOffTheFrames)
{
    m_bill.lineCell = [](int column, int row) {
        const char *const cells[] = {"S1", "Stôl jedálenský", "3,00 ks", "0%", "123 456,78 €", nullptr,
                                     "1 500 000,00 €"};
        if (column == 5)
            return QString::fromUtf8(row % 2 == 1 ? "19,5%" : "100%");
        return QString::fromUtf8(cells[column]);
    };
    const QString pdf = exportedPdf(QStringLiteral("faktura_ihlickova.rpx"), 3);
    const QList<Word> words = wordsOfFirstPage(pdf);
    ASSERT_GT(words.size(), 40);
    const QList<QLineF> frames = strokes(pdf, m_paper.height());
    ASSERT_GT(frames.size(), 10);
    const QRectF paper(QPointF(0, 0), m_paper);
    for (const QLineF &line : frames) {
        EXPECT_TRUE(paper.contains(line.p1()) && paper.contains(line.p2()))
            << "frame line outside the paper: " << line.x1() << "," << line.y1() << " " << line.x2() << ","
            << line.y2();
    }
    // A cell is a tenth of an inch; the grid starts at the left margin.
    const double cell = report::DMPCellWidth * kPointsPerPixel;
    for (const Word &w : words) {
        const double column = (w.box.left() - m_leftMargin) / cell;
        EXPECT_NEAR(column, std::round(column), 0.1) << w.text.toStdString() << " starts between two cells";
        for (const QLineF &line : frames)
            EXPECT_FALSE(crosses(w.box, line))
                << w.text.toStdString() << " at " << w.box.left() << "," << w.box.top() << " lies on the line "
                << line.x1() << "," << line.y1() << " " << line.x2() << "," << line.y2();
    }
    const QString text = linesOfFirstPage(pdf).join(QLatin1Char('\n'));
    // The currency as the printer gets it, under its amount.
    for (const char *expected : {"Stôl jedálenský", "123 456,78", "EUR", "1 500 000,00", "19,5%", "FA2500123"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(PrintedBillPdf, PageBillKeepsLargeAmountsOnOneLineWithTheirCurrency)
{
    m_bill.lineCell = [](int column, int row) {
        const char *const first[] = {"B1", "Murovanie nosných stien", "2,00 ks", "0%", "1 150 000,00 €", "19%",
                                     "2 300 000,00 €"};
        const char *const second[] = {"B2", "Hrubá stavba", "10,00 ks", "0%", "1 234 567,89 €", "19%",
                                      "12 345 678,90 €"};
        // A unit price of four decimals, as a line that checks by hand may need.
        const char *const third[] = {"B3", "Obklad", "125,50 m2", "0%", "999 999,9999 €", "20%", "1 926,17 €"};
        return QString::fromUtf8(row == 1 ? first[column] : row == 2 ? second[column] : third[column]);
    };
    const QStringList lines = linesOfFirstPage(exportedPdf(QStringLiteral("faktura.rpx"), 3));
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char *amount : {"1 150 000,00 €", "2 300 000,00 €", "1 234 567,89 €", "12 345 678,90 €",
                               "999 999,9999 €"}) {
        const bool whole = std::any_of(lines.begin(), lines.end(), [amount](const QString &line) {
            return line.contains(QString::fromUtf8(amount));
        });
        EXPECT_TRUE(whole) << amount << " is not on one line:\n" << all.toStdString();
    }
}

// The line totals stand right-aligned against the page's right frame:
// their currency keeps a visible gap to it, up to the largest total the
// column holds on one line.
TEST_F(PrintedBillPdf, PageBillLineTotalsKeepAGapToTheFrame)
{
    const char *const totals[] = {"99 999 999,99 €", "2 300 000,00 €", "1,00 €"};
    m_bill.lineCell = [&totals](int column, int row) {
        const char *const cells[] = {"B1", "Hrubá stavba", "10,00 ks", "0%", "9 999 999,99 €", "19,5%", nullptr};
        return QString::fromUtf8(column == 6 ? totals[row - 1] : cells[column]);
    };
    const QString pdf = exportedPdf(QStringLiteral("faktura.rpx"), 3);
    const QList<Word> words = wordsOfFirstPage(pdf);
    const QList<QLineF> frames = strokes(pdf, m_paper.height());
    // A millimetre, in points.
    const double gap = report::kPixelsPerMm * kPointsPerPixel;
    QMap<long, QList<Word>> rows;
    for (const Word &w : words)
        rows[std::lround(w.box.top())] << w;
    for (const char *total : totals) {
        SCOPED_TRACE(total);
        const QString wanted = QString::fromUtf8(total);
        const QList<Word> *row = nullptr;
        for (const QList<Word> &r : rows) {
            QStringList texts;
            for (const Word &w : r)
                texts << w.text;
            if (texts.join(QLatin1Char(' ')).contains(wanted))
                row = &r;
        }
        ASSERT_NE(row, nullptr) << "no line holds the total";
        const Word last = *std::max_element(row->begin(), row->end(), [](const Word &a, const Word &b) {
            return a.box.right() < b.box.right();
        });
        ASSERT_EQ(last.text, QString::fromUtf8("€"));
        // The nearest vertical frame line beside the word, to its right or
        // through it.
        double nearest = m_paper.width();
        for (const QLineF &line : frames)
            if (line.x1() == line.x2() && std::max(line.y1(), line.y2()) > last.box.top() &&
                std::min(line.y1(), line.y2()) < last.box.bottom() && line.x1() > last.box.left())
                nearest = std::min(nearest, line.x1());
        ASSERT_LT(nearest, m_paper.width()) << "no frame line beside the total";
        EXPECT_GE(nearest - last.box.right(), gap)
            << "the currency ends at " << last.box.right() << " pt, the frame runs at " << nearest << " pt";
    }
}

} // namespace
