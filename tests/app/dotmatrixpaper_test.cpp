// The dot-matrix bill as its paper reads: printed from the editor to the
// raw queue of a private cupsd (command set "None", code page 852), its
// bytes read back row by row. Each code and each figure of a line stands
// whole on the line's row, its unit beside it or whole under its end,
// neighbouring figures two blanks or a unit apart; the order number and
// a customer's name of 97 characters print whole; and the preview, as
// it draws the prepared pages, shows the paper's rows.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printserversuite.h"

#include "app/shell/appstate.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpoptions.h"
#include "report/preview/trprecordingcanvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cmath>

namespace bralvo::test {
namespace {

// An association's name as trade registers hold it (97 characters).
const char *const kAssociation = "Združenie vlastníkov bytov a nebytových priestorov Ďumbierska–Ľubochnianska–Šťastná, "
                                 "spoločenstvo";
// Its order number field's most: 15 characters.
const char *const kOrder = "OBJ-2026/0815-A";

// A page as rows of text, one string per row.
using Rows = QStringList;

// The rows of each page of a job in code page 852 (no printer commands:
// the command set "None").
QList<Rows> pagesOf(const QByteArray &job)
{
    QList<Rows> pages;
    const QString text = QStringDecoder("IBM852")(job);
    for (const QString &page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        pages << page.split(QStringLiteral("\r\n"));
    for (Rows &rows : pages)
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
    return pages;
}

QString trimmedRight(QString row)
{
    while (row.endsWith(QLatin1Char(' ')))
        row.chop(1);
    return row;
}

// The rows the preview draws: every text run of each prepared page, drawn
// as the preview draws it, put in the cell its rectangle starts in.
QList<Rows> previewPages(report::TrpReport &r)
{
    QList<Rows> pages;
    report::TrpCustomPreviewPages &prepared = *r.PreparedPages();
    for (int i = 0; i < prepared.GetCount(); ++i) {
        const QPoint size = prepared.GetPageSize(i);
        report::TrpRecordingCanvas canvas(QSize(size.x(), size.y()));
        QPainter painter(&canvas);
        prepared.DrawPage(i, painter, 1, 1, 0, 0);
        painter.end();
        Rows rows;
        for (const report::TrpTextRun &run : canvas.Runs()) {
            const int column = int(std::lround(run.rect.left() / report::DMPCellWidth));
            const int row = int(std::floor(run.rect.center().y() / report::DMPCellHeight));
            while (rows.size() <= row)
                rows << QString();
            QString &line = rows[row];
            if (line.size() < column + run.text.size())
                line = line.leftJustified(column + int(run.text.size()), QLatin1Char(' '));
            line.replace(column, run.text.size(), run.text);
        }
        for (QString &row : rows)
            row = trimmedRight(row);
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        pages << rows;
    }
    return pages;
}

// The paper's rows without their frames: the cells where the same pages
// exported with pseudographic frames hold a frame character are blanked.
QList<Rows> withoutFrames(const QList<Rows> &paper, const QList<Rows> &framed)
{
    static const QString kFrames = QStringDecoder("IBM852")(report::TrpDotMatrixExport::GraphicFrameSet());
    QList<Rows> pages = paper;
    for (int p = 0; p < pages.size() && p < framed.size(); ++p)
        for (int r = 0; r < pages[p].size() && r < framed[p].size(); ++r) {
            QString &row = pages[p][r];
            for (int c = 0; c < row.size() && c < framed[p][r].size(); ++c)
                if (framed[p][r][c] != QLatin1Char(' ') && kFrames.contains(framed[p][r][c]))
                    row[c] = QLatin1Char(' ');
            row = trimmedRight(row);
        }
    return pages;
}

// One printed figure: its number (a percentage with its "%") and the
// unit or currency after it, as the printer gets them.
struct Figure {
    QString number, unit;
};

Figure figureOf(const QString &cell)
{
    static const QRegularExpression kNumber(QStringLiteral("^-?\\d{1,3}(?: \\d{3})*(?:,\\d+)?%?"));
    const QString printed = report::TrpDMPMemoView::PrintedText(cell).trimmed();
    const QString number = kNumber.match(printed).captured(0);
    return {number, printed.mid(number.size()).trimmed()};
}

// A line's code and figures as the value callback gave them.
struct PrintedLine {
    QString code;
    QList<Figure> figures;  // quantity, discount, unit price, rate, total
};

// Where on the paper a line's code or figure is not as a reader needs
// it; empty when every one is.
QStringList unreadableLines(const QList<PrintedLine> &lines, const Rows &rows)
{
    QStringList faults;
    for (const PrintedLine &line : lines) {
        const QRegularExpression code(QStringLiteral("(^| )%1( |$)").arg(QRegularExpression::escape(line.code)));
        int row = 0;
        while (row < rows.size() && !rows[row].contains(code))
            ++row;
        if (row == rows.size()) {
            faults << QStringLiteral("code \"%1\" is on no row whole").arg(line.code);
            continue;
        }
        const QString &text = rows[row];
        const QString below = row + 1 < rows.size() ? rows[row + 1] : QString();
        qsizetype previousEnd = -1;
        bool previousWithUnit = false;
        for (const Figure &f : line.figures) {
            // The number alone: no digit or digit group runs on into it
            // (a percentage ends in its "%").
            const bool percent = f.number.endsWith(QLatin1Char('%'));
            const QRegularExpression number(QStringLiteral("(?<![\\d,])(?<!\\d )%1%2")
                                                .arg(QRegularExpression::escape(f.number),
                                                     percent ? QString() : QStringLiteral("(?![\\d,])(?! \\d)")));
            const QRegularExpressionMatch m = number.match(text, previousEnd < 0 ? 0 : previousEnd);
            if (!m.hasMatch()) {
                faults << QStringLiteral("%1: \"%2\" is not whole on its row: \"%3\"").arg(line.code, f.number, text);
                break;
            }
            qsizetype end = m.capturedEnd();
            bool withUnit = percent;
            if (!f.unit.isEmpty()) {
                if (text.mid(end, f.unit.size() + 1) == QLatin1Char(' ') + f.unit) {
                    end += f.unit.size() + 1;
                    withUnit = true;
                } else if (below.mid(end - f.unit.size(), f.unit.size()) != f.unit) {
                    faults << QStringLiteral("%1: \"%2\" of \"%3\" is neither beside it nor under its end")
                                  .arg(line.code, f.unit, f.number);
                }
            }
            if (previousEnd >= 0) {
                const qsizetype gap = m.capturedStart() - previousEnd;
                if (gap < (previousWithUnit ? 1 : 2))
                    faults << QStringLiteral("%1: \"%2\" follows the figure before it %3 blank(s) apart: \"%4\"")
                                  .arg(line.code, f.number)
                                  .arg(gap)
                                  .arg(text);
            }
            previousEnd = end;
            previousWithUnit = withUnit;
        }
    }
    return faults;
}

// The rows from the one holding `first` on, read at its column up to the
// frame on the right, joined: a text printed in a box of several rows.
QString boxText(const Rows &rows, const QString &first, int count)
{
    for (int r = 0; r < rows.size(); ++r) {
        const qsizetype at = rows[r].indexOf(first);
        if (at < 0)
            continue;
        QStringList parts;
        for (int i = r; i < r + count && i < rows.size(); ++i)
            parts << rows[i].mid(at).section(QLatin1Char('|'), 0, 0);
        return parts.join(QLatin1Char(' ')).simplified();
    }
    return {};
}

class DotMatrixPaper : public PrintServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());
        BillDocumentsFixture::SetUp();
        m_homeSymbol = app::HomeCurrencySymbol;
        m_homeIso = app::HomeCurrencyIso;
    }
    void TearDown() override
    {
        app::HomeCurrencySymbol = m_homeSymbol;
        app::HomeCurrencyIso = m_homeIso;
        BillDocumentsFixture::TearDown();
    }

