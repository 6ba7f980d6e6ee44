// The title rows of a string grid stay where they are while its rows
// scroll, and the current row is shown whole under them: what the user
// sees is read from the grid's own rendering, driven by real keys.
#include "platform/widgets/stringgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using bralvo::platform::StringGrid;

namespace {

constexpr int kBills = 300;

// Titles, 300 bills and the empty row that closes a bill list.
void fillBillList(StringGrid &grid, int span)
{
    grid.setViewSpan(span);
    grid.setColumnCount(3);
    grid.setRowCount(kBills + 2);
    grid.setCell(0, 0, QString::fromUtf8("Číslo"));
    grid.setCell(1, 0, QString::fromUtf8("Odberateľ"));
    grid.setCell(2, 0, "Suma");
    for (int row = 1; row <= kBills; ++row) {
        grid.setCell(0, row, QStringLiteral("F%1").arg(row, 5, 10, QLatin1Char('0')));
        grid.setCell(1, row, QStringLiteral("Zákazník %1").arg(row));
        grid.setCell(2, row, QStringLiteral("%1,00").arg(100 + row));
    }
    grid.setColWidth(0, 90);
    grid.setColWidth(1, 200);
    grid.setColWidth(2, 90);
    grid.verticalHeader()->setDefaultSectionSize(17);
    grid.resize(420, 300);
}

// The strip of the grid above its rows, as wide as they are, as painted.
QImage titleStrip(StringGrid &grid)
{
    const QRect rows = grid.viewport()->geometry();
    return grid.grab(QRect(rows.left(), grid.frameWidth(), rows.width(), rows.top() - grid.frameWidth())).toImage();
}

struct Case {
    const char *name;
    int span;
};

class GridTitles : public ::testing::TestWithParam<Case> {};

TEST_P(GridTitles, StayAboveTheRowsAndTheCurrentRowIsWhole)
{
    StringGrid grid;
    fillBillList(grid, GetParam().span);
    // Opened as the bill list opens: on the last bill, scrolled to the end.
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setCurrentRowIndex(kBills);
    grid.scrollToBottom();
    grid.setFocus();

    ASSERT_GE(grid.viewport()->geometry().top(), grid.rowHeight(0)) << "no room is kept for the titles";
    const QImage titles = titleStrip(grid);
    const struct {
        const char *keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
    } steps[] = {
        {"opened", Qt::Key_unknown, Qt::NoModifier, 0},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 1},
        {"Page Down x5", Qt::Key_PageDown, Qt::NoModifier, 5},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 1},
        {"Page Up x3", Qt::Key_PageUp, Qt::NoModifier, 3},
        {"Up", Qt::Key_Up, Qt::NoModifier, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.keys);
        for (int i = 0; i < step.times; ++i)
            QTest::keyClick(&grid, step.key, step.modifiers);
        EXPECT_EQ(titleStrip(grid), titles) << "the titles moved or were covered";
        EXPECT_GE(grid.currentRow(), grid.fixedRows());
        const QRect current = grid.visualRect(grid.currentIndex());
        EXPECT_TRUE(grid.viewport()->rect().contains(current))
            << "row " << grid.currentRow() << " at " << current.top() << ".." << current.bottom();
        // The top row under the titles is shown from its top.
        const QModelIndex top = grid.indexAt(QPoint(1, 0));
        EXPECT_EQ(grid.visualRect(top).top(), 0);
    }
    // The strip holds the titles: it differs from an empty grid's.
    StringGrid untitled;
    fillBillList(untitled, GetParam().span);
    for (int col = 0; col < 3; ++col)
        untitled.setCell(col, 0, QString());
    untitled.show();
    QApplication::setActiveWindow(&untitled);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&untitled));
    EXPECT_NE(titleStrip(untitled), titles);
}

INSTANTIATE_TEST_SUITE_P(ShownWholeAndWindowed, GridTitles,
                         ::testing::Values(Case{"whole", StringGrid::kDefaultViewSpan}, Case{"windowed", 64}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST(GridTitles, AClickOnATitleLeavesTheCurrentRow)
{
    StringGrid grid;
    fillBillList(grid, StringGrid::kDefaultViewSpan);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentRowIndex(5);
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);
    // Where the user sees the first title, whatever draws it there.
    const QPoint title(grid.frameWidth() + 10, grid.frameWidth() + grid.rowHeight(0) / 2);
    QWidget *under = grid.childAt(title);
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&grid, title));
    EXPECT_EQ(grid.currentRow(), 5);
    EXPECT_EQ(clicked.count(), 0);
}

// The room above the rows follows the number of title rows the grid has.
TEST(GridTitles, TheirRoomFollowsTheTitleRows)
{
    StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(0);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto room = [&] {
        QCoreApplication::processEvents();
        return grid.viewport()->geometry().top() - grid.frameWidth();
    };
    EXPECT_EQ(room(), 0) << "an empty grid has no titles";
    grid.setRowCount(4);
    grid.setCell(0, 0, "A");
    EXPECT_EQ(room(), grid.rowHeight(0));
    EXPECT_EQ(grid.model()->rowCount(), 3);

    grid.setFixedRows(2);
    grid.setCell(0, 1, "B");
    EXPECT_EQ(room(), 2 * grid.rowHeight(0));
    EXPECT_EQ(grid.model()->rowCount(), 2);
    grid.setCurrentRowIndex(1);
    EXPECT_EQ(grid.currentRow(), -1) << "the second title row became current";
    grid.setCurrentRowIndex(2);
    EXPECT_EQ(grid.currentRow(), 2);

    grid.setFixedRows(0);
    EXPECT_EQ(room(), 0);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}
