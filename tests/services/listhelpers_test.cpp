// Padding, transliteration, list and grid searches, selection steps.
#include "services/listhelpers.h"

#include "platform/widgets/stringgrid.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace bralvo::services;

TEST(PadString, PadsAndCutsByMode)
{
    struct Case { const char *text; char mode; int width; const char *expected; };
    const Case cases[] = {
        {"ab", 'C', 5, "_ab__"},    // one pad before, two after
        {"ab", 'R', 5, "___ab"},
        {"ab", 'L', 5, "ab___"},
        {"ab", 'X', 5, "___ab"},    // an unknown mode counts as 'R'
        {"abcdef", 'C', 3, "bcd"},
        {"abcdef", 'L', 3, "abc"},
        {"abcdef", 'R', 3, "def"},
        {"abcdef", 'C', 4, "bcde"},
        {"abc", 'C', 3, "abc"},
        {"", 'C', 2, "__"},
        {"abc", 'L', 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.mode + " " + std::to_string(c.width));
        EXPECT_EQ(PadString(c.text, '_', c.mode, c.width), QString(c.expected));
    }
}

TEST(RemoveDiacritics, TransliteratesWindows1250)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"Žltý kôň", "Zlty kon"},
        {"ľščťžýáíéúäňô", "lsctzyaieuano"},
        {"ĽŠČŤŽÝÁÍÉÚÄŇÔ", "LSCTZYAIEUANO"},
        {"€ 5 – „x“", "@ 5 _ \"x\""},
        {"plain ASCII 123", "plain ASCII 123"},
        {"ß ÷ ×", "@ / x"},
        {"日本", "日本"},  // outside the code page: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RemoveDiacritics(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(IndexInStringList, PartialIsCaseSensitiveAndWholeIgnoresCase)
{
    const QStringList list = {"", "Košice", "Bratislava", "bratislava"};
    struct Case { const char *text; bool partial; int expected; };
    const Case cases[] = {
        {"", true, -1},        // an empty text never matches partially
        {"", false, 0},        // but equals the first empty item
        {"BRATISLAVA", false, 2},
        {"ati", true, 2},
        {"Ati", true, -1},
        {"KOŠICE", false, 1},  // locale case folding beyond ASCII
        {"Nitra", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IndexInStringList(QString::fromUtf8(c.text), list, c.partial), c.expected);
    }
    QComboBox combo;
    combo.addItems(list);
    EXPECT_EQ(IndexInStrings("ati", combo, true), 2);
    QListWidget box;
    box.addItems(list);
    EXPECT_EQ(IndexInStrings("bratislava", box, false), 2);
}

TEST(IndexInGridColumn, SearchesTitlesTooAndFoldsOnlyAscii)
{
    bralvo::platform::StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(4);
    grid.setCell(1, 0, "Názov");
    grid.setCell(1, 1, "čaj");
    grid.setCell(1, 2, "Káva");
    EXPECT_EQ(IndexInGridColumn("NáZOV", 1, grid, false), 0);
    EXPECT_EQ(IndexInGridColumn("NÁZOV", 1, grid, false), -1);  // Á is not A-Z
    EXPECT_EQ(IndexInGridColumn("KáVA", 1, grid, false), 2);
    EXPECT_EQ(IndexInGridColumn("áv", 1, grid, true), 2);
    EXPECT_EQ(IndexInGridColumn("", 1, grid, true), -1);
}

TEST(SteppedIndex, PicksTheEntryAfterADeletedOne)
{
    struct Case { int count, index, delta, expected; };
    const Case cases[] = {
        {4, 4, 0, 2},   // the last of five deleted: four remain, index 2
        {4, 1, 0, 1},   // item 1 of five deleted: the next one moved up
        {1, 1, 0, 0},
        {0, 0, 0, -1},
        {5, 2, 1, 3},   // a grid with a totals row
        {3, 2, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.index << "/" << c.delta);
        EXPECT_EQ(SteppedIndex(c.count, c.index, c.delta), c.expected);
    }
    QListWidget box;
    box.addItems({"a", "b", "c", "d"});
    StepListBoxSelection(box, 4, 0);
    EXPECT_EQ(box.currentRow(), 2);
}

