// Window helpers: link labels, money columns, focus colours, centred
// panels, column widths, cell drawing and grid row stepping.
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/windowhelpers.h"

#include "platform/regionalsettings.h"
#include "platform/widgets/stringgrid.h"
#include "tests/support/urlrecorder.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace bralvo::services;

namespace {

TEST(OpenControlLink, OnlyWebMailAndExistingLocalFiles)
{
    QTemporaryFile existing;
    ASSERT_TRUE(existing.open());
    struct Case {
        QString hint;
        QString caption;
        bool opened;
    };
    const Case cases[] = {
        {"http://www.example.com/", "", true},
        {"https://www.iso.org/iso-4217-currency-codes.html", "", true},
        {"mailto:info@example.com?subject=Program Bralvo&body=", "", true},
        {"", "https://www.example.com/", true},  // the caption when there is no hint
        {existing.fileName(), "", true},
        {"/no/such/file.txt", "", false},
        {"ftp://example.com/", "", false},
        {"javascript:alert(1)", "", false},
        {"smb://server/share", "", false},
        {"/bin/sh -c reboot", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.hint + " | " + c.caption).toStdString());
        bralvo::test::UrlRecorder recorder;
        QLabel label(c.caption);
        label.setToolTip(c.hint);
        OpenControlLink(label);
        EXPECT_EQ(recorder.opened().size(), c.opened ? 1 : 0);
    }
}

TEST(FormatGridMoneyColumns, RewritesDataRowsOfListedColumns)
{
    bralvo::platform::RegionalSettings slovak = bralvo::platform::regionalSettings();
    slovak.decimalSeparator = QLatin1Char(',');
    slovak.thousandSeparator = QLatin1Char(' ');
    const bralvo::platform::ScopedRegionalSettings scoped(slovak);
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(4);
    const char *cells[4][3] = {{"Názov", "Suma", "DPH"},
                               {"a", "1234.5", "19"},
                               {"b", "1,2,3", "0.125"},
                               {"Spolu", "99", "7"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid.setCell(col, row, cells[row][col]);
    FormatGridMoneyColumns(grid, "1;2");
    EXPECT_EQ(grid.cell(1, 0), "Suma");        // titles untouched
    EXPECT_EQ(grid.cell(1, 1), "1 234,50");
    EXPECT_EQ(grid.cell(2, 1), "19,00");
    EXPECT_EQ(grid.cell(1, 2), "1,2,3");       // no number: left as it was
    EXPECT_EQ(grid.cell(2, 2), "0,13");
    EXPECT_EQ(grid.cell(1, 3), "99");          // totals row untouched
    EXPECT_EQ(grid.cell(0, 1), "a");
}

TEST(FormatGridMoneyColumns, GridOfTwoRowsIsLeftAlone)
{
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(1);
    grid.setRowCount(2);
    grid.setCell(0, 1, "5");
    FormatGridMoneyColumns(grid, "0");
    EXPECT_EQ(grid.cell(0, 1), "5");
}

// Fields take the focus colour, buttons a maroon font; leaving gives back
// what the window's slot kept. Grids are no input field and stay as they are.
TEST(HighlightOnEnter, FieldsAndButtonsAndTheSlot)
{
    MainColor = QColor(0xCF, 0xE6, 0xFE);
    SavedControlColors = {QColor()};
    QLineEdit edit;
    QPalette yellow = edit.palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    edit.setPalette(yellow);
    HighlightOnEnter(edit, 1, 3);
    EXPECT_EQ(SavedControlColors.size(), 3);
    EXPECT_EQ(SavedControlColors[2], QColor(Qt::yellow));
    EXPECT_EQ(edit.palette().color(QPalette::Base), MainColor);
    RestoreColorOnExit(edit, 3);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::yellow));

    QPushButton button("OK");
    const QColor text = button.palette().color(QPalette::ButtonText);
    HighlightOnEnter(button, 1, 3);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(128, 0, 0));
    RestoreColorOnExit(button, 3);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), text);

    QListWidget list;
    HighlightOnEnter(list, 1, 4);
    EXPECT_EQ(list.palette().color(QPalette::Base), MainColor);

    const QColor listSaved = SavedControlColors[3];
    bralvo::platform::StringGrid grid;
    const QColor gridBase = grid.palette().color(QPalette::Base);
    HighlightOnEnter(grid, 1, 4);
    EXPECT_EQ(grid.palette().color(QPalette::Base), gridBase);
    EXPECT_EQ(SavedControlColors[3], listSaved);
}

