// What the overview charts' tests read back: money as the program writes
// it, the part of a widget the window shows, and a printed chart's pages
// (words by pdftotext, pictures by pdftoppm) with the search for a text
// printed whole.
#pragma once

#include "tests/report/export/pdftools.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace bralvo::test::charts {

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
// as pdftoppm draws it.
inline QList<PdfPage> pdfPages(const QString &file)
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
    QTemporaryDir dir;
    const auto run = runTool("pdftoppm", {"-r", "144", "-png", file, dir.filePath("p")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList images = QDir(dir.path()).entryList({"p-*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(images.size(), pages.size());
    for (int i = 0; i < pages.size() && i < images.size(); ++i)
        pages[i].image = QImage(dir.filePath(images[i])).convertToFormat(QImage::Format_RGB32);
    return pages;
}

// Where the text's words stand one after another on one line of a page,
// across or upright: the page and the words' boxes; no page when it is
// not there whole.
inline std::pair<int, QList<QRectF>> findText(const QList<PdfPage> &pages, const QString &text, bool upright)
{
    const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
    // Across: by line, then from the left; upright: by column, then up.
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
        QList<report::testing::PdfWord> words = pages[p].words;
        std::stable_sort(words.begin(), words.end(), orders[upright ? 1 : 0]);
        for (int start = 0; start + tokens.size() <= words.size(); ++start) {
            QList<QRectF> boxes;
            for (int k = 0; k < tokens.size() && words[start + k].text == tokens[k]; ++k)
                boxes << words[start + k].box;
            if (boxes.size() != tokens.size())
                continue;
            const QRectF longest = *std::max_element(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) {
                return std::max(a.width(), a.height()) < std::max(b.width(), b.height());
            });
            if ((longest.height() > longest.width()) == upright)
                return {p, boxes};
        }
    }
    return {-1, {}};
}

// The printed chart holds every caption whole on one line of a page,
// each word inside the sheet and inked there; the bars' labels too.
inline void expectPrintedWhole(const QString &pdf, const QStringList &captions, const QStringList &labels)
{
    const QList<PdfPage> pages = pdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &text : captions + labels) {
        SCOPED_TRACE(text.toStdString());
        const auto [page, boxes] = findText(pages, text, !captions.contains(text));
        ASSERT_GE(page, 0) << "not printed whole";
        const QRectF sheet(QPointF(0, 0), pages[page].size);
        for (const QRectF &box : boxes) {
            EXPECT_TRUE(sheet.contains(box));
            const QRectF inner = box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
            EXPECT_TRUE(inked(pages[page].image, QRectF(inner.topLeft() * 2, inner.size() * 2)));
        }
    }
    for (const PdfPage &page : pages)
        EXPECT_TRUE(report::testing::overlappingWords(page.words).isEmpty())
            << report::testing::overlappingWords(page.words).join('\n').toStdString();
}

} // namespace bralvo::test::charts
