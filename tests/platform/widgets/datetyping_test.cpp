// Typing into both kinds of date field with real clicks and keys: a date
// typed whole, in any form a Slovak user writes it, is taken wherever the
// click put the caret when the typing ends (Tab or Enter), a section typed
// alone replaces that section, and a date that does not exist, or has a
// section with too many digits, never becomes another day.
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

enum class Refusal { None, NoDate, OutOfRange };

struct TypingCase {
    DateSection click;
    const char *typed;
    const char *date;     // the picker's date once the typing ended
    Refusal refusal;      // the picker's refusal, if any
    const char *said;     // what a refusal names
    const char *masked;   // the masked field's text; nullptr: it refused `said`
};

constexpr Refusal kNone = Refusal::None;
constexpr Refusal kNoDate = Refusal::NoDate;
const char *const kKept = "13.12.2024";

const TypingCase kCases[] = {
    // A whole date, wherever the click put the caret.
    {DateSection::Day, "31.12.2024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Month, "31.12.2024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Year, "31.12.2024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Day, "31122024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Month, "31122024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Year, "31122024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Month, "31/12/2024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Day, "3x1.12.2024", "31.12.2024", kNone, "", "31.12.2024"},
    {DateSection::Day, "1.1.2025", "01.01.2025", kNone, "", "01.01.2025"},
    {DateSection::Day, "29022024", "29.02.2024", kNone, "", "29.02.2024"},
    {DateSection::Day, "31.12.24", "31.12.2024", kNone, "", "31.12.2024"},
    // As Slovak users write dates: blanks after the dots, blanks alone,
    // two-digit years, no separators, no year.
    {DateSection::Day, "15.3.2026", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Day, "15. 3. 2026", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Month, "15. 3. 2026", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Year, "15. 3. 2026", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Day, "1. 1. 2025", "01.01.2025", kNone, "", "01.01.2025"},
    {DateSection::Day, "15 3 2026", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Day, "15.03.26", "15.03.2026", kNone, "", "15.03.2026"},
    {DateSection::Day, "01012026", "01.01.2026", kNone, "", "01.01.2026"},
    {DateSection::Day, "5. 3.", "05.03.2024", kNone, "", "05.03.2024"},
    {DateSection::Month, "5. 3.", "05.03.2024", kNone, "", "05.03.2024"},
    {DateSection::Day, "1.1.", "01.01.2024", kNone, "", "01.01.2024"},
    {DateSection::Year, "1.1.", "01.01.2024", kNone, "", "01.01.2024"},
    // One section.
    {DateSection::Day, "7", "07.12.2024", kNone, "", "07.12.2024"},
    {DateSection::Month, "5", "13.05.2024", kNone, "", "13.05.2024"},
    {DateSection::Month, "05", "13.05.2024", kNone, "", "13.05.2024"},
    {DateSection::Year, "2025", "13.12.2025", kNone, "", "13.12.2025"},
    {DateSection::Month, "02.2025", "13.02.2025", kNone, "", "13.02.2025"},
    // Dates that do not exist: never another day.
    {DateSection::Day, "31.02.2025", kKept, kNoDate, "31.02.2025", "31.02.2025"},
    {DateSection::Month, "31.02.2025", kKept, kNoDate, "31.02.2025", "31.02.2025"},
    {DateSection::Year, "31.02.2025", kKept, kNoDate, "31.02.2025", "31.02.2025"},
    {DateSection::Day, "29022025", kKept, kNoDate, "29.02.2025", "29.02.2025"},
    {DateSection::Day, "31.11", kKept, kNoDate, "31.11.2024", "31.11.2024"},
    {DateSection::Month, "13", kKept, kNoDate, "13.13.2024", "13.13.2024"},
    // A section with too many digits is refused as typed, never cut.
    {DateSection::Day, "31.12.20245", kKept, kNoDate, "31.12.20245", nullptr},
    {DateSection::Month, "31.12.20245", kKept, kNoDate, "31.12.20245", nullptr},
    {DateSection::Year, "31.12.20245", kKept, kNoDate, "31.12.20245", nullptr},
    {DateSection::Day, "3112202455", kKept, kNoDate, "31.12.202455", nullptr},
    {DateSection::Day, "312.12.2024", kKept, kNoDate, "312.12.2024", nullptr},
    {DateSection::Day, "31.123.2024", kKept, kNoDate, "31.123.2024", nullptr},
    {DateSection::Day, "31.012025", kKept, kNoDate, "31.012025", nullptr},
    {DateSection::Year, "20245", kKept, kNoDate, "13.12.20245", nullptr},
    // Years of one or three digits are no year (the masked field keeps
    // them, blanks and all, for saving to refuse).
    {DateSection::Day, "1.1.6", kKept, kNoDate, "01.01.6", "01.01.6   "},
    {DateSection::Year, "6", kKept, kNoDate, "13.12.6", "13.12.6   "},
    {DateSection::Year, "202", kKept, kNoDate, "13.12.202", "13.12.202 "},
    // A date the picker does not reach.
    {DateSection::Day, "01.01.1700", kKept, Refusal::OutOfRange, "01.01.1700", "01.01.1700"},
};

// The keys that end a typing: leaving the field, or Enter.
const Qt::Key kEndings[] = {Qt::Key_Tab, Qt::Key_Return};

std::string caseName(const TypingCase &c, Qt::Key ending)
{
    return std::string(test::sectionName(c.click)) + " \"" + c.typed + "\" + "
           + (ending == Qt::Key_Tab ? "Tab" : "Enter");
}

} // namespace