TEST(RestoreColorOnExit, SlotNeverFilledGivesTheDefaultColour)
{
    SavedControlColors = {QColor()};
    QLineEdit edit;
    const QColor base = edit.palette().color(QPalette::Base);
    QPalette odd = edit.palette();
    odd.setColor(QPalette::Base, Qt::red);
    edit.setPalette(odd);
    RestoreColorOnExit(edit, 9);
    EXPECT_EQ(edit.palette().color(QPalette::Base), base);
}

TEST(CenterPanels, CentresOnlyPanelsNamedPnl)
{
    QWidget window;
    window.resize(400, 300);
    QWidget panel(&window), other(&window);
    panel.setObjectName("pnlMain");
    other.setObjectName("Panel1");
    panel.resize(101, 50);
    other.setGeometry(7, 9, 100, 50);
    CenterPanels(window);
    EXPECT_EQ(panel.pos(), QPoint(149, 125));
    EXPECT_EQ(other.pos(), QPoint(7, 9));
    window.resize(50, 30);  // smaller than the panel: negative, toward zero
    CenterPanels(window);
    EXPECT_EQ(panel.pos(), QPoint(-25, -10));
}

TEST(SetGridColWidths, ListedWidthsAndHiddenColumns)
{
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(4);
    grid.setRowCount(2);
    SetGridColWidths(grid, "70;100;-1;-1", false);
    EXPECT_EQ(grid.colWidth(0), 70);
    EXPECT_EQ(grid.colWidth(1), 100);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(3));
    SetGridColWidths(grid, "", false);
    EXPECT_EQ(grid.colWidth(0), 70);
    SetGridColWidths(grid, "55;10", true);
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid.colWidth(col), 55) << col;
}

