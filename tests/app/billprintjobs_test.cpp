// The editor's bill printed on a private cupsd: the job the server gets
// is the report's own PDF, a few tens of kilobytes with its text as text
// and its fonts embedded, and a print-to-PDF queue (cups-pdf) gives a
// file whose text can be searched for the bill's number and total and
// whose heading looks as the program draws it.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printserversuite.h"
#include "tests/report/export/pdftools.h"

#include "report/export/trppdfprintdocument.h"
#include "report/model/trpoptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

namespace bralvo::test {
namespace {

using report::testing::pdffonts;
using report::testing::pdftotext;

class BillJobs : public PrintServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());  // no job or file of another test
        report::installPrintDocument();  // as the program's start-up does
        BillDocumentsFixture::SetUp();
    }
    // Prints the fixture bill from the editor on Queue; the amount due.
    QString printOn(const QString &queue)
    {
        QString due;
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            r.EngineOptions()->SetNewSilentMode(report::simReThrow);
            r.PrintOptions()->SetShowDialog(false);
            r.PrintOptions()->SetPrinter(queue);
            EXPECT_TRUE(r.PreparedPages()->Print());
        }, &due);
        return due;
    }

    QString save(const QByteArray &bytes, const QString &name) const
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// "669,50 Sk" as the words pdftotext gives back.
QString amount(const QString &due) { return due.section(u' ', 0, 0); }

TEST_F(BillJobs, ABillJobIsSmallAndItsTextCanBeFound)
{
    addFixtureBill(3);
    s_server->clearCaptured();
    const QString due = printOn(QStringLiteral("Capture"));
    ASSERT_FALSE(due.isEmpty());
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_LT(jobs[0].bytes.size(), 100 * 1024);
    const QString sent = QDir(m_dir.path()).filePath(QStringLiteral("sent.pdf"));
    QFile f(sent);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jobs[0].bytes);
    f.close();
    const QString text = pdftotext(sent);
    EXPECT_TRUE(text.contains(QString::fromLatin1(kNumber))) << text.toStdString();
    EXPECT_TRUE(text.contains(amount(due))) << due.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(kCustomer))) << text.toStdString();

    printOn(QStringLiteral("PDF"));
    const QStringList files = s_server->pdfFiles(1);
    ASSERT_EQ(files.size(), 1) << s_server->diagnosis().toStdString();
    const QString queued = pdftotext(files.first());
    if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QFile::copy(files.first(), QDir(shots).filePath(QStringLiteral("bill-from-cups-pdf.pdf")));
        QFile::copy(sent, QDir(shots).filePath(QStringLiteral("bill-job.pdf")));
    }
    EXPECT_TRUE(queued.contains(QString::fromLatin1(kNumber))) << queued.toStdString();
    EXPECT_TRUE(queued.contains(amount(due))) << due.toStdString() << "\n" << queued.toStdString();
}

// The fonts pdffonts lists that are not embedded ("no" in its "emb"
// column), and how many it lists.
std::pair<QStringList, int> fontsNotEmbedded(const QString &file)
{
    const QStringList rows = pdffonts(file).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList named;
    for (const QString &row : rows) {
        // name, type words, encoding, then emb sub uni, object and generation
        const QStringList words = row.simplified().split(u' ');
        if (words.size() < 6 || words[words.size() - 5] != QLatin1String("yes"))
            named << row.simplified();
    }
    return {named, int(rows.size())};
}

// The page region Box (points from the top left corner) drawn at 150
// dpi, cut to its ink.
QImage inkIn(const QString &file, const QRectF &box)
{
    constexpr int kDpi = 150;
    const QImage page = report::testing::renderFirstPage(file, kDpi);
    const QRect pixels(QPoint(int(box.left() * kDpi / 72), int(box.top() * kDpi / 72)),
                       QPoint(int(box.right() * kDpi / 72), int(box.bottom() * kDpi / 72)));
    return page.copy(report::testing::inkedBounds(page, pixels));
}

