// Typing into both kinds of date field with real clicks and keys: a date
// typed whole is taken wherever the click put the caret, a section typed
// alone replaces that section, and a date that does not exist never
// becomes another day.
#include "platform/regionalsettings.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskeddateedit.h"
#include "tests/support/dateclicks.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QClipboard>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace bralvo;
using namespace bralvo::platform;
using test::DateSection;

namespace {

// A window holding the two kinds of field and a field to move the focus to.
struct DateWindow {
    QWidget window;
    DateEdit *picker = new DateEdit(&window);
    MaskedDateEdit *masked = new MaskedDateEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    DateWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{picker, masked, other})
            layout->addWidget(w);
        picker->setMinimumWidth(160);
        masked->setMinimumWidth(160);
        window.show();
        QApplication::setActiveWindow(&window);
        picker->setDate(QDate(2024, 12, 13));
        masked->setMaskText("13.12.2024");
    }
    QLineEdit &pickerText() { return *picker->findChild<QLineEdit *>(); }
};

struct TypingCase {
    DateSection click;
    const char *typed;
    bool leave;          // the focus leaves the field after the keys
    const char *result;  // what both fields hold; "" for the picker: refused
    const char *masked;  // what the masked field shows, when not `result`
};

const TypingCase kCases[] = {
    {DateSection::Day, "31.12.2024", false, "31.12.2024", nullptr},
    {DateSection::Month, "31.12.2024", false, "31.12.2024", nullptr},
    {DateSection::Year, "31.12.2024", false, "31.12.2024", nullptr},
    {DateSection::Day, "31122024", false, "31.12.2024", nullptr},
    {DateSection::Month, "31122024", false, "31.12.2024", nullptr},
    {DateSection::Year, "31122024", false, "31.12.2024", nullptr},
    {DateSection::Month, "31/12/2024", false, "31.12.2024", nullptr},
    {DateSection::Day, "3x1.12.2024", false, "31.12.2024", nullptr},
    {DateSection::Day, "1.1.2025", false, "01.01.2025", nullptr},
    {DateSection::Day, "29022024", false, "29.02.2024", nullptr},
    {DateSection::Day, "7", true, "07.12.2024", nullptr},
    {DateSection::Month, "5", true, "13.05.2024", nullptr},
    {DateSection::Month, "05", true, "13.05.2024", nullptr},
    {DateSection::Year, "2025", true, "13.12.2025", nullptr},
    {DateSection::Month, "02.2025", true, "13.02.2025", nullptr},
    {DateSection::Day, "31.12.24", true, "31.12.2024", nullptr},
    {DateSection::Day, "31.02.2025", false, "", "31.02.2025"},
    {DateSection::Month, "31.02.2025", false, "", "31.02.2025"},
    {DateSection::Year, "31.02.2025", false, "", "31.02.2025"},
    {DateSection::Day, "29022025", false, "", "29.02.2025"},
    {DateSection::Day, "31.11", true, "", "31.11.2024"},
    {DateSection::Month, "13", true, "", "13.13.2024"},
};

std::string caseName(const TypingCase &c)
{
    return std::string(test::sectionName(c.click)) + " " + c.typed + (c.leave ? " + Tab" : "");
}

} // namespace

TEST(DateTyping, PickerTakesTheTypedDateOrRefusesIt)
{
    for (const TypingCase &c : kCases) {
        SCOPED_TRACE(caseName(c));
        DateWindow w;
        QSignalSpy refused(w.picker, &DateEdit::typedDateRefused);
        QSignalSpy changed(w.picker, &QDateEdit::dateChanged);
        test::clickIntoSection(w.pickerText(), c.click);
        ASSERT_TRUE(w.picker->hasFocus());
        QTest::keyClicks(w.picker, c.typed);
        if (c.leave)
            QTest::keyClick(w.picker, Qt::Key_Tab);
        ASSERT_FALSE(w.picker->isTyping());
        const bool taken = *c.result != '\0';
        EXPECT_EQ(w.picker->date().toString("dd.MM.yyyy"), taken ? c.result : "13.12.2024");
        EXPECT_EQ(w.pickerText().text(), w.picker->date().toString("dd.MM.yyyy"));
        EXPECT_EQ(changed.count(), taken ? 1 : 0);
        ASSERT_EQ(refused.count(), taken ? 0 : 1);
        if (!taken)
            EXPECT_EQ(refused.at(0).at(0).toString(), c.masked);
    }
}

