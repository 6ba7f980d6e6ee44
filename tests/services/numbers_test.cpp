/*
 * Checks the number services under Slovak regional settings, and under the English form from the
 * test support where a test sets it. The services read numbers out of typed or stored text, round
 * a read number up, and format money and fixed decimals. Most tests derive from SlovakNumbers,
 * whose member holds the Slovak settings for each test's life. Tests that need another form open
 * their own ScopedRegionalSettings inside the body, lasting to the end of that scope. Every
 * throwing case expects ConversionError.
 */
#include "services/numbers.h"

#include "platform/conversionerror.h"
#include "platform/regionalsettings.h"

#include "tests/support/englishnumbers.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

using namespace bralvo::services;
using bralvo::platform::RegionalSettings;
using bralvo::platform::ScopedRegionalSettings;
using bralvo::test::englishNumbers;

namespace {

// Fixture whose only job is holding the Slovak settings for the whole of each test derived from
// it.
class SlovakNumbers : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, so it lives exactly as long as one test.
    ScopedRegionalSettings m_regional{RegionalSettings::slovak()};
};

} // namespace

TEST_F(SlovakNumbers, ParseNumberTakesTheNumberOutOfTheText)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Either separator reads as the decimal one, and blanks (the no-break space included) group
    // digits. Trailing text such as a unit is dropped. An empty text or a bare minus reads as
    // zero.
    for (const Case &c : {Case{"1 234,5", 1234.5}, Case{"1234.5", 1234.5}, Case{"12 ks", 12}, Case{"", 0},
                          Case{"-", 0}, Case{"abc-12", -12}, Case{"0-5", -5}, Case{"19 %", 19},
                          Case{"1\u00a0234,50 Sk", 1234.5}, Case{"-0,5", -0.5}, Case{"x,25", 0.25},
                          Case{"0,10", 0.1}, Case{"123456789,987654321", 123456789.987654321},
                          Case{"-007,25", -7.25}, Case{"0.1", 0.1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST_F(SlovakNumbers, ParseNumberRaisesWhenNoNumberIsLeft)
{
    // Each text leaves two separators or a minus out of place, and each must throw rather than
    // read a part of it.
    for (const char *text : {"1.234,50", "1,2,3", "12-3", "--5", "1-"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseNumber(QString::fromUtf8(text)), bralvo::platform::ConversionError);
    }
}

// What the database gives back in the general form keeps its exponent;
// any other text reads as ParseNumber reads it.
TEST_F(SlovakNumbers, ParseStoredNumberReadsTheGeneralForm)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Exponent forms with either separator keep their exponent, so 1,2E19 stays 1.2e19. Padding,
    // units and leading letters read as ParseNumber reads them.
    for (const Case &c : {Case{"1,2E19", 1.2e19}, Case{"1.2e+19", 1.2e19}, Case{"-4,5E16", -4.5e16},
                          Case{"1E-5", 1e-5}, Case{" 3,25 ", 3.25}, Case{"1 234,50 Sk", 1234.5},
                          Case{"abc-12", -12}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStoredNumber(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_THROW(ParseStoredNumber(QStringLiteral("1,2,3")), bralvo::platform::ConversionError);
    // Under English separators the comma in a stored exponent still reads as the decimal mark.
    const ScopedRegionalSettings regional(englishNumbers());
    EXPECT_EQ(ParseStoredNumber(QStringLiteral("1,2E19")), 1.2e19);
}

TEST(ParseNumber, ReadsTheSeparatorsOfAnyLocale)
{
    const ScopedRegionalSettings regional(englishNumbers());
    // With English settings active, blank grouping and a comma decimal still read as they do in
    // Slovak.
    EXPECT_EQ(ParseNumber(QStringLiteral("1 234,5")), 1234.5);
    EXPECT_EQ(ParseNumber(QStringLiteral("1234.5")), 1234.5);
}

TEST_F(SlovakNumbers, ParseNumberCeilRoundsUp)
{
    struct Case {
        const char *text;
        int expected;
    };
    // Any fraction above an integer rounds up, so -2.1 gives -2 and 0,0001 gives 1.
    for (const Case &c : {Case{"2.1", 3}, Case{"-2.1", -2}, Case{"2", 2}, Case{"10", 10}, Case{"", 0},
                          Case{"0,0001", 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumberCeil(QString::fromUtf8(c.text)), c.expected);
    }
    // 3000000000 lies above 2147483647, the largest 32-bit int, and must throw.
    EXPECT_THROW(ParseNumberCeil(QStringLiteral("3000000000")), bralvo::platform::ConversionError);
    EXPECT_THROW(ParseNumberCeil(QStringLiteral("1,2,3")), bralvo::platform::ConversionError);
}

TEST_F(SlovakNumbers, FormatMoneyShowsGroupedThousandsAndTwoDecimals)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Always two decimals, a blank between thousand groups, and the minus before the first digit.
    for (const Case &c : {Case{1234.5, "1 234,50"}, Case{-5, "-5,00"}, Case{0, "0,00"},
                          Case{1234567.891, "1 234 567,89"}, Case{-1234.5, "-1 234,50"}, Case{0.5, "0,50"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatMoney(c.value), QString::fromUtf8(c.expected));
    }
    const ScopedRegionalSettings regional(englishNumbers());
    // The English form groups with a comma and uses a point for decimals.
    EXPECT_EQ(FormatMoney(1234.5), QStringLiteral("1,234.50"));
}

TEST_F(SlovakNumbers, FormatMoneyRoundsHalvesAwayFromZeroOnTheDecimalValue)
{
    struct Case {
        double value;
        const char *expected;
    };
    // printf's binary rounding gives 0,12, 2,67, 1,00 and -0,12 here.
    for (const Case &c : {Case{0.125, "0,13"}, Case{2.675, "2,68"}, Case{1.005, "1,01"}, Case{-0.125, "-0,13"},
                          Case{100.006 * 0.19, "19,00"}, Case{-0.004, "0,00"}}) {
        SCOPED_TRACE(c.expected);
        // -0.004 rounds to zero and shows with no minus sign. 100.006 * 0.19 is 19.00114, which
        // must stay at 19,00.
        EXPECT_EQ(FormatMoney(c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(SlovakNumbers, FormatNumberDecimalsKeepsExactlyThatManyDecimals)
{
    struct Case {
        int decimals;
        double value;
        const char *expected;
    };
    // Decimals are padded with zeros or rounded, as 30.1234567891 to 30,12345679. Zero decimals
    // round 1234.5 to 1 235, and a count of -1 shows 2.4 as 2.
    for (const Case &c : {Case{4, 1.5, "1,5000"}, Case{8, 1.23456789, "1,23456789"},
                          Case{8, 30.1234567891, "30,12345679"},
                          Case{2, 1234567, "1 234 567,00"}, Case{0, 1234.5, "1 235"}, Case{-1, 2.4, "2"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumberDecimals(c.decimals, c.value), QString::fromUtf8(c.expected));
    }
}

TEST(OtherDecimalSeparator, IsTheOneTheLocaleDoesNotUse)
{
    {
        const ScopedRegionalSettings regional(RegionalSettings::slovak());
        // The Slovak form uses the comma, so the point is the other separator.
        EXPECT_EQ(OtherDecimalSeparator(), u'.');
    }
    const ScopedRegionalSettings regional(englishNumbers());
    EXPECT_EQ(OtherDecimalSeparator(), u',');
}

TEST(TextHelpers, ReplaceCharAndStripDigits)
{
    // ReplaceChar swaps every match, and an empty text gives an empty text back.
    EXPECT_EQ(ReplaceChar(QStringLiteral("0.10"), u'.', u','), QStringLiteral("0,10"));
    EXPECT_EQ(ReplaceChar(QStringLiteral("a.b.c"), u'.', u'/'), QStringLiteral("a/b/c"));
    EXPECT_EQ(ReplaceChar(QString(), u'.', u','), QString());
    // StripDigits removes only digits, keeping letters and slashes in their order.
    EXPECT_EQ(StripDigits(QStringLiteral("FA2009/0041x")), QStringLiteral("FA/x"));
    EXPECT_EQ(StripDigits(QStringLiteral("123")), QString());
    EXPECT_EQ(StripDigits(QString()), QString());
}