// The bill's heading is set in a font no print server has by its name
// ("Arial Black"): the job carries it, so the print-to-PDF queue draws
// "FAKTÚRA" with the glyphs of the program's own PDF, not a substitute.
TEST_F(BillJobs, TheJobCarriesItsFontsAndTheHeadingPrintsAsTheProgramDrawsIt)
{
    addFixtureBill(3);
    const QString heading = QStringLiteral("FAKTÚRA");
    const QString drawn = QDir(m_dir.path()).filePath(QStringLiteral("drawn.pdf"));
    report::TrpPDFExport::SetOpener([](const QString &) {});  // the file stays for the test
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        auto *printer = dynamic_cast<app::ReportBillPrinter *>(app::billPrinter());
        ASSERT_NE(printer, nullptr);
        report::TrpPDFExport &filter = printer->pdfExport();
        const bool embedded = filter.EmbeddedFonts();
        filter.SetEmbeddedFonts(true);  // drawn from the font files, whatever the reader has
        exportPdf(r, drawn);
        filter.SetEmbeddedFonts(embedded);
    });
    report::TrpPDFExport::SetOpener(nullptr);
    printOn(QStringLiteral("Capture"));
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString sent = save(jobs[0].bytes, QStringLiteral("sent.pdf"));
    printOn(QStringLiteral("PDF"));
    const QStringList files = s_server->pdfFiles(1);
    ASSERT_EQ(files.size(), 1);
    if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QFile::copy(files.first(), QDir(shots).filePath(QStringLiteral("bill-heading-from-cups-pdf.pdf")));
        QFile::copy(drawn, QDir(shots).filePath(QStringLiteral("bill-heading-drawn.pdf")));
    }

    for (const QString &file : {sent, files.first()}) {
        const auto [named, listed] = fontsNotEmbedded(file);
        EXPECT_GE(listed, 3) << pdffonts(file).toStdString();
        EXPECT_TRUE(named.isEmpty()) << file.toStdString() << " names fonts it does not carry:\n"
                                     << named.join(u'\n').toStdString();
    }

    // Where the program's own PDF has the heading, with room around it
    // for a face drawn wider; the printed page has it at the same place.
    const QRectF box = report::testing::wordBox(drawn, heading);
    ASSERT_FALSE(box.isEmpty()) << report::testing::pdftotext(drawn).toStdString();
    const QImage reference = inkIn(drawn, box.adjusted(-6, -3, 6, 3));
    const QImage printed = inkIn(files.first(), box.adjusted(-6, -3, 6, 3));
    ASSERT_FALSE(reference.isNull());
    ASSERT_FALSE(printed.isNull());
    EXPECT_LE(std::abs(printed.width() - reference.width()), 2) << printed.width() << " against " << reference.width();
    EXPECT_LE(std::abs(printed.height() - reference.height()), 2) << printed.height() << " against " << reference.height();
    const report::testing::PixelDifference d = report::testing::comparePixels(reference, printed);
    EXPECT_GT(d.inked, 500);
    EXPECT_LT(d.differing * 20, d.inked) << d.differing << " of " << d.inked << " pixels differ";
}

// The decoded stream of object Number of the PDF File, as qpdf gives it.
QByteArray streamOf(const QString &file, int number)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-object=%1").arg(number),
                                        QStringLiteral("--filtered-stream-data"), file});
    if (!qpdf.waitForFinished(60000) || qpdf.exitCode() != 0) {
        ADD_FAILURE() << "qpdf could not read object " << number << " of " << file.toStdString();
        return {};
    }
    return qpdf.readAllStandardOutput();
}