TEST(DateTyping, MaskedFieldKeepsTheTypedText)
{
    for (const TypingCase &c : kCases) {
        SCOPED_TRACE(caseName(c));
        DateWindow w;
        test::clickIntoSection(*w.masked, c.click);
        ASSERT_TRUE(w.masked->hasFocus());
        QTest::keyClicks(w.masked, c.typed);
        if (c.leave)
            QTest::keyClick(w.masked, Qt::Key_Tab);
        EXPECT_EQ(w.masked->maskText(), *c.result ? c.result : c.masked);
    }
}

// Half-typed, the picker shows what is still to come and changes nothing;
// Backspace takes typed digits back; leaving takes what was typed.
TEST(DateTyping, PickerShowsTheTypingUntilItEnds)
{
    DateWindow w;
    QSignalSpy changed(w.picker, &QDateEdit::dateChanged);
    test::clickIntoSection(w.pickerText(), DateSection::Day);
    EXPECT_EQ(w.pickerText().selectedText(), "13");
    QTest::keyClicks(w.picker, "3");
    EXPECT_EQ(w.pickerText().text(), "3_.12.2024");
    QTest::keyClicks(w.picker, "1.0");
    EXPECT_EQ(w.pickerText().text(), "31.0_.2024");
    QTest::keyClick(w.picker, Qt::Key_Backspace);
    EXPECT_EQ(w.pickerText().selectedText(), "12");
    QTest::keyClicks(w.picker, "01");
    EXPECT_EQ(w.pickerText().text(), "31.01.2024");
    EXPECT_EQ(w.pickerText().selectedText(), "2024");
    EXPECT_EQ(changed.count(), 0);
    w.other->setFocus();
    EXPECT_EQ(w.picker->date(), QDate(2024, 1, 31));
    EXPECT_EQ(changed.count(), 1);
}

// Tab into the field selects the day, as before; a pasted date is typed.
TEST(DateTyping, TabAndPasteTypeTheWholeDate)
{
    DateWindow w;
    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_Tab);  // from the last field round to the first
    ASSERT_TRUE(w.picker->hasFocus());
    QTest::keyClicks(w.picker, "24.06.2023");
    EXPECT_EQ(w.picker->date(), QDate(2023, 6, 24));

    QSignalSpy refused(w.picker, &DateEdit::typedDateRefused);
    QGuiApplication::clipboard()->setText("30.02.2023");
    QTest::keyClick(w.picker, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.picker->date(), QDate(2023, 6, 24));
    EXPECT_EQ(refused.count(), 1);
    QGuiApplication::clipboard()->setText(" 01.03.2023 ");
    QTest::keyClick(w.picker, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.picker->date(), QDate(2023, 3, 1));
}

// A committed typing from code (a save while the focus is in the field).
TEST(DateTyping, CommitTakesWhatIsTyped)
{
    DateWindow w;
    test::clickIntoSection(w.pickerText(), DateSection::Year);
    QTest::keyClicks(w.picker, "26");
    EXPECT_TRUE(w.picker->isTyping());
    EXPECT_TRUE(w.picker->commitTyping());
    // "26" lands in the two-digit-year window of the regional settings.
    const int base = QDate::currentDate().year() - regionalSettings().twoDigitYearWindow;
    const int year = base / 100 * 100 + 26;
    EXPECT_EQ(w.picker->date(), QDate(year < base ? year + 100 : year, 12, 13));
}

// A shortcut pressed while a date is half-typed sees the typed date.
TEST(DateTyping, AShortcutSeesTheTypedDate)
{
    DateWindow w;
    QDate seen;
    QShortcut shortcut(QKeySequence(Qt::Key_F2), &w.window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { seen = w.picker->date(); });
    test::clickIntoSection(w.pickerText(), DateSection::Day);
    QTest::keyClicks(w.picker, "24.6");
    QTest::keyClick(w.picker, Qt::Key_F2);
    EXPECT_EQ(seen, QDate(2024, 6, 24));
}