// A refilled list shows the name it showed, wherever the name now stands;
// a name gone leaves the list's "nothing" entry, never the one that took
// its place.
TEST(RefillComboKeepingText, KeepsTheShownNameNotItsPlace)
{
    struct Case {
        QStringList before;
        int chosen;
        QStringList after;
        int none;
        int expected;
    };
    const Case cases[] = {
        {{"", "PozA", "PozB"}, 1, {"", "Aaa", "PozA", "PozB"}, 0, 2},  // a name added before it
        {{"UcetA", "UcetB"}, 1, {"", "UcetA", "UcetB"}, 0, 2},          // an empty entry put first
        {{"", "PozA", "PozB"}, 2, {"", "PozA"}, 0, 0},                  // gone: the empty entry
        {{"PozA", "PozB"}, 0, {"PozB", "PozC"}, -1, -1},                // gone: nothing
        {{"", "PozA"}, 0, {"", "Aaa", "PozA"}, 0, 0},                   // the empty entry stays
        {{"PozA", "PozB"}, -1, {"PozA", "PozB"}, -1, -1},               // nothing chosen stays so
        {{"pozb"}, 0, {"PozA", "PozB"}, -1, 1},                         // another letter case
        {{"a", "b"}, 1, {}, 0, -1},                                     // an empty list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.join(',').toStdString() << " @" << c.chosen << " -> "
                                        << c.after.join(',').toStdString());
        QComboBox combo;
        combo.addItems(c.before);
        combo.setCurrentIndex(c.chosen);
        const QString shown = combo.currentText();
        int changes = 0;
        QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
        RefillComboKeepingText(combo, c.after, c.none);
        EXPECT_EQ(combo.currentIndex(), c.expected);
        EXPECT_EQ(combo.count(), c.after.size());
        if (c.expected > 0) {
            EXPECT_EQ(combo.currentText().toLower(), shown.toLower());
        }
        EXPECT_EQ(changes, 0) << "a refill is no choice";
    }
}

// An editable list given a text opens on the entry equal to it, or on none
// where no entry is; the text stays as given, and only a changed text is
// heard as an edit (never the empty line between two entries).
TEST(ShowComboText, OpensOnTheEntryShownOrOnNone)
{
    const QStringList forms = {QString::fromUtf8("prevodný príkaz"), QString::fromUtf8("hotovosť"), "dobierka"};
    struct Case {
        int before;          // the entry current before; -1: none, `typed` in the line
        const char *typed;
        const char *shown;
        int expected;
    };
    const Case cases[] = {
        {0, "", "hotovosť", 1},           // another entry current
        {-1, "", "dobierka", 2},          // none current
        {-1, "dobierka", "dobierka", 2},  // typed as an entry reads
        {2, "", "0308", -1},              // in no entry: none
        {1, "", "Hotovosť", -1},          // another letter case is another text
        {1, "", "", -1},
        {1, "", "hotovosť", 1},           // shown already
        {-1, "EUR", "EUR", -1},           // as typed: nothing changes
    };
    for (const Case &c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        SCOPED_TRACE(testing::Message() << c.before << "/" << c.typed << " -> " << c.shown);
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems(forms);
        combo.setCurrentIndex(c.before);
        if (c.before < 0)
            combo.setEditText(QString::fromUtf8(c.typed));
        const QString first = combo.currentText();
        QStringList edits;
        int picks = 0;
        QObject::connect(&combo, &QComboBox::editTextChanged, [&](const QString &text) { edits << text; });
        QObject::connect(&combo, &QComboBox::activated, [&] { ++picks; });
        ShowComboText(combo, shown);
        EXPECT_EQ(combo.currentIndex(), c.expected);
        EXPECT_EQ(combo.currentText(), shown);
        EXPECT_EQ(edits, first == shown ? QStringList() : QStringList{shown});
        EXPECT_EQ(picks, 0) << "showing is no choice";
    }
}