// Glyphs of a TrueType font program that have an outline (the glyphs a
// subset keeps); -1 when the program is no TrueType font.
int glyphsWithOutlines(const QByteArray &font)
{
    const auto u16 = [&font](qsizetype at) {
        return at + 2 <= font.size() ? qFromBigEndian<quint16>(font.constData() + at) : quint16(0);
    };
    const auto u32 = [&font](qsizetype at) {
        return at + 4 <= font.size() ? qFromBigEndian<quint32>(font.constData() + at) : 0u;
    };
    QHash<QByteArray, quint32> tables;
    for (int i = 0; i < u16(4); ++i)
        tables.insert(font.mid(12 + 16 * i, 4), u32(12 + 16 * i + 8));
    if (!tables.contains("head") || !tables.contains("maxp") || !tables.contains("loca"))
        return -1;
    const bool longOffsets = u16(tables["head"] + 50) == 1;
    const int glyphs = u16(tables["maxp"] + 4);
    const auto offset = [&](int glyph) {
        const quint32 loca = tables["loca"];
        return longOffsets ? u32(loca + 4 * glyph) : quint32(u16(loca + 2 * glyph)) * 2;
    };
    int outlined = 0;
    for (int g = 0; g < glyphs; ++g)
        outlined += offset(g + 1) > offset(g) ? 1 : 0;
    return outlined;
}

// The glyphs a Type 1 font program defines (its CharStrings, in the
// part eexec encrypts); -1 when it names none.
int type1Glyphs(const QByteArray &font)
{
    const qsizetype eexec = font.indexOf("eexec");
    if (eexec < 0)
        return -1;
    qsizetype at = eexec + 5;
    while (at < font.size() && (font[at] == '\r' || font[at] == '\n' || font[at] == ' '))
        ++at;
    QByteArray plain;
    quint16 r = 55665;
    for (; at < font.size(); ++at) {
        const uchar c = uchar(font[at]);
        plain += char(c ^ (r >> 8));
        r = quint16((c + r) * 52845 + 22719);
    }
    static const QRegularExpression charStrings(QStringLiteral("/CharStrings (\\d+)"));
    const QRegularExpressionMatch m = charStrings.match(QString::fromLatin1(plain.mid(4)));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The fonts a print job embeds are cut to the glyphs it draws, those of
// the texts its code page holds (Type 1) and of the rest (TrueType): a
// font file embedded whole under a subset's name would carry thousands
// of glyphs into every job.
TEST_F(BillJobs, TheJobEmbedsOnlyTheGlyphsItDraws)
{
    addFixtureBill(3);
    // A Danish customer: "ø" is no letter of the Central European code page.
    sql(QString::fromUtf8("UPDATE odberatelia SET nazov = 'Jørgensen Gulve ApS' WHERE ID = 50"));
    s_server->clearCaptured();
    printOn(QStringLiteral("Capture"));
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString sent = save(jobs[0].bytes, QStringLiteral("sent.pdf"));
    const QString text = pdftotext(sent);
    ASSERT_TRUE(text.contains(QString::fromUtf8("Jørgensen"))) << text.toStdString();
    QSet<QChar> characters;
    for (const QChar c : text)
        if (!c.isSpace())
            characters.insert(c);
    ASSERT_GT(characters.size(), 30);
    static const QRegularExpression fontFile(QStringLiteral("/FontFile(2?) (\\d+) 0 R"));
    QSet<QString> kinds;
    for (const QRegularExpressionMatch &m :
         fontFile.globalMatch(QString::fromLatin1(report::testing::uncompressed(sent)))) {
        SCOPED_TRACE("object " + m.captured(2).toStdString());
        // Numbered as in the file qpdf wrote.
        const QByteArray program = streamOf(sent + QStringLiteral(".qdf"), m.captured(2).toInt());
        const bool trueType = !m.captured(1).isEmpty();
        const int glyphs = trueType ? glyphsWithOutlines(program) : type1Glyphs(program);
        ASSERT_GT(glyphs, 0) << program.size() << " bytes";
        kinds << (trueType ? QStringLiteral("TrueType") : QStringLiteral("Type 1"));
        // A letter with a mark may keep its parts as glyphs of their own.
        EXPECT_LE(glyphs, 3 * characters.size() + 1)
            << program.size() << " bytes for " << characters.size() << " characters";
    }
    EXPECT_EQ(kinds.size(), 2) << report::testing::pdffonts(sent).toStdString();
}

} // namespace
} // namespace bralvo::test
