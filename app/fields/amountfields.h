// Sizing the bill window's amount fields (the lines' unit price and
// total columns, the summary and total labels) so that every amount the
// editor accepts shows whole: the largest one, negative, with the widest
// currency symbol the bill may be in.
#pragma once

#include <QList>
#include <QStringList>

class QFont;
class QLabel;

namespace bralvo::platform { class StringGrid; }

namespace bralvo::app {

// The pixel width, in that font, of -kLargestAmount as money followed by
// a blank and the widest of the symbols (the bare amount when none).
int WidestAmountWidth(const QFont &font, const QStringList &symbols);

// The room a right-aligned grid cell leaves its text (the cell painter's
// margin): an amount fits in a column this much wider than the text.
constexpr int kAmountCellMargin = 8;

// Widens the shown columns to the widest amount in the grid's font plus
// kAmountCellMargin; never narrows one, and hidden columns stay hidden.
void FitAmountColumns(platform::StringGrid &grid, const QList<int> &columns, const QStringList &symbols);

// Widens the label to the left, its right edge kept, until its contents
// hold the widest amount in its font; never narrows it.
void FitAmountLabel(QLabel &label, const QStringList &symbols);

} // namespace bralvo::app
