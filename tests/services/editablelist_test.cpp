// An editable list keeps its current entry on the text it shows: what is
// typed into it stays until an entry is picked, and the list opens on the
// entry equal to the text or on none.
#include "services/editablelist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace bralvo::services;

namespace {

const QStringList kForms = {QString::fromUtf8("prevodný príkaz"), QString::fromUtf8("hotovosť"), "dobierka"};

// Keys into the combo, or into its list while that is open: '*' is
// Ctrl+A, '$' End, '<' Left, '>' Alt+Down (the list opens), 'v' Down, '^'
// Up, 'E' Enter, 'X' Esc; other characters are typed.
void press(QComboBox &combo, const char *keys)
{
    for (const char *k = keys; *k; ++k) {
        QWidget *target = combo.view()->isVisible() ? static_cast<QWidget *>(combo.view()) : &combo;
        switch (*k) {
        case '>': QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier); break;
        case 'v': QTest::keyClick(target, Qt::Key_Down); break;
        case '^': QTest::keyClick(target, Qt::Key_Up); break;
        case 'E': QTest::keyClick(target, Qt::Key_Return); break;
        case 'X': QTest::keyClick(target, Qt::Key_Escape); break;
        case '<': QTest::keyClick(target, Qt::Key_Left); break;
        case '$': QTest::keyClick(target, Qt::Key_End); break;
        case '*': QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
        default: QTest::keyClick(target, *k); break;
        }
        QApplication::processEvents();
    }
}

} // namespace

// Typed over an entry, stored as no entry, or typed as an entry reads:
// the list opens on the entry equal to the text, or on none; Enter with
// none keeps the text, Down reaches the first entry. The entries stay.
TEST(KeepListOnShownText, OpensOnTheEntryTheTextIsOrOnNone)
{
    struct Case {
        int before;            // the entry current first; -1: `shown` set as no entry
        const char *shown;
        const char *keys;      // see press()
        int openRow;           // the list's current row once opened; -2: not opened
        const char *expected;  // the text at the end
        int expectedIndex;
    };
    const Case cases[] = {
        {1, "", "*kartou>E", -1, "kartou", -1},           // typed over an entry
        {1, "", "*kartou>X", -1, "kartou", -1},
        {1, "", "*kartou>vE", -1, "prevodný príkaz", 0},  // Down: the first entry
        {2, "", "*kartou>^E", -1, "prevodný príkaz", 0},  // Up: the first too
        {-1, "kartou", ">E", -1, "kartou", -1},           // stored, no entry
        {-1, "kartou", ">vvE", -1, "hotovosť", 1},
        {0, "", "*dobierka>E", 2, "dobierka", 2},          // typed as an entry reads
        {0, "", "*Dobierka>E", 2, "dobierka", 2},          // Qt takes it for that entry as the line is left
        {1, "", "$<<xy", -2, "hotovoxysť", -1},           // the line stays as the user left it
        {1, "", "*kartouv", -2, "prevodný príkaz", 0},     // and steps from none
        {1, "", "*kartouE", -2, "kartou", -1},            // Enter in the line adds no entry
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << "/" << c.shown << " " << c.keys);
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems(kForms);
        KeepListOnShownText(combo);
        combo.setCurrentIndex(c.before);
        if (c.before < 0)
            combo.setEditText(QString::fromUtf8(c.shown));
        combo.show();
        QApplication::setActiveWindow(&combo);
        combo.setFocus();
        int opened = -2;
        const QByteArray keys(c.keys);
        const qsizetype open = keys.indexOf('>');
        press(combo, keys.left(open < 0 ? keys.size() : open).constData());
        if (open >= 0) {
            press(combo, ">");
            ASSERT_TRUE(combo.view()->isVisible());
            opened = combo.view()->currentIndex().row();
            press(combo, keys.mid(open + 1).constData());
        }
        EXPECT_EQ(opened, c.openRow);
        EXPECT_FALSE(combo.view()->isVisible());
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(combo.currentIndex(), c.expectedIndex);
        EXPECT_EQ(combo.count(), kForms.size()) << "the entries changed";
    }
}