    // The bill of codes of six letters, a thousand pieces at 12,5 %, a
    // unit price over a million, in euros, to the association, with the
    // longest order number.
    void addEuroBill()
    {
        // A firm whose home currency is the euro.
        services::WriteSetting("Mena", "DomacaMenaZobr", QString::fromUtf8("€"));
        services::WriteSetting("Mena", "DomacaMenaIso", "EUR");
        app::HomeCurrencySymbol = QString::fromUtf8("€");
        app::HomeCurrencyIso = QStringLiteral("EUR");
        sql(QString::fromUtf8("INSERT INTO polozky (ID, kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) VALUES "
                              "(80, 'BRUS01', 'Brúsny papier P120', 'ks', 23, 1234.56, 1, 1), "
                              "(81, 'SKR440', 'Skrutky 4 x 40 mm', 'bal', 23, 1518.5088, 1, 1), "
                              "(82, 'KNIHA1', 'Kniha jázd', 'ks', 5, 1229999.988, 1, 1)"));
        sql(QString::fromUtf8("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(QString::fromUtf8(kAssociation)));
        addFixtureBill(0, {"INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES "
                           "(40, 80, 1234.56, 1000, 12.5, 1), (40, 81, 1518.5088, 125.5, 0, 1), "
                           "(40, 82, 1229999.988, 3, 0, 1)",
                           QString::fromUtf8("UPDATE faktury SET cislo_objednavky = '%1', domaca_menaZobr = '€', "
                                             "domaca_menaIso = 'EUR', hlavna_mena = '€' WHERE ID = 40")
                               .arg(QString::fromLatin1(kOrder))});
    }

    // Prints the editor's bill on the raw queue as the program does, with
    // the export's command set "None" and code page 852; what the preview
    // draws, the lines the value callback gave, the job's bytes and the
    // same pages with pseudographic frames.
    void printOnRawQueue()
    {
        services::WriteSettingBool("Faktura", "DotMatrix", true);
        printFromEditor([this](report::TrpReport &r) {
            ASSERT_TRUE(r.DotMatrixReport());
            const auto answer = r.OnGetValue;
            r.OnGetValue = [this, answer](const QString &name, platform::Variant &value) {
                answer(name, value);
                record(name, value.toString());
            };
            struct Restore {
                report::TrpReport &r;
                decltype(r.OnGetValue) answer;
                ~Restore() { r.OnGetValue = answer; }
            } restore{r, answer};
            prepare(r);
            m_preview = previewPages(r);
            savePicture(r);
            report::TrpDotMatrixExport *filter = report::CurrentDotMatrixExport();
            ASSERT_NE(filter, nullptr);
            filter->SetShowProgress(false);
            filter->SetSaveToFile(false);
            filter->SetEscModel(0);
            filter->SetOEMConvert(true);
            filter->SetGraphicFrames(false);
            r.PrintOptions()->SetShowDialog(false);
            r.PrintOptions()->SetPrinter(QStringLiteral("Raw"));
            EXPECT_TRUE(r.PreparedPages()->Print()) << r.ErrorList().text().toStdString();
            m_job = s_server->waitForOutput(QStringLiteral("Raw"));
            const QString framed = QDir(m_dir.path()).filePath(QStringLiteral("framed.prn"));
            filter->SetGraphicFrames(true);
            filter->SetSaveToFile(true);
            filter->SetFileName(framed);
            EXPECT_TRUE(r.PreparedPages()->Export(filter)) << r.ErrorList().text().toStdString();
            m_framed = pagesOf(fileContent(framed));
            filter->SetGraphicFrames(false);
            filter->SetSaveToFile(false);
        });
    }
    // The first page as the preview draws it at 100 %, for the docs.
    void savePicture(report::TrpReport &r) const
    {
        const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        const QPoint size = r.PreparedPages()->GetPageSize(0);
        QImage page(size.x(), size.y(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        r.PreparedPages()->DrawPage(0, painter, 1, 1, 0, 0);
        painter.end();
        const QString name = m_advance ? QStringLiteral("dotmatrix-advance-bill.png") : QStringLiteral("dotmatrix-bill.png");
        EXPECT_TRUE(page.save(QDir(folder).filePath(name))) << name.toStdString();
    }
    void record(const QString &name, const QString &value)
    {
        if (name == QLatin1String("s_kod")) {
            m_lines << PrintedLine{value, {}};
            return;
        }
        const char *const figures[] = {"s_mnozstvo", "s_zlava", "s_cenazajedn", "s_dph", "s_cenacelkom"};
        for (const char *figure : figures)
            if (name == QLatin1String(figure) && !m_lines.isEmpty())
                m_lines.last().figures << figureOf(value);
    }

    QTemporaryDir m_dir;
    QList<Rows> m_preview, m_framed;
    QByteArray m_job;
    QList<PrintedLine> m_lines;
    QString m_homeSymbol, m_homeIso;
};

TEST_F(DotMatrixPaper, EveryCodeFigureAndNamePrintsWholeAndThePreviewShowsThePapersRows)
{
    const struct {
        const char *what;
        bool advance;
        const char *heading;
    } kinds[] = {
        {"ordinary bill", false, "FAKTÚRA"},
        // Its unit prices with VAT: 1 234,56 at 23 % is 1 518,5088.
        {"advance bill", true, "ZÁLOHOVÁ"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        sql("DELETE FROM sp_polozky");
        sql("DELETE FROM faktury");
        sql("DELETE FROM polozky WHERE ID >= 80");
        ASSERT_EQ(s_server->reset(), QString());
        m_lines.clear();
        m_advance = kind.advance;
        addEuroBill();
        printOnRawQueue();
        ASSERT_FALSE(m_job.isEmpty()) << "nothing came out of the raw queue";
        EXPECT_FALSE(m_job.contains('\x1b')) << "the command set \"None\" sends no commands";
        const QList<Rows> paper = pagesOf(m_job);
        ASSERT_EQ(paper.size(), 1);
        const Rows &rows = paper.first();
        const QString sheet = rows.join(QLatin1Char('\n'));

        // The bill is the one it claims to be.
        ASSERT_EQ(m_lines.size(), 3);
        const QStringList codes = {m_lines[0].code, m_lines[1].code, m_lines[2].code};
        EXPECT_EQ(codes, (QStringList{"BRUS01", "SKR440", "KNIHA1"}));
        for (const PrintedLine &line : m_lines)
            ASSERT_EQ(line.figures.size(), 5) << line.code.toStdString();
        EXPECT_EQ(m_lines[0].figures[0].number + " " + m_lines[0].figures[0].unit, "1 000,00 ks");
        EXPECT_EQ(m_lines[0].figures[1].number, "12,5%");
        EXPECT_EQ(m_lines[0].figures[2].number, kind.advance ? "1 518,5088" : "1 234,56");
        if (!kind.advance) {
            EXPECT_EQ(m_lines[2].figures[2].number, "1 229 999,988");
        }
        for (const PrintedLine &line : m_lines)
            EXPECT_EQ(line.figures[2].unit, "EUR");
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(kind.heading))) << sheet.toStdString();

        const QStringList faults = unreadableLines(m_lines, rows);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString() << "\n" << sheet.toStdString();

        // The order number on its caption's row, whole.
        EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("Číslo objednávky: +%1( |$)")
                                                          .arg(QRegularExpression::escape(kOrder)),
                                                      QRegularExpression::MultilineOption)))
            << sheet.toStdString();
        // The association's name whole in its box, as the printer gets it
        // (code page 852 has no en dash).
        const QString name = report::TrpDMPMemoView::PrintedText(QString::fromUtf8(kAssociation));
        EXPECT_EQ(boxText(rows, QStringLiteral("Združenie"), 4), name) << sheet.toStdString();
        EXPECT_FALSE(sheet.contains(QLatin1Char('?'))) << sheet.toStdString();

        // The preview shows the paper, row for row and cell for cell.
        const QList<Rows> onPaper = withoutFrames(paper, m_framed);
        ASSERT_EQ(m_preview.size(), onPaper.size());
        for (int p = 0; p < onPaper.size(); ++p) {
            const int count = int(std::max(onPaper[p].size(), m_preview[p].size()));
            for (int r = 0; r < count; ++r)
                EXPECT_EQ(m_preview[p].value(r).toStdString(), onPaper[p].value(r).toStdString())
                    << "page " << p + 1 << ", row " << r;
        }
    }
}

} // namespace
} // namespace bralvo::test
