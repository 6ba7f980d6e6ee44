// The message box's text, laid out and drawn line by line.
#include "services/messagetextview.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

namespace bralvo::services {

// Splits the text at LF into paragraphs, each laid out by its own QTextLayout and stacked below
// the one before. layOut does this at a given width and returns the total height, rounded up.
// heightForWidth runs it into a throwaway list, while resizeEvent and changeEvent keep m_layouts
// laid out at the widget's current width; paintEvent draws that list and lines() reports it.
// sizeHint pairs the unbroken width with the height at that width.
MessageTextView::MessageTextView(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text grows taller as it narrows, so layouts must ask its height at the width they offer.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

MessageTextView::~MessageTextView() = default;

int MessageTextView::naturalWidth() const
{
    int widest = 0;
    // Each paragraph is measured whole: for "ab\ncdef" the result is the width of "cdef".
    for (const QString &paragraph : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, fontMetrics().horizontalAdvance(paragraph));
    return widest;
}

int MessageTextView::widestWord() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int widest = 0;
    // Leading blanks yield no empty word, and a text of only blanks gives 0.
    for (const QString &word : m_text.split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, fontMetrics().horizontalAdvance(word));
    return widest;
}

int MessageTextView::layOut(int width, Layouts &layouts) const
{
    QTextOption option;
    // Between words where a line has room for them; inside a word only
    // where the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layouts.clear();
    // y runs across all paragraphs, so each paragraph starts below the last line of the one
    // before.
    qreal y = 0;
    for (const QString &paragraph : m_text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // Each line's height then counts the font's leading, so stacked lines keep the font's
            // usual spacing.
            line.setLeadingIncluded(true);
            // A width of 0 or less, as before the first resize, is laid out as 1 pixel.
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    // Rounds up so fractional heights never lose a pixel: three lines of 13.4 give 40.2, reported
    // as 41.
    return int(std::ceil(y));
}

int MessageTextView::heightForWidth(int width) const
{
    Layouts scratch;
    return layOut(width, scratch);
}

QSize MessageTextView::sizeHint() const
{
    const int width = naturalWidth();
    return {width, heightForWidth(width)};
}

QSize MessageTextView::minimumSizeHint() const
{
    // Four average characters wide and one line high.
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().lineSpacing()};
}

QList<MessageTextView::Line> MessageTextView::lines() const
{
    QList<Line> shown;
    for (const auto &layout : m_layouts)
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Lines were placed at their y in layOut, so the rect is already in widget
            // coordinates.
            shown.append({layout->text().mid(line.textStart(), line.textLength()), line.naturalTextRect()});
        }
    return shown;
}

void MessageTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    for (const auto &layout : m_layouts)
        layout->draw(&painter, QPointF(0, 0));
}

void MessageTextView::resizeEvent(QResizeEvent *event)
{
    // Laid out again at the new width before anything paints from m_layouts.
    layOut(width(), m_layouts);
    QWidget::resizeEvent(event);
}

void MessageTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // A new font changes every measure: the lines are laid out again, and updateGeometry makes
        // the layout ask for the new hints.
        layOut(width(), m_layouts);
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace bralvo::services
