// The text-table lookups: percent marks, numbers outside the tables.
#include "platform/conversionerror.h"
#include "platform/parsedatetime.h"
#include "platform/regionalsettings.h"
#include "services/builtintexts.h"
#include "services/numbers.h"
#include "services/uitexts.h"
#include "services/qttranslation.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace bralvo::services;

namespace {

// Fixture for tests that change the text tables. The default texts are loaded before and after
// each test, so an entry one test overwrites never reaches another test.
class UiTexts : public ::testing::Test {
protected:
    void SetUp() override { LoadDefaultTexts(); }
    void TearDown() override { LoadDefaultTexts(); }
};

// Builds the text MessageText gives, with the default texts, for a number that has no entry: a
// fixed Slovak sentence quoting ContactEmailAddress, then the number inside error "msg[n]". For
// 316 the text ends in msg[316] in quotes.
QString fallbackFor(const QString &number)
{
    return QString::fromUtf8("Program nemôže preložiť túto správu. Prosím kontaktujte nás na "
                             "e-mail \"")
           + ContactEmailAddress()
           + QString::fromUtf8("\" a vložte do e-mailu tento kód: error \"msg[") + number
           + QStringLiteral("]\"");
}

} // namespace

// At most one % goes from each end and inner marks stay. "%%%" keeps its middle mark, "%%a%%"
// becomes "%a%", and a lone "%" or "%%" leaves an empty text.
TEST(StripPercent, RemovesOneMarkAtEachEnd)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"", ""},          {"%", ""},           {"%%", ""},
        {"%%%", "%"},      {"%Menu%", "Menu"},  {"%Menu", "Menu"},
        {"Menu%", "Menu"}, {"%%a%%", "%a%"},    {"-", "-"},
        {"a%b", "a%b"},    {"% a %", " a "},    {"plain", "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(StripPercent(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// Each argument takes the first %s after the text filled in so far, so inserted text is never
// searched again: with {"%s", "x"}, "%s / %s" gives "%s / x". Extra marks stay, extra arguments
// are dropped, other % codes are untouched and a null argument fills as empty.
TEST(FillPlaceholders, FillsMarksLeftToRightAndNeverInsideAnArgument)
{
    struct Case {
        const char *text;
        QStringList arguments;
        const char *expected;
    };
    const Case cases[] = {
        {"Faktúra %s už existuje.", {"2009/001"}, "Faktúra 2009/001 už existuje."},
        {"%s a %s", {"1", "2"}, "1 a 2"},
        {"%s a %s", {"1"}, "1 a %s"},               // a mark without argument stays
        {"bez značky", {"1"}, "bez značky"},        // an argument without mark is dropped
        {"%s / %s", {"%s", "x"}, "%s / x"},         // an argument is not searched again
        {"%d %s", {"a"}, "%d a"},                   // other marks are left alone
        {"%s", {QString()}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillPlaceholders(QString::fromUtf8(c.text), c.arguments), QString::fromUtf8(c.expected));
    }
}

// 315 has a text in FreeSlotsKeepTheProgramsOwnTexts, so 316 lies past the table. Negative numbers
// take the same fallback, and INT_MIN is shown with its sign and all ten digits.
TEST_F(UiTexts, NumbersOutsideTheTableNameTheNumber)
{
    struct Case {
        int number;
        const char *shown;
    };
    for (const Case &c : {Case{316, "316"}, Case{-1, "-1"}, Case{1000, "1000"},
                          Case{INT_MIN, "-2147483648"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(MessageText(c.number), fallbackFor(QString::fromLatin1(c.shown)));
    }
}

TEST_F(UiTexts, FallbackUsesTheTranslatedEntry21)
{
    // Entry 21 is the fallback's template. Its outer marks are stripped and its two %s marks take
    // the contact address and then the number, so 400 gives "No text <address> for number 400."
    UiTextTable()[21] = QStringLiteral("%No text %s for number %s.%");
    EXPECT_EQ(MessageText(400),
              QStringLiteral("No text ") + ContactEmailAddress() + QStringLiteral(" for number 400."));
}

// The template may hold one %s, none, or nothing at all. The result is its stripped form with
// whatever marks it has filled, and codes such as %d or %x stay as written.
TEST_F(UiTexts, FallbackWithoutPlaceholdersNeverFails)
{
    struct Case {
        const char *entry, *shown;
    };
    const Case cases[] = {
        {"%Missing text%", "Missing text"},
        {"%Only %s here%", nullptr},  // filled with the address only
        {"%100%d done %x%", "100%d done %x"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        UiTextTable()[21] = QString::fromUtf8(c.entry);
        const QString expected = c.shown ? QString::fromUtf8(c.shown)
                                         : QStringLiteral("Only ") + ContactEmailAddress() + QStringLiteral(" here");
        EXPECT_EQ(MessageText(-5), expected);
    }
}

TEST_F(UiTexts, EntriesAreShownWithoutMarks)
{
    UiTextTable()[50] = QStringLiteral("% padded %");
    UiTextTable()[51] = QStringLiteral("%%twice%%");
    EXPECT_EQ(MessageText(50), QStringLiteral(" padded "));
    EXPECT_EQ(MessageText(51), QStringLiteral("%twice%"));
    // An empty entry inside the table gives an empty text, not the fallback for an unknown number.
    EXPECT_EQ(MessageText(12), QString());
}

// The database manager's texts of its own live in free slots; a
// language file that leaves the slot empty (as older ones do) keeps them.
TEST_F(UiTexts, FreeSlotsKeepTheProgramsOwnTexts)
{
    // These slots are empty in the loaded table, yet MessageText gives a text for each.
    for (int number : {286, 296, 297}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(UiTextTable().at(number).isEmpty());
        EXPECT_FALSE(MessageText(number).isEmpty());
    }
    EXPECT_TRUE(MessageText(296).startsWith(QString::fromUtf8("Označenú databázu práve používate")));
    EXPECT_TRUE(MessageText(315).endsWith(QString::fromUtf8("priniesla zálohová faktúra \"%s\"?")));
    EXPECT_TRUE(MessageText(297).endsWith(QString::fromUtf8("nahradiť presúvanou databázou?")));
    // "%%" strips to empty, so the slot still counts as free and keeps the program's text. Any
    // other text, as for 297 next, replaces it.
    UiTextTable()[296] = QStringLiteral("%%");
    EXPECT_TRUE(MessageText(296).startsWith(QString::fromUtf8("Označenú")));
    UiTextTable()[297] = QStringLiteral("%Replace it?%");
    EXPECT_EQ(MessageText(297), QStringLiteral("Replace it?"));
    EXPECT_EQ(MessageText(295), QString::fromUtf8(
        "Nasledovné odkazy na databázy boli odstránené, pretože obsahujú rovnaké cesty."));
}

// For numbers past the report table (177) or below it, ReportText gives entry 0 of that table.
// Changing entry 0 changes that result, stripped of its marks, while 176, inside the table and
// empty, gives an empty text.
TEST_F(UiTexts, ReportTextOutsideTheTableGivesEntryZero)
{
    for (int number : {177, -1, 5000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ReportText(number), QStringLiteral("{error language file}"));
    }
    ReportTextTable()[0] = QStringLiteral("%{chyba}%");
    EXPECT_EQ(ReportText(177), QStringLiteral("{chyba}"));
    EXPECT_EQ(ReportText(176), QString());
}

TEST(CurrentLanguageTag, StartsAsSlovak)
{
    EXPECT_EQ(CurrentLanguageTag(), QStringLiteral("SK"));
}

namespace {

// Standard buttons and file dialogs stayed English under a Slovak
// program: Qt's own Slovak translation is installed for the language.
TEST(QtTranslation, SlovakStandardTextsAndEnglishFallback)
{
    // ASSERT ends the test if the Slovak Qt translation cannot be installed, since every check
    // after it would fail. The third argument of the last translate is the disambiguation that
    // selects one of Qt's Folder entries.
    ASSERT_TRUE(bralvo::services::InstallQtTranslation("SK"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Zrušiť"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("Án&o"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("Hľadať v:"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QString::fromUtf8("Priečinok"));
    // An unknown tag returns false and leaves no Qt translation in place, so the standard texts
    // fall back to English.
    EXPECT_FALSE(bralvo::services::InstallQtTranslation("XX"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

} // namespace

// A typed text that is no number or date was refused in English ("'x' is
// not a valid floating point value"): once the texts are loaded, in the
// words of the table, which a language file may change.
TEST_F(UiTexts, ConversionErrorsUseTheTable)
{
    using bralvo::platform::ConversionError;
    // Each conversion must throw a ConversionError whose user text is the table's Slovak wording
    // with the typed text quoted. The inputs are a grouped amount, a ten-digit whole number, 31
    // February and the time 25:61.
    const struct {
        const char *name;
        std::function<void()> convert;
        QString slovak;
    } cases[] = {
        {"number", [] { ParseNumber("1.234,50"); }, QString::fromUtf8("\"1.234,50\" nie je platné číslo.")},
        {"whole number", [] { ParseNumberCeil("9999999999"); },
         QString::fromUtf8("\"9999999999\" nie je platné celé číslo.")},
        {"date", [] { bralvo::platform::StrToDate("31.02.2024", bralvo::platform::regionalSettings()); }, QString::fromUtf8("\"31.02.2024\" nie je platný dátum.")},
        {"time", [] { bralvo::platform::StrToTime("25:61", bralvo::platform::regionalSettings()); },
         QString::fromUtf8("\"25:61\" nie je platný čas.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.convert();
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.userText(), c.slovak);
        }
    }
    // Entry 680 of ExtraUiTexts holds the wording for a refused number. Overwriting it shows the
    // text is taken from the table at run time, with its outer marks stripped and %s filled with
    // the input.
    ExtraUiTexts()[680] = QStringLiteral("%'%s' is no number%");
    try {
        ParseNumber("x,1,2");
        ADD_FAILURE() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.userText(), QStringLiteral("'x,1,2' is no number"));
    }
}