TEST(DateTyping, PickerTakesTheTypedDateOrRefusesIt)
{
    for (const TypingCase &c : kCases) {
        for (Qt::Key ending : kEndings) {
            SCOPED_TRACE(caseName(c, ending));
            DateWindow w;
            QSignalSpy refused(w.picker, &DateEdit::typedDateRefused);
            QSignalSpy outOfRange(w.picker, &DateEdit::typedDateOutOfRange);
            QSignalSpy changed(w.picker, &QDateEdit::dateChanged);
            test::clickIntoSection(w.pickerText(), c.click);
            ASSERT_TRUE(w.picker->hasFocus());
            QTest::keyClicks(w.picker, c.typed);
            // Nothing is taken while the keys are still coming.
            EXPECT_TRUE(w.picker->isTyping());
            EXPECT_EQ(w.picker->date(), QDate(2024, 12, 13));
            EXPECT_EQ(changed.count(), 0);
            QTest::keyClick(w.picker, ending);
            ASSERT_FALSE(w.picker->isTyping());
            EXPECT_EQ(w.picker->date().toString("dd.MM.yyyy"), c.date);
            EXPECT_EQ(w.pickerText().text(), w.picker->date().toString("dd.MM.yyyy"));
            EXPECT_EQ(changed.count(), c.refusal == kNone && c.date != QString(kKept) ? 1 : 0);
            ASSERT_EQ(refused.count(), c.refusal == kNoDate ? 1 : 0);
            ASSERT_EQ(outOfRange.count(), c.refusal == Refusal::OutOfRange ? 1 : 0);
            if (c.refusal != kNone) {
                EXPECT_EQ((refused.isEmpty() ? outOfRange : refused).at(0).at(0).toString(), c.said);
            }
        }
    }
}

TEST(DateTyping, MaskedFieldKeepsTheTypedText)
{
    for (const TypingCase &c : kCases) {
        for (Qt::Key ending : kEndings) {
            SCOPED_TRACE(caseName(c, ending));
            DateWindow w;
            QSignalSpy refused(w.masked, &MaskedDateEdit::typedDateRefused);
            test::clickIntoSection(*w.masked, c.click);
            ASSERT_TRUE(w.masked->hasFocus());
            QTest::keyClicks(w.masked, c.typed);
            QTest::keyClick(w.masked, ending);
            EXPECT_EQ(w.masked->maskText(), c.masked ? c.masked : kKept);
            ASSERT_EQ(refused.count(), c.masked ? 0 : 1);
            if (!c.masked) {
                EXPECT_EQ(refused.at(0).at(0).toString(), c.said);
            }
        }
    }
}

