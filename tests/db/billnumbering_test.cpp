// The numbering rule: a year's numbers among live bills, a number taken in
// any year, the last number in text order, the next number, counting.
#include "tests/db/recordsfixture.h"

#include "db/billnumbering.h"
#include "db/retiring.h"
#include "services/listhelpers.h"
#include "services/uitexts.h"
#include "tests/support/scriptedmessageboxes.h"

using namespace bralvo::db;

namespace {

class BillNumbering : public bralvo::test::RecordsDatabase {
protected:
    void SetUp() override
    {
        RecordsDatabase::SetUp();
        addBill({.id = 1, .number = "9", .issued = "2009-01-10"});
        addBill({.id = 2, .number = "10", .issued = "2009-02-10"});
        addBill({.id = 3, .number = "O'1", .issued = "2009-03-10"});
        addBill({.id = 4, .number = "Z1", .type = 2, .issued = "2009-03-10"});
        addBill({.id = 5, .number = "9", .type = 2, .issued = "2009-04-10"});
        addBill({.id = 6, .number = "77", .issued = "2009-05-10", .live = 0});
        addBill({.id = 7, .number = "1", .issued = "2010-01-10"});
    }
};

TEST_F(BillNumbering, NumberExistsPerTypeYearAndLiveRow)
{
    struct Case { QString number, year; bool advance, exists; };
    const Case cases[] = {
        {"9", "2009", false, true},    {"9", "2009", true, true},   // once as bill, once as advance bill
        {"10", "2009", true, false},   {"Z1", "2009", false, false},
        {"9", "2010", false, false},   {"1", "2010", false, true},  // numbers are per year
        {"77", "2009", false, false},                               // a retired bill never blocks
        {"O'1", "2009", false, true},  {"09", "2009", false, false},
        {"9", "09", false, false},     {"9", "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BillNumberExists(c.number, c.year, c.advance), c.exists) << c.number << " " << c.year;
}

TEST_F(BillNumbering, NumberIsTakenInAnyYearByALiveBillOfTheType)
{
    struct Case { QString number, year; bool advance, taken; QString otherYearId, otherYearDate; };
    const Case cases[] = {
        {"1", "2009", false, true, "7", "10.01.2010"},  // only 2010 has it
        {"1", "2010", false, true, "", ""},             // its own year is no other year
        {"9", "2010", false, true, "1", "10.01.2009"},
        {"9", "2010", true, true, "5", "10.04.2009"},   // the advance bill's series
        {"10", "2010", true, false, "", ""},            // a bill's number is free for advance bills
        {"77", "2010", false, false, "", ""},           // a retired bill never takes a number
        {"O'1", "2010", false, true, "3", "10.03.2009"},
        {"09", "2010", false, false, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BillNumberTaken(c.number, c.advance), c.taken) << c.number;
        const auto other = BillNumberInOtherYear(c.number, c.year, c.advance);
        EXPECT_EQ(other ? other->id + " " + other->number + " " + other->issueDate : QString(),
                  c.otherYearId.isEmpty() ? QString() : c.otherYearId + " " + c.number + " " + c.otherYearDate)
            << c.number << " " << c.year;
    }
    // A bill whose date reads as no year is another year's for every year.
    exec("UPDATE faktury SET datum_vystavenia = 'bad' WHERE id = 7");
    EXPECT_EQ(BillNumberInOtherYear("1", "2010", false)->issueDate, "bad");
}

// The next number after the year's last, or the year's first, passes by
// numbers another year's bills carry.
TEST_F(BillNumbering, NextNumberSkipsNumbersOfEveryYear)
{
    const QString first = bralvo::services::RemoveDiacritics(bralvo::services::MessageText(170)).left(2).toUpper();
    addBill({.id = 8, .number = "2", .issued = "2009-06-10"});
    addBill({.id = 9, .number = "3", .issued = "2009-06-11", .live = 0});
    addBill({.id = 10, .number = first + "1100001", .issued = "2009-12-20"});
    addBill({.id = 11, .number = first + "1200001", .type = 2, .issued = "2009-12-20"});
    struct Case { bool advance; QString year, next; };
    const Case cases[] = {
        {false, "2010", "3"},                  // "1" of 2010, "2" of 2009, "3" retired
        {false, "2011", first + "1100002"},   // a bill of 2009 carries the first of 2011
        {false, "2012", first + "1200001"},   // only an advance bill has it
        {true, "2009", "Z2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBillNumber(c.advance, c.year), c.next) << c.year;
}

TEST_F(BillNumbering, LastNumberSortsAsText)
{
    EXPECT_EQ(GetLastBillNumber(false, "2009"), "O'1");
    exec("DELETE FROM faktury WHERE id = 3");
    EXPECT_EQ(GetLastBillNumber(false, "2009"), "9");  // "9" after "10"
    EXPECT_EQ(GetLastBillNumber(true, "2009"), "Z1");
    EXPECT_EQ(GetLastBillNumber(true, "2011"), "");
}

TEST_F(BillNumbering, IncrementKeepsPrefixAndWidth)
{
    const std::pair<QString, QString> cases[] = {
        {"2009/009", "2009/010"}, {"FA007", "FA008"}, {"99", "100"}, {"FA", "FA1"}, {"", "1"}, {"A-1/B9", "A-1/B10"},
    };
    for (const auto &[number, next] : cases)
        EXPECT_EQ(IncrementBillNumber(number), next) << number;
}

TEST_F(BillNumbering, CountsLiveBillsByTypeAndYear)
{
    struct Case { QString type, year; int count; };
    const Case cases[] = {
        {"0", "", 6}, {"1", "", 4}, {"2", "", 2}, {"1", "2009", 3}, {"0", "2010", 1}, {"2", "2010", 0},
        {"1) OR (1=1", "", 0}, {"1", "'2009'", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountBills(c.type, c.year), c.count) << c.type << " " << c.year;
}

TEST_F(BillNumbering, DeleteBillUsesTheSameRule)
{
    bralvo::test::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(DeleteBill("77", "2009", false));  // retired
    EXPECT_TRUE(DeleteBill("9", "2009", true));
    EXPECT_TRUE(BillNumberExists("9", "2009", false));
    EXPECT_FALSE(BillNumberExists("9", "2009", true));
}

} // namespace
