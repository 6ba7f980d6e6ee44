// A long string grid seen through a window of rows: the view holds only
// the window, yet everything the user meets is the grid's own rows. Each
// test drives a windowed grid and the same grid shown whole side by side.
#include "platform/widgets/stringgrid.h"

#include "platform/widgets/gridrowsource.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using bralvo::platform::StringGrid;

namespace {

constexpr int kRows = 1000;   // source rows, after the title row
constexpr int kSpan = 96;     // rows the windowed view holds

class NumberedRows : public bralvo::platform::GridRowSource {
public:
    int rowCount() const override { return kRows; }
    QString text(int col, int row) const override { return QStringLiteral("r%1c%2").arg(row + 1).arg(col); }
};

void fill(StringGrid &grid, int span)
{
    grid.setViewSpan(span);
    grid.setColumnCount(3);
    grid.setRowCount(2);
    grid.setCell(0, 0, "Číslo");
    grid.adoptRows(1, std::make_unique<NumberedRows>(), kRows + 2);
    grid.resize(320, 240);
    grid.show();
}

// The grid row the view shows at a point of its viewport, read from what
// the view itself displays.
QString shownAt(const StringGrid &grid, int y)
{
    return grid.indexAt(QPoint(5, y)).data().toString();
}

// The vertical scroll bar the user sees beside the rows.
QScrollBar *shownBar(const StringGrid &grid)
{
    for (QScrollBar *bar : grid.findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Vertical && bar->isVisibleTo(&grid))
            return bar;
    ADD_FAILURE() << "no vertical bar is shown";
    return grid.verticalScrollBar();
}

struct Pair {
    StringGrid windowed, whole;
    Pair()
    {
        fill(windowed, kSpan);
        fill(whole, 0);
    }
    // What the user sees and which cell is current, the same on both.
    void expectSame(const char *after) const
    {
        EXPECT_EQ(windowed.currentRow(), whole.currentRow()) << after;
        EXPECT_EQ(windowed.currentColumn(), whole.currentColumn()) << after;
        for (int y : {0, 100, windowed.viewport()->height() - 1})
            EXPECT_EQ(shownAt(windowed, y), shownAt(whole, y)) << after << " at y " << y;
        const QModelIndex current = windowed.currentIndex();
        if (current.isValid()) {
            EXPECT_EQ(current.data().toString(), windowed.cell(current.column(), windowed.currentRow())) << after;
        }
    }
};

} // namespace

TEST(StringGridWindow, TheViewHoldsOnlyTheWindow)
{
    Pair grids;
    EXPECT_EQ(grids.windowed.rowCount(), kRows + 2);
    EXPECT_EQ(grids.windowed.model()->rowCount(), kSpan);
    EXPECT_EQ(grids.windowed.verticalHeader()->count(), kSpan);
    EXPECT_EQ(grids.whole.model()->rowCount(), kRows + 1);  // the title row is the header's
    EXPECT_EQ(grids.windowed.cell(0, 700), "r700c0");

    // Shrunk below its span the grid is shown whole again.
    grids.windowed.setRowCount(10);
    EXPECT_EQ(grids.windowed.model()->rowCount(), 9);
    EXPECT_EQ(grids.windowed.cell(1, 9), "r9c1");
}

