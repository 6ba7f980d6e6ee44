// What the overview charts' tests read back: money as the program writes
// it, the part of a widget the window shows, and a printed chart's pages
// (words by pdftotext, pictures by pdftoppm) with the search for a text
// printed whole; and the chart's print dialog confirmed on a test print
// server's queue, printing to a file.
#pragma once

#include "app/charts/chartprinting.h"
#include "report/engine/trpprinters.h"
#include "tests/report/export/pdftools.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace bralvo::test::charts {

// The chart's print dialog confirmed on the queue, printing into the
// file (the PDF the queue would get); the dialog's other choices as the
// report holds them.
inline app::ChartPrintDialog printsTo(const QString &pdf, const QString &queue = QStringLiteral("Laser"))
{
    return [pdf, queue](report::TrpReport &, QWidget *) -> std::optional<int> {
        report::TrpPrinters &printers = report::rpPrinters();
        printers.SetPrinterIndex(printers.IndexOf(queue));
        printers.GetCurrentPrinter()->SetOutputFileName(pdf);
        return 0;
    };
}

// No file left on the printers for the next print to write.
inline void forgetPrintFiles()
{
    report::TrpPrinters &printers = report::rpPrinters();
    for (int i = 0; i < printers.Count(); ++i)
        printers.Items(i)->SetOutputFileName(QString());
}

// Money as the program writes it: groups of three split by a blank,
// a decimal comma.
inline QString money(double v)
{
    const QString fixed = QString::number(std::abs(v), 'f', 2);
    const QString whole = fixed.left(fixed.indexOf('.'));
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += whole[i];
    }
    return (v < 0 ? "-" : "") + grouped + "," + fixed.right(2);
}

// The rectangle of the widget that the window shows: the widget's own,
// cut by every parent's up to the main window, in the main window.
inline QRect visiblePart(QWidget &widget, QWidget &top)
{
    QRect shown(widget.mapTo(&top, QPoint(0, 0)), widget.size());
    for (QWidget *p = widget.parentWidget(); p && p != &top; p = p->parentWidget())
        shown &= QRect(p->mapTo(&top, QPoint(0, 0)), p->size());
    return shown & top.rect();
}

// Whether some pixel of the area is dark (text drawn there).
inline bool inked(const QImage &image, const QRectF &area)
{
    const QRect pixels = area.toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (QColor(image.pixel(x, y)).value() < 140)
                return true;
    return false;
}

struct PdfPage {
    QSizeF size;  // points
    QList<report::testing::PdfWord> words;
    QImage image;  // at 144 dots per inch: two pixels a point
};