// Backspace or Delete in a clicked section blanks it: the digits typed
// next are that section, and leaving without a digit changes nothing.
TEST(DateTyping, BackspaceOrDeleteThenDigitsGiveTheTypedDate)
{
    struct Case {
        DateSection click;
        const char *digits;
        const char *result;
    };
    const Case cases[] = {{DateSection::Day, "05", "05.12.2024"},
                          {DateSection::Day, "5", "05.12.2024"},
                          {DateSection::Month, "3", "13.03.2024"},
                          {DateSection::Year, "2025", "13.12.2025"},
                          {DateSection::Day, "", "13.12.2024"}};
    for (const Case &c : cases) {
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            SCOPED_TRACE(std::string(test::sectionName(c.click)) + (key == Qt::Key_Delete ? " Delete " : " Backspace ")
                         + c.digits);
            DateWindow w;
            QSignalSpy refused(w.picker, &DateEdit::typedDateRefused);
            QSignalSpy maskedRefused(w.masked, &MaskedDateEdit::typedDateRefused);
            test::clickIntoSection(w.pickerText(), c.click);
            QTest::keyClick(w.picker, key);
            QTest::keyClicks(w.picker, c.digits);
            QTest::keyClick(w.picker, Qt::Key_Tab);
            EXPECT_EQ(w.picker->date().toString("dd.MM.yyyy"), c.result);
            EXPECT_EQ(w.pickerText().text(), c.result);
            test::clickIntoSection(*w.masked, c.click);
            QTest::keyClick(w.masked, key);
            QTest::keyClicks(w.masked, c.digits);
            QTest::keyClick(w.masked, Qt::Key_Tab);
            EXPECT_EQ(w.masked->maskText(), c.result);
            EXPECT_EQ(refused.count() + maskedRefused.count(), 0);
        }
    }
}

// The masked field is emptied as any text is: all of it selected, Delete.
TEST(DateTyping, MaskedFieldEmptiesWhenAllOfItIsDeleted)
{
    DateWindow w;
    w.masked->setFocus();
    w.masked->selectAll();
    QTest::keyClick(w.masked, Qt::Key_Delete);
    QTest::keyClick(w.masked, Qt::Key_Tab);
    EXPECT_TRUE(w.masked->isEmptyDate());
    // "5.3." in the empty field: this year's day.
    test::clickIntoSection(*w.masked, DateSection::Day);
    QTest::keyClicks(w.masked, "5. 3.");
    QTest::keyClick(w.masked, Qt::Key_Tab);
    EXPECT_EQ(w.masked->maskText(), QDate(QDate::currentDate().year(), 3, 5).toString("dd.MM.yyyy"));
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
    // With separators typed, only a separator moves on: the next digit
    // would make the month too long rather than begin the year.
    EXPECT_EQ(w.pickerText().cursorPosition(), 5);
    QTest::keyClicks(w.picker, ". ");
    EXPECT_EQ(w.pickerText().selectedText(), "2024");
    // A year of too many digits is shown whole, never cut.
    QTest::keyClicks(w.picker, "20245");
    EXPECT_EQ(w.pickerText().text(), "31.01.20245");
    QTest::keyClick(w.picker, Qt::Key_Backspace);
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
    EXPECT_EQ(w.picker->date(), QDate(2024, 12, 13));  // taken on Enter, not before
    QTest::keyClick(w.picker, Qt::Key_Return);
    EXPECT_EQ(w.picker->date(), QDate(2023, 6, 24));

    QSignalSpy refused(w.picker, &DateEdit::typedDateRefused);
    QGuiApplication::clipboard()->setText("30.02.2023");
    QTest::keyClick(w.picker, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.picker, Qt::Key_Return);
    EXPECT_EQ(w.picker->date(), QDate(2023, 6, 24));
    EXPECT_EQ(refused.count(), 1);
    QGuiApplication::clipboard()->setText(" 1. 3. 2023 ");
    QTest::keyClick(w.picker, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.picker, Qt::Key_Return);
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
