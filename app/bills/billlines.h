// The lines of the bill being edited: the one owner of their values. The
// editor loads them from the database, the picker and the one-off window
// add and rewrite them, the editor deletes them; the lines grid only shows
// them (ShowBillLines) and nothing is ever read back from its cells. So a
// value of an earlier bill or an earlier line has nowhere to survive.
#pragma once

#include "db/billform.h"
#include "db/billgrids.h"

#include <QString>
#include <optional>
#include <vector>

namespace bralvo::app {

// One line: texts and numbers as stored (the grid rounds only for show),
// and the advance bill whose deduction brought it ("" for the bill's own).
struct BillLineValues : db::BillLineRow {
    QString takenFrom;
};

// One line as the picker and the one-off window write it.
struct NewBillLine {
    QString code, name, unit, vatText, itemId;
    double quantity = 1, discount = 0, netPrice = 0, perUnits = 1, vat = 0;
    bool addsVat = false;  // VAT added to an advance-bill line
};
// The texts of a line's fields as the user typed them.
struct LineFieldTexts {
    QString name, code, unit, vat, quantity, discount, perUnits;
};
// A line from its typed texts, each read by services::ParseNumber (stray
// characters dropped); the caller sets the net price, addsVat and the item
// id. Throws platform::ConversionError for a text that stays no number.
NewBillLine NewBillLineFromTexts(const LineFieldTexts &texts);

// The largest amount the program keeps to the cent. A double holds every
// cent exactly only below about 9e13, and a bill adds up many lines.
constexpr double kLargestAmount = 999999999999.99;
// Within -kLargestAmount..kLargestAmount (so neither NaN nor infinite).
bool AmountWithinReach(double amount);
// The warning for an amount beyond reach, naming it and the bounds.
QString AmountRefusalText(double amount);
enum class LineAmount { Quantity, Price, Total };
struct AmountBeyondReach {
    LineAmount field;
    double amount;
};
// The first of the line's quantity, typed price, unit price and amount
// (as WrittenLine gives them) beyond reach; nullopt when all are within.
std::optional<AmountBeyondReach> LineAmountBeyondReach(const NewBillLine &line);
// The typed price without VAT when it was typed with VAT.
double NetPrice(double typed, double vat, bool typedWithVat);
// The written line. The unit price is the net price per one unit rounded
// to cents; the amount is that price (plus its VAT when addsVat) times the
// quantity less the discount, rounded to cents.
BillLineValues WrittenLine(const NewBillLine &line);

class BillLines {
public:
    int count() const { return int(m_lines.size()); }
    // Line index (0-based; grid row index + 1). Throws std::out_of_range.
    const BillLineValues &at(int index) const { return m_lines.at(std::size_t(index)); }

    // Every line goes, or is replaced by the given ones.
    void clear() { m_lines.clear(); }
    void assign(const std::vector<db::BillLineRow> &rows);
    void append(const BillLineValues &line) { m_lines.push_back(line); }
    // Lines a deduction of that advance bill brings; an advance bill's
    // lines come once, so nothing is added while lines from it are here.
    void appendTakenOver(const QString &advanceId, const std::vector<db::BillLineRow> &rows);
    bool hasLinesFrom(const QString &advanceId) const;
    void removeLinesFrom(const QString &advanceId);
    // A stored bill keeps no origin of its lines: for each of the advance
    // bill's lines, the first line of no origin with the same item,
    // quantity, discount, price and VAT flag is marked as brought by it;
    // an advance line left without one (its line was edited before the
    // bill was saved) marks the line of no origin of the same item that
    // agrees in the most of those values, the last such on a tie.
    void markTakenOver(const QString &advanceId, const std::vector<db::BillLineRow> &rows);
    // Nothing happens for an index outside the lines; the line keeps its
    // origin.
    void replace(int index, const BillLineValues &line);
    void remove(int index);

    // The lines as the data layer stores them.
    std::vector<db::BillLine> stored() const;
    // The distinct VAT rates (0 for every line when withoutVat).
    int distinctVatRates(bool withoutVat) const;

private:
    std::vector<BillLineValues> m_lines;
};

} // namespace bralvo::app
