/*
 * Runs the qpdf and poppler command-line tools on PDF files for tests and turns their output into
 * values the tests can check: validity, uncompressed bytes, objects, text, word boxes, rendered
 * pages, text runs and stroked lines. Every tool goes through runTool, which records a test
 * failure when the tool can't start or finish. Files derived from a PDF are written beside it, and
 * writeChecked uses one temporary folder for the whole process. firstPageStrokes reads the content
 * stream as a sequence of operands and operators. It drops lines that sit at a text's underline or
 * strike-out place, so what remains is drawn lines. comparePixels counts pixels that have no
 * similar colour within one pixel in the other image, in either direction.
 */
#include "pdftools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace bralvo::report::testing {

namespace {

// A function-local static: created on first use and removed at process exit. A second writeChecked
// with the same name overwrites the first file.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

// Merged channels put the tool's error messages into output too. The wait is at most 120 seconds.
// A tool that crashed gets exit code -1, so it never reads as success.
ToolRun runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ToolRun run;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " could not run (install qpdf and poppler-utils)";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

void expectQpdfClean(const QString &file)
{
    // Both the exit code and qpdf's no-errors sentence are required, and the full output is
    // printed when either fails.
    const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("No syntax or stream encoding errors found")))
        << run.output.toStdString();
}

QString writeChecked(const QByteArray &bytes, const QString &name)
{
    const QString path = QDir(folder().path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    expectQpdfClean(path);
    return path;
}

QByteArray uncompressed(const QString &file)
{
    // The uncompressed copy is written as file.qdf beside the input. Object streams are disabled
    // so every object appears as plain "N 0 obj" text that objectText() can find.
    const QString out = file + QStringLiteral(".qdf");
    const ToolRun run = runTool(QStringLiteral("qpdf"),
                                {QStringLiteral("--stream-data=uncompress"), QStringLiteral("--object-streams=disable"),
                                 QStringLiteral("--normalize-content=n"), file, out});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray objectText(const QByteArray &pdf, int number)
{
    // The leading newline keeps "12 0 obj" from matching inside "112 0 obj". An object at the very
    // start of the file has no newline before it; at = -1 makes at + 1 point to byte 0.
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj";
    qsizetype at = pdf.indexOf(head);
    if (at < 0 && pdf.startsWith(head.mid(1)))
        at = -1;
    else if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at + 1);
    // Returns the text from "N 0 obj" up to, but not including, "endobj".
    return pdf.mid(at + 1, end - at - 1);
}

QString pdftotext(const QString &file)
{
    // "-" makes pdftotext write to standard output, which runTool captures.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                                 QStringLiteral("-")})
        .output;
}

QImage renderFirstPage(const QString &file, int dpi)
{
    // With -singlefile, pdftoppm writes prefix.png without a page-number suffix. The image is
    // loaded before the temporary folder is removed at return.
    QTemporaryDir dir;
    const QString prefix = QDir(dir.path()).filePath(QStringLiteral("page"));
    const ToolRun run = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                             QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                             file, prefix});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QList<PdfWord> firstPageWords(const QString &file)
{
    // -bbox makes pdftotext write one word element per word, with its box. Pages are limited to
    // the first by -f 1 -l 1.
    const ToolRun run = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                              QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                                              QStringLiteral("1"), QStringLiteral("-l"),
                                                              QStringLiteral("1"), file, QStringLiteral("-")});
    static const QRegularExpression line(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = line.globalMatch(run.output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
        // &amp; is decoded last. That way "&amp;lt;" becomes "&lt;" as written, not "<".
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QRectF wordBox(const QString &file, const QString &word)
{
    // Returns the box of the first word that matches exactly, or a null QRectF when none does.
    for (const PdfWord &w : firstPageWords(file))
        if (w.text == word)
            return w.box;
    return QRectF();
}

QStringList overlappingWords(const QList<PdfWord> &words, double slack)
{
    QStringList pairs;
    // Each unordered pair is checked once. A pair is reported only when the shared area is both
    // wider and taller than slack, so words that merely touch pass.
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const QRectF both = words[i].box.intersected(words[j].box);
            if (both.width() > slack && both.height() > slack)
                pairs << QStringLiteral("\"%1\" (%2, %3) overlaps \"%4\" (%5, %6)")
                             .arg(words[i].text).arg(words[i].box.left()).arg(words[i].box.top())
                             .arg(words[j].text).arg(words[j].box.left()).arg(words[j].box.top());
        }
    return pairs;
}

QList<PdfTextRun> textRuns(const QString &file)
{
    // Matches, in stream order, a font size before Tf, a position before Td, or a literal or hex
    // string before Tj.
    static const QRegularExpression op(QStringLiteral(
        "(?:/\\S+ ([0-9.]+) Tf)|(?:([-0-9.]+) ([-0-9.]+) Td)|(?:(\\((?:[^\\\\)]|\\\\.)*\\)|<[0-9A-Fa-f]*>) ?Tj)"));
    const QString content = QString::fromLatin1(uncompressed(file));
    QList<PdfTextRun> runs;
    PdfTextRun current;
    for (auto it = op.globalMatch(content); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Size and position carry over: each Tj records the latest ones seen. The text keeps the
        // string's escapes or hex digits, with only the enclosing brackets dropped.
        if (m.hasCaptured(1)) {
            current.size = m.captured(1).toDouble();
        } else if (m.hasCaptured(2)) {
            current.start = QPointF(m.captured(2).toDouble(), m.captured(3).toDouble());
        } else {
            const QString shown = m.captured(4);
            current.text = shown.mid(1, shown.size() - 2).toLatin1();
            runs << current;
        }
    }
    return runs;
}

namespace {

// The first page's content streams as qpdf's QDF form writes them: each
// after its "%% Contents for page 1" mark, uncompressed.
QByteArray firstPageContent(const QString &file)
{
    // In QDF form, qpdf marks each content stream of page 1 with a comment. The stream bytes start
    // 7 characters after "stream\n" and end at "endstream".
    const QString out = file + QStringLiteral(".content.qdf");
    const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                         file, out});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile f(out);
    const QByteArray qdf = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    QByteArray content;
    for (qsizetype at = qdf.indexOf("%% Contents for page 1\n"); at >= 0;
         at = qdf.indexOf("%% Contents for page 1\n", at + 1)) {
        const qsizetype begin = qdf.indexOf("stream\n", at);
        const qsizetype end = qdf.indexOf("endstream", begin);
        if (begin < 0 || end < 0)
            break;
        // Several content streams of one page are joined with newlines, so operators from two
        // streams never run together.
        content += qdf.mid(begin + 7, end - begin - 7) + '\n';
    }
    EXPECT_FALSE(content.isEmpty()) << "no content for the first page of " << file.toStdString();
    return content;
}