TEST(StringGridWindow, KeysStepThroughEveryRowAsInTheWholeGrid)
{
    Pair grids;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
    } keys[] = {
        {Qt::Key_Down, Qt::NoModifier, 150},   {Qt::Key_PageDown, Qt::NoModifier, 40},
        {Qt::Key_Up, Qt::NoModifier, 30},      {Qt::Key_End, Qt::ControlModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 5},       {Qt::Key_PageUp, Qt::NoModifier, 60},
        {Qt::Key_Home, Qt::ControlModifier, 1}, {Qt::Key_Down, Qt::NoModifier, 3},
        {Qt::Key_Right, Qt::NoModifier, 2},    {Qt::Key_PageDown, Qt::NoModifier, 200},
    };
    grids.windowed.setCurrentRowIndex(1);
    grids.whole.setCurrentRowIndex(1);
    for (const auto &press : keys)
        for (int i = 0; i < press.times; ++i) {
            QTest::keyClick(&grids.windowed, press.key, press.modifiers);
            QTest::keyClick(&grids.whole, press.key, press.modifiers);
            const QByteArray after = QTest::toString(press.key) + QByteArray(" #") + QByteArray::number(i);
            grids.expectSame(after.constData());
            if (HasFailure())
                return;
        }
    EXPECT_EQ(grids.windowed.currentRow(), kRows + 1);
}

TEST(StringGridWindow, TheScrollBarSpansTheGridAndTheCurrentCellStays)
{
    Pair grids;
    for (StringGrid *grid : {&grids.windowed, &grids.whole})
        grid->setCurrentRowIndex(5);
    for (StringGrid *grid : {&grids.windowed, &grids.whole})
        grid->scrollToBottom();
    grids.expectSame("scrolled to the bottom");
    EXPECT_EQ(shownAt(grids.windowed, grids.windowed.viewport()->height() - 1), "")  // the empty last row
        << "the last rows are shown";

    // The wheel scrolls the grid, not only the window, over the rows and
    // over the bar.
    for (int turn = 0; turn < 40; ++turn) {
        for (StringGrid *grid : {&grids.windowed, &grids.whole}) {
            QWidget *under = turn % 2 ? shownBar(*grid) : grid->viewport();
            QWheelEvent wheel(QPointF(5, 5), under->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(under, &wheel);
        }
        grids.expectSame(turn % 2 ? "wheeled over the bar" : "wheeled over the rows");
        if (HasFailure())
            return;
    }

    // A step from the current cell, far outside the rows shown.
    for (StringGrid *grid : {&grids.windowed, &grids.whole})
        QTest::keyClick(grid, Qt::Key_Down);
    grids.expectSame("stepped from row 5");
    EXPECT_EQ(grids.windowed.currentRow(), 6);

    // The bar's far end and a place in the middle, as a user drags it.
    for (double share : {1.0, 0.5, 0.0, 0.73}) {
        for (StringGrid *grid : {&grids.windowed, &grids.whole}) {
            QScrollBar *bar = shownBar(*grid);
            bar->setValue(int(bar->maximum() * share));
        }
        grids.expectSame(QByteArray("dragged to ").append(QByteArray::number(share)).constData());
    }
}

TEST(StringGridWindow, ClicksAndThePainterSpeakOfGridRows)
{
    Pair grids;
    grids.windowed.scrollToBottom();
    QSignalSpy clicked(&grids.windowed, &StringGrid::cellClicked);
    const QModelIndex target = grids.windowed.indexAt(QPoint(5, 20));
    QTest::mouseClick(grids.windowed.viewport(), Qt::LeftButton, {}, QPoint(5, 20));
    ASSERT_EQ(clicked.count(), 1);
    const int row = clicked.first().at(0).toInt();
    EXPECT_GT(row, kRows - 20);
    EXPECT_EQ(grids.windowed.cell(0, row), target.data().toString());
    EXPECT_EQ(grids.windowed.currentRow(), row);

    QList<int> painted;
    grids.windowed.setCellPainter([&](QPainter &, const QRect &, int col, int paintedRow, bool) {
        if (col == 0)
            painted.append(paintedRow);
        EXPECT_EQ(grids.windowed.rowHeight(paintedRow), grids.whole.rowHeight(paintedRow)) << "row " << paintedRow;
        return false;
    });
    QImage image(grids.windowed.size(), QImage::Format_ARGB32);
    grids.windowed.render(&image);
    EXPECT_TRUE(painted.contains(kRows + 1)) << "the last row is painted as itself";
    EXPECT_TRUE(painted.contains(row));
}
