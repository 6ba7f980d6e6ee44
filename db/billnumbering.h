// The bill numbering rule: a number belongs to one live bill of a type
// (bill or advance bill) in every issue year, without regard to case
// ("fa2700001" is FA2700001's); the two types are numbered apart. A
// year's series is the title's two letters, the year's two digits and a
// serial of five or more digits ("FA2500120"). Years are four-digit texts
// ("2009"); any other year matches no bill. Errors of the database throw
// ESQLiteException.
#pragma once

#include <QString>
#include <optional>

namespace bralvo::db {

// Whether a live bill of that type has exactly the number in that issue
// year: finds the stored bill a list row or an editor names.
bool BillNumberExists(const QString &number, const QString &year, bool isAdvance);

// Whether a live bill of that type has the number in that issue year
// without regard to case: the year's uniqueness check.
bool BillNumberHeldInYear(const QString &number, const QString &year, bool isAdvance);

// Whether a live bill of that type has the number, without regard to
// case, in any issue year.
bool BillNumberTaken(const QString &number, bool isAdvance);

// A live bill as a refusal names it.
struct NumberedBill {
    QString id;
    QString number;
    QString issueDate;  // "dd.mm.yyyy"; the stored text when it is no date
};

// The earliest issued live bill of that type with the number (without
// regard to case; the bill's own number is returned) in another issue
// year than year (a bill without a readable date counts as one);
// none when no other year has it.
std::optional<NumberedBill> BillNumberInOtherYear(const QString &number, const QString &year, bool isAdvance);

// The number of the live bill of that type and issue year that sorts last
// as text ("9" after "10"); "" when there is none.
QString GetLastBillNumber(bool isAdvance, const QString &year);

// The number with its trailing digit run increased by one, keeping the
// run's width: "2009/009" -> "2009/010", "99" -> "100", "FA" -> "FA1".
// Throws platform::ConversionError when the run exceeds 64 bits.
QString IncrementBillNumber(const QString &number);

// The next number of that type for a bill issued in year. It continues
// the year's own series: the highest serial (by value, not as text) among
// the year's bills carrying the series' letters (any case) and the year's
// two digits, plus one, written with the series' letters in upper case
// ("FA2500120" -> "FA2500121"; "FA2599999" -> "FA25100000"). A bill of another year's series that
// stands among the year's bills (backdated) never continues the year.
// A year without a number of its series continues the number of its
// bills that sorts last as text, leaving out other years' series; with
// none of those it starts the series: the title's first two letters, the
// year's last two digits and "00001" ("FA2500001"). Then the number moves
// past every number a live bill of the type carries in any year, without
// regard to case. Throws as IncrementBillNumber.
QString NextBillNumber(bool isAdvance, const QString &year);

// The number of live bills of type typeText ("1", "2"; "0" means both)
// in that issue year (every year when the year is empty). A type that is
// not a digit, or a year that is not four digits, counts nothing.
int CountBills(const QString &typeText, const QString &year);

} // namespace bralvo::db