// Every page of the file: its words as pdftotext finds them and the page
// as pdftoppm draws it (unless pictures are not wanted: a long print's
// pictures would not fit in memory).
inline QList<PdfPage> pdfPages(const QString &file, bool pictures = true)
{
    using report::testing::runTool;
    const auto text = runTool("pdftotext", {"-bbox", "-enc", "UTF-8", file, "-"});
    EXPECT_EQ(text.exitCode, 0) << text.output.toStdString();
    static const QRegularExpression page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    static const QRegularExpression word(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    QList<PdfPage> pages;
    for (const QString &part : text.output.split("</page>")) {
        const auto p = page.match(part);
        if (!p.hasMatch())
            continue;
        PdfPage one{QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble()), {}, {}};
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            QString t = m.captured(5);
            t.replace("&amp;", "&");
            one.words.append({t, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages << one;
    }
    if (!pictures)
        return pages;
    QTemporaryDir dir;
    const auto run = runTool("pdftoppm", {"-r", "144", "-png", file, dir.filePath("p")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList images = QDir(dir.path()).entryList({"p-*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(images.size(), pages.size());
    for (int i = 0; i < pages.size() && i < images.size(); ++i)
        pages[i].image = QImage(dir.filePath(images[i])).convertToFormat(QImage::Format_RGB32);
    return pages;
}

// The words of each page in reading order, across (by line, then from
// the left) and upright (by column, then up), indexed by their text, to
// find a text printed whole on one line among thousands.
class PrintedWords {
public:
    explicit PrintedWords(const QList<PdfPage> &pages)
    {
        const std::function<bool(const report::testing::PdfWord &, const report::testing::PdfWord &)> orders[] = {
            [](const auto &a, const auto &b) {
                if (std::abs(a.box.center().y() - b.box.center().y()) > 2)
                    return a.box.center().y() < b.box.center().y();
                return a.box.left() < b.box.left();
            },
            [](const auto &a, const auto &b) {
                if (std::abs(a.box.center().x() - b.box.center().x()) > 2)
                    return a.box.center().x() < b.box.center().x();
                return a.box.bottom() > b.box.bottom();
            },
        };
        for (int p = 0; p < pages.size(); ++p) {
            std::array<QList<report::testing::PdfWord>, 2> both;
            for (int o = 0; o < 2; ++o) {
                both[o] = pages[p].words;
                std::stable_sort(both[o].begin(), both[o].end(), orders[o]);
                for (int i = 0; i < both[o].size(); ++i)
                    m_index[both[o][i].text].push_back({p, o, i});
            }
            m_pages.push_back(both);
        }
    }

    // Where the text's words stand one after another on one line, across
    // or upright: the page and the words' boxes (the first page first,
    // only page Only unless it is -1); no page when it is not there whole.
    std::pair<int, QList<QRectF>> find(const QString &text, bool upright, int only = -1) const
    {
        const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            return {-1, {}};
        // Looked for by its rarest word.
        int rarest = -1;
        const std::vector<Hit> *rarestHits = nullptr;
        for (int k = 0; k < tokens.size(); ++k) {
            const auto hits = m_index.constFind(tokens[k]);
            if (hits == m_index.constEnd())
                return {-1, {}};
            if (!rarestHits || hits->size() < rarestHits->size()) {
                rarest = k;
                rarestHits = &*hits;
            }
        }
        std::pair<int, QList<QRectF>> best{-1, {}};
        int bestStart = 0;
        for (const Hit &hit : *rarestHits) {
            if (hit.order != (upright ? 1 : 0) || (only >= 0 && hit.page != only))
                continue;
            if (best.first >= 0 && (hit.page > best.first || (hit.page == best.first && hit.position - rarest > bestStart)))
                continue;
            const QList<report::testing::PdfWord> &words = m_pages[std::size_t(hit.page)][std::size_t(hit.order)];
            const int start = hit.position - rarest;
            if (start < 0 || start + tokens.size() > words.size())
                continue;
            QList<QRectF> boxes;
            for (int k = 0; k < tokens.size() && words[start + k].text == tokens[k]; ++k)
                boxes << words[start + k].box;
            if (boxes.size() != tokens.size())
                continue;
            const QRectF longest = *std::max_element(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) {
                return std::max(a.width(), a.height()) < std::max(b.width(), b.height());
            });
            // Letters alone stand higher than wide either way.
            const bool letters = std::all_of(tokens.begin(), tokens.end(), [](const QString &t) { return t.size() == 1; });
            if (!letters && (longest.height() > longest.width()) != upright)
                continue;
            best = {hit.page, boxes};
            bestStart = start;
        }
        return best;
    }

private:
    struct Hit {
        int page, order, position;
    };
    std::vector<std::array<QList<report::testing::PdfWord>, 2>> m_pages;
    QHash<QString, std::vector<Hit>> m_index;
};

// Where the text's words stand one after another on one line of a page,
// across or upright: the page and the words' boxes; no page when it is
// not there whole.
inline std::pair<int, QList<QRectF>> findText(const QList<PdfPage> &pages, const QString &text, bool upright)
{
    return PrintedWords(pages).find(text, upright);
}

// How high a word's type stands: across its line, upright or not (a word
// of one letter is higher than wide either way).
inline double wordHeight(const report::testing::PdfWord &word)
{
    const QRectF &b = word.box;
    return word.text.size() == 1 ? std::max(b.width(), b.height()) : std::min(b.width(), b.height());
}

// Every word of every page at least Points high.
inline void expectEveryWordAtLeast(const QList<PdfPage> &pages, double points)
{
    int words = 0;
    for (int p = 0; p < pages.size(); ++p) {
        QStringList small;
        for (const report::testing::PdfWord &word : pages[p].words) {
            ++words;
            if (wordHeight(word) < points)
                small << QString("\"%1\" %2 pt").arg(word.text).arg(wordHeight(word));
        }
        EXPECT_TRUE(small.isEmpty()) << "sheet " << p + 1 << ": " << small.mid(0, 20).join(", ").toStdString();
    }
    EXPECT_GT(words, 0);
}

// The printed chart holds every caption whole on one line of a page,
// each word inside the sheet and inked there; the bars' labels too.
inline void expectPrintedWhole(const QList<PdfPage> &pages, const QStringList &captions, const QStringList &labels)
{
    ASSERT_FALSE(pages.isEmpty());
    const PrintedWords printed(pages);
    for (int i = 0; i < captions.size() + labels.size(); ++i) {
        const bool caption = i < captions.size();
        const QString &text = caption ? captions[i] : labels[i - captions.size()];
        SCOPED_TRACE(text.toStdString());
        const auto [page, boxes] = printed.find(text, !caption);
        ASSERT_GE(page, 0) << "not printed whole";
        const QRectF sheet(QPointF(0, 0), pages[page].size);
        for (const QRectF &box : boxes) {
            EXPECT_TRUE(sheet.contains(box));
            if (pages[page].image.isNull())
                continue;
            const QRectF inner = box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
            EXPECT_TRUE(inked(pages[page].image, QRectF(inner.topLeft() * 2, inner.size() * 2)));
        }
    }
    for (const PdfPage &page : pages)
        EXPECT_TRUE(report::testing::overlappingWords(page.words).isEmpty())
            << report::testing::overlappingWords(page.words).join('\n').toStdString();
}

inline void expectPrintedWhole(const QString &pdf, const QStringList &captions, const QStringList &labels)
{
    expectPrintedWhole(pdfPages(pdf), captions, labels);
}

} // namespace bralvo::test::charts
