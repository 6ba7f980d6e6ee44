// The independent PDF tools the tests judge written files with, and the
// rule that every written file passes "qpdf --check".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace bralvo::report::testing {

struct ToolRun {
    int exitCode = -1;
    QString output; // stdout and stderr
};

// Runs Program; a tool that cannot start fails the test.
ToolRun runTool(const QString &program, const QStringList &args);
// Adds a failure unless qpdf finds no error in File.
void expectQpdfClean(const QString &file);
// Writes Bytes to a file of the test's temporary folder and checks it
// with qpdf; returns the path.
QString writeChecked(const QByteArray &bytes, const QString &name);
// The file after qpdf has expanded every stream (for reading content).
QByteArray uncompressed(const QString &file);
// One object's text "N 0 obj ... endobj" of an uncompressed file.
QByteArray objectText(const QByteArray &pdf, int number);
QString pdftotext(const QString &file);
// The first page at Dpi dots per inch, drawn by pdftoppm.
QImage renderFirstPage(const QString &file, int dpi = 96);
// Where pdftotext finds Word on the first page, in points from the
// top left corner; empty when it is not there.
QRectF wordBox(const QString &file, const QString &word);
struct PdfWord {
    QString text;
    QRectF box;  // points from the top left corner
};
// Every word pdftotext finds on the first page, in its reading order.
QList<PdfWord> firstPageWords(const QString &file);
// The pairs of words whose boxes overlap by more than Slack points both
// across and down ("podláh" drawn under "Nábrežie"), one line each.
QStringList overlappingWords(const QList<PdfWord> &words, double slack = 0.5);
// A text shown in the PDF's page content: the size its font is set in,
// where its baseline starts (points from the bottom left corner) and the
// string as written (a literal's bytes, or a hex string's digits).
struct PdfTextRun {
    double size = 0;
    QPointF start;
    QByteArray text;
};
// Every text the content streams of File show ("Tf", "Td", "Tj"), in order.
QList<PdfTextRun> textRuns(const QString &file);
// A straight line the first page strokes: its ends in points from the
// page's top-left corner and the width it is stroked with.
struct PdfStroke {
    QLineF line;
    double width = 1;
};
// Every straight line the first page's content strokes ("m" and "l", the
// sides of "re", painted by "S", "s", "B" or "b"; clipping paths and fills
// are no lines), the width as "w" last set it within "q" and "Q". A
// decoration of a text (its underline or strike-out, which starts where
// the text starts, a fixed part of its size below or above the baseline)
// is no line of the page and is left out. PageHeight is in points.
QList<PdfStroke> firstPageStrokes(const QString &file, double pageHeight);
// The smallest rectangle around the pixels of Area that are not white.
QRect inkedBounds(const QImage &image, const QRect &area);
struct PixelDifference {
    int inked = 0;     // pixels the reference draws on (not white)
    // pixels whose colour neither image shows within one pixel of the
    // same place in the other (edges may fall a pixel apart)
    int differing = 0;
};
PixelDifference comparePixels(const QImage &reference, const QImage &rendered);
QString pdfinfo(const QString &file);
QString pdffonts(const QString &file);

} // namespace bralvo::report::testing