// A centred text wider than its column is cut to the cell: its first
// pixels carry ink (the text is cut at its end, "..."), nothing outside.
TEST(DrawGridCell, WideCentredTextIsClippedToTheCell)
{
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(1);
    grid.setColumnWidth(1, 40);
    grid.setRowHeight(0, 20);
    grid.setCell(1, 0, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    const QRect cell(40, 0, 40, 20);
    DrawGridCell(painter, grid, 0, 1, QFont::Normal, false, 2, AlignCenter, Qt::black, 10, QString(), cell);
    painter.end();
    auto inkInColumns = [&](int from, int to) {
        for (int x = from; x <= to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInColumns(40, 43));  // a left-aligned text would start at +4
    EXPECT_FALSE(inkInColumns(0, 39));
    EXPECT_FALSE(inkInColumns(80, 119));
}

// The ink rows and columns of what DrawGridCell painted into a white image.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
};
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// One cell 60 pixels wide, painted by DrawGridCell in a 9-point font.
QImage paintedCell(const QString &text, int rowHeight, int alignment)
{
    bralvo::platform::StringGrid grid;
    grid.setFixedRows(0);  // a data row: title rows are the header's, of its own height
    grid.setColumnCount(1);
    grid.setRowCount(1);
    grid.setColumnWidth(0, 60);
    grid.setRowHeight(0, rowHeight);
    grid.setCell(0, 0, text);
    QImage image(60, rowHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    DrawGridCell(painter, grid, 0, 0, QFont::Normal, false, 2, alignment, Qt::black, 9, QString(),
                 QRect(0, 0, 60, rowHeight));
    return image;
}

// Numbers sat at the top of tall rows while the grid's own cells stand in
// the middle; an amount wider than its cell lost its leading digits and
// read as a smaller one.
TEST(DrawGridCell, TextStandsMidRowAndAWideNumberKeepsItsLeadingDigits)
{
    QFont font;
    font.setPointSize(9);
    const int textHeight = QFontMetrics(font).height();
    const struct {
        const char *name;
        int rowHeight;
        int alignment;
    } cases[] = {{"right", 40, AlignRight}, {"centred", 40, AlignCenter}, {"left", 40, AlignLeft}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Ink ink = inkOf(paintedCell("1 234,50", c.rowHeight, c.alignment));
        ASSERT_GE(ink.top, 0);
        const int above = ink.top, below = c.rowHeight - 1 - ink.bottom;
        EXPECT_LE(std::abs(above - below), textHeight / 2) << above << " above, " << below << " below";
    }
    EXPECT_GE(inkOf(paintedCell("1 234,50", 17, AlignRight)).top, 2);  // a low row keeps its offset
    // Two amounts that differ in their first digit only must not look alike.
    for (int alignment : {AlignRight, AlignCenter}) {
        SCOPED_TRACE(alignment);
        EXPECT_NE(paintedCell("123 456 789 012 345,00", 20, alignment),
                  paintedCell("923 456 789 012 345,00", 20, alignment));
    }
}

TEST(StepGridRow, RowAfterTheDeletedOneOrTheLastDataRow)
{
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(1);
    grid.setRowCount(6);  // titles, four lines, the totals row
    StepGridRow(grid, 2, 1);
    EXPECT_EQ(grid.currentRowIndex(), 3);
    StepGridRow(grid, 4, 1);  // the last line went: the one before the totals
    EXPECT_EQ(grid.currentRowIndex(), 4);
}

} // namespace


namespace {

// A message box closing hands the focus back without a focus-out first,
// and the window's one slot was shared by fields and buttons: the saved
// colour became the highlight itself or another control's colour, and
// fields stayed blue or turned black, buttons stayed maroon.
TEST(HighlightOnEnter, ColoursStayPairedAcrossMessageBoxFocusMoves)
{
    SavedControlColors = {QColor()};
    QLineEdit name;
    QLineEdit other;
    QPushButton button("OK");
    const QColor base = name.palette().color(QPalette::Base);
    const QColor text = button.palette().color(QPalette::ButtonText);

    HighlightOnEnter(name, 1, 1);
    HighlightOnEnter(button, 1, 1);   // the slot now holds the button's font
    HighlightOnEnter(name, 1, 1);     // focus back after the box, no exit before
    RestoreColorOnExit(name, 1);
    RestoreColorOnExit(button, 1);
    RestoreColorOnExit(other, 1);     // an exit without an enter
    EXPECT_EQ(name.palette().color(QPalette::Base), base);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), text);
    EXPECT_EQ(other.palette().color(QPalette::Base), base);

    HighlightOnEnter(name, 1, 1);
    RestoreColorOnExit(name, 1);
    RestoreColorOnExit(name, 1);      // a second exit changes nothing
    EXPECT_EQ(name.palette().color(QPalette::Base), base);
}

// The focus may move while its window is without the keyboard (a message
// box up), where no control's exit comes: the colour still stands on one
// control of a window at most. Another window keeps its own.
TEST(HighlightOnEnter, OneControlOfAWindowAtMost)
{
    SavedControlColors = {QColor()};
    QWidget window;
    auto *name = new QLineEdit(&window);
    auto *save = new QPushButton(QStringLiteral("Save"), &window);
    QWidget box;
    auto *ok = new QPushButton(QStringLiteral("OK"), &box);
    const QColor base = name->palette().color(QPalette::Base);
    const QColor text = save->palette().color(QPalette::ButtonText);

    HighlightOnEnter(*save, 1, 1);
    HighlightOnEnter(*ok, 1, 1);
    HighlightOnEnter(*name, 1, 1);
    EXPECT_EQ(name->palette().color(QPalette::Base), MainColor);
    EXPECT_EQ(save->palette().color(QPalette::ButtonText), text);
    EXPECT_EQ(ok->palette().color(QPalette::ButtonText), QColor(128, 0, 0));

    HighlightOnEnter(*save, 1, 1);
    EXPECT_EQ(name->palette().color(QPalette::Base), base);
    EXPECT_EQ(save->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
}

} // namespace