// Where a text starts (PDF coordinates) and its size, as "Td" and "Tf" set them.
struct TextStart {
    QPointF at;
    double size = 0;
};

bool decorates(const QLineF &line, const QList<TextStart> &texts)
{
    // A horizontal line counts as decoration when its left end is at a text's start. Its height
    // must also be 0.12 × size below or 0.27 × size above that start. For size 10 at (50, 700),
    // that means y 698.8 or 702.7.
    constexpr double kNear = 0.02;  // the file's numbers keep two decimals
    if (std::abs(line.y1() - line.y2()) > kNear)
        return false;
    return std::any_of(texts.begin(), texts.end(), [&](const TextStart &t) {
        const double left = std::min(line.x1(), line.x2());
        return std::abs(left - t.at.x()) < kNear &&
               (std::abs(line.y1() - (t.at.y() - 0.12 * t.size)) < kNear ||
                std::abs(line.y1() - (t.at.y() + 0.27 * t.size)) < kNear);
    });
}

} // namespace

QList<PdfStroke> firstPageStrokes(const QString &file, double pageHeight)
{
    // Pictures and strings first, so that their bytes and the digits of a
    // text read as no operand.
    static const QRegularExpression pictures(QStringLiteral(R"re(\bBI\b.*?\bID\s.*?\sEI\b)re"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression strings(QStringLiteral(R"re(\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>)re"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Inline images and strings are replaced by spaces before splitting, so their bytes are never
    // read as numbers or operators.
    const QString content = QString::fromLatin1(firstPageContent(file))
                                .replace(pictures, QStringLiteral(" "))
                                .replace(strings, QStringLiteral(" "));
    QList<QLineF> path, stroked;
    QList<double> strokedWidths, operands, saved;
    QList<TextStart> texts;
    TextStart text;
    double width = 1;
    QPointF current;
    // Numbers pile up as operands until an operator takes the last ones it needs. Every non-number
    // token then clears the pile, whether or not it was understood.
    for (const QString &token : content.split(blanks, Qt::SkipEmptyParts)) {
        bool number = false;
        const double v = token.toDouble(&number);
        if (number) {
            operands << v;
            continue;
        }
        const qsizetype n = operands.size();
        if (token == QLatin1String("m") && n >= 2) {
            current = QPointF(operands[n - 2], operands[n - 1]);
        } else if (token == QLatin1String("l") && n >= 2) {
            const QPointF next(operands[n - 2], operands[n - 1]);
            path << QLineF(current, next);
            current = next;
        } else if (token == QLatin1String("re") && n >= 4) {
            const double x = operands[n - 4], y = operands[n - 3], w = operands[n - 2], h = operands[n - 1];
            // A rectangle becomes its four edges, so each edge is reported as its own stroke.
            path << QLineF(x, y, x + w, y) << QLineF(x + w, y, x + w, y + h) << QLineF(x + w, y + h, x, y + h)
                 << QLineF(x, y + h, x, y);
        } else if (QStringList{"S", "s", "B", "b", "B*", "b*"}.contains(token)) {
            for (const QLineF &l : path) {
                stroked << l;
                strokedWidths << width;
            }
            path.clear();
        } else if (QStringList{"n", "f", "F", "f*"}.contains(token)) {
            path.clear();
        } else if (token == QLatin1String("w") && n >= 1) {
            width = operands[n - 1];
        } else if (token == QLatin1String("q")) {
            // Only the line width is saved and restored by q and Q. An unmatched Q is ignored.
            saved << width;
        } else if (token == QLatin1String("Q") && !saved.isEmpty()) {
            width = saved.takeLast();
        } else if (token == QLatin1String("Tf") && n >= 1) {
            text.size = operands[n - 1];
        } else if (token == QLatin1String("Td") && n >= 2) {
            text.at = QPointF(operands[n - 2], operands[n - 1]);
            // text keeps its last size, so each Td records the font size set by the most recent
            // Tf.
            texts << text;
        }
        operands.clear();
    }
    QList<PdfStroke> strokes;
    for (qsizetype i = 0; i < stroked.size(); ++i) {
        const QLineF &l = stroked[i];
        if (!decorates(l, texts))
            strokes << PdfStroke{QLineF(l.x1(), pageHeight - l.y1(), l.x2(), pageHeight - l.y2()), strokedWidths[i]};
    }
    return strokes;
}

QRect inkedBounds(const QImage &image, const QRect &area)
{
    QRect inked;
    // Only pure white counts as blank, so antialiased grey edges widen the box. The result is
    // empty when the area holds no ink.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
        }
    }
    return inked;
}

namespace {

int channelDistance(QRgb a, QRgb b)
{
    // The largest of the three per-channel differences. Pure red against pure blue gives 255.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// No pixel of Other within one pixel of (x, y) has about Image's colour.
bool unmatched(const QImage &image, const QImage &other, int x, int y)
{
    // Looking at the 3×3 neighbourhood lets a one-pixel shift between the two renderings pass. A
    // colour counts as matched when some channel distance is at most 96.
    const QRgb c = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int ox = x + dx, oy = y + dy;
            if (ox >= 0 && oy >= 0 && ox < other.width() && oy < other.height() &&
                channelDistance(c, other.pixel(ox, oy)) <= 96)
                return false;
        }
    }
    return true;
}

} // namespace

PixelDifference comparePixels(const QImage &reference, const QImage &rendered)
{
    PixelDifference d;
    // Only the area both images cover is compared, so a one-pixel size difference adds nothing.
    const int w = std::min(reference.width(), rendered.width());
    const int h = std::min(reference.height(), rendered.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (reference.pixel(x, y) != qRgb(255, 255, 255))
                ++d.inked;
            // The test runs in both directions, so a mark present in only one of the two images is
            // counted either way.
            if (unmatched(reference, rendered, x, y) || unmatched(rendered, reference, x, y))
                ++d.differing;
        }
    }
    return d;
}

QString pdfinfo(const QString &file)
{
    // Returns pdfinfo's merged output for the file, or an empty result if the tool failed to run.
    return runTool(QStringLiteral("pdfinfo"), {file}).output;
}

QString pdffonts(const QString &file)
{
    return runTool(QStringLiteral("pdffonts"), {file}).output;
}

} // namespace bralvo::report::testing
