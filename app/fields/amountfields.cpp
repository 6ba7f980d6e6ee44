// Amount fields measured by the font they are drawn in.
#include "app/fields/amountfields.h"

#include "app/bills/billlines.h"
#include "platform/widgets/stringgrid.h"
#include "services/numbers.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace bralvo::app {

int WidestAmountWidth(const QFont &font, const QStringList &symbols)
{
    const QFontMetrics metrics(font);
    // The largest amount is measured negative because the leading minus sign widens it.
    const QString amount = services::FormatMoney(-kLargestAmount);
    int widest = metrics.horizontalAdvance(amount);
    // Each symbol is tried after a blank and the widest result is kept, so with an empty list the
    // bare amount sets the width.
    for (const QString &symbol : symbols)
        widest = std::max(widest, metrics.horizontalAdvance(amount + QLatin1Char(' ') + symbol));
    return widest;
}

void FitAmountColumns(platform::StringGrid &grid, const QList<int> &columns, const QStringList &symbols)
{
    const int wanted = WidestAmountWidth(grid.font(), symbols) + kAmountCellMargin;
    for (const int col : columns) {
        const int width = grid.colWidth(col);
        // Only a column narrower than wanted and with a non-negative width is widened, so a column
        // of negative width keeps its width.
        if (width >= 0 && width < wanted)
            grid.setColWidth(col, wanted);
    }
}

void FitAmountLabel(QLabel &label, const QStringList &symbols)
{
    // This is the room around the text: the label's outer width minus its contents width, plus
    // both margins. For example, width 100, contents 96 and margin 2 give 100 - 96 + 4 = 8.
    const int frame = label.width() - label.contentsRect().width() + 2 * label.margin();
    const int wanted = WidestAmountWidth(label.font(), symbols) + frame;
    if (label.width() >= wanted)
        return;
    QRect box = label.geometry();
    // QRect's width is right - left + 1, so this moves only the left edge. For example, right 299
    // and wanted 120 give left 180 and a width of 120.
    box.setLeft(box.right() + 1 - wanted);
    label.setGeometry(box);
}

} // namespace bralvo::app
