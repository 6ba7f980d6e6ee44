// The bill's lines as values, and the line writer's arithmetic.
#include "app/billlines.h"

#include "app/billlinecells.h"
#include "services/roundtostep.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace bralvo::app {

namespace {

// Text of an SQL number written with ".": "12.5".
QString sqlNumberText(double value)
{
    // Fixed notation with 8 decimals, so 12.5 becomes "12.50000000". QString::number ignores the
    // regional settings, so the separator is always ".".
    return QString::number(value, 'f', 8);
}

} // namespace

NewBillLine NewBillLineFromTexts(const LineFieldTexts &texts)
{
    // Each number goes through CellTextNumber, so text that holds no number gives 0. vatText keeps
    // the VAT as typed. netPrice, itemId and addsVat are not set here and must be filled in by the
    // caller.
    NewBillLine line;
    line.name = texts.name;
    line.code = texts.code;
    line.unit = texts.unit;
    line.vatText = texts.vat;
    line.vat = CellTextNumber(texts.vat);
    line.quantity = CellTextNumber(texts.quantity);
    line.discount = CellTextNumber(texts.discount);
    line.perUnits = CellTextNumber(texts.perUnits);
    return line;
}

double NetPrice(double typed, double vat, bool typedWithVat)
{
    // Takes VAT out of a price typed with VAT: typed 120 at vat 20 gives 120 / 120 * 100 = 100. A
    // price typed without VAT passes through unchanged.
    return typedWithVat ? typed / (vat + 100.0) * 100.0 : typed;
}

BillLineValues WrittenLine(const NewBillLine &line)
{
    // A perUnits of zero or below counts as 1, so the division below never uses it.
    const double perUnits = line.perUnits > 0 ? line.perUnits : 1.0;
    BillLineValues written;
    written.code = line.code;
    written.name = line.name;
    written.unit = line.unit;
    written.itemId = line.itemId;
    written.quantity = line.quantity;
    written.discount = line.discount;
    written.vat = line.vat;
    written.addsVat = line.addsVat;
    // The price for one unit is rounded to the 0.01 step first. The total is then built on this
    // stored, rounded price rather than on netPrice, so the total always follows from what is
    // stored. Example: netPrice 10 with perUnits 3 gives 3.33.
    written.unitPrice = services::RoundToStep(0, line.netPrice / perUnits, 0.01);
    double price = written.unitPrice;
    if (line.addsVat)
        price += line.vat / 100.0 * price;
    double amount = price * line.quantity;
    amount -= line.discount / 100.0 * amount;
    // Worked example: unit price 3.33 with addsVat and vat 20 gives 3.996. Quantity 3 gives
    // 11.988. A 10% discount takes off 1.1988, leaving 10.7892, which is written as 10.79.
    written.total = services::RoundToStep(0, amount, 0.01);
    return written;
}

void BillLines::assign(const std::vector<db::BillLineRow> &rows)
{
    // Rows loaded here are the bill's own lines, so their takenFrom is empty.
    m_lines.clear();
    for (const db::BillLineRow &row : rows)
        m_lines.push_back({row, QString()});
}

void BillLines::appendTakenOver(const QString &advanceId, const std::vector<db::BillLineRow> &rows)
{
    // Taking over the same advance a second time adds nothing, so its lines never appear twice.
    if (hasLinesFrom(advanceId))
        return;
    for (const db::BillLineRow &row : rows)
        m_lines.push_back({row, advanceId});
}

bool BillLines::hasLinesFrom(const QString &advanceId) const
{
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const BillLineValues &line) { return line.takenFrom == advanceId; });
}

void BillLines::removeLinesFrom(const QString &advanceId)
{
    std::erase_if(m_lines, [&](const BillLineValues &line) { return line.takenFrom == advanceId; });
}

void BillLines::markTakenOver(const QString &advanceId, const std::vector<db::BillLineRow> &rows)
{
    // Two lines count as the same when they have the same item and VAT flag and their quantity,
    // discount and unit price differ by less than 1e-9.
    const auto same = [](const db::BillLineRow &a, const db::BillLineRow &b) {
        const auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
        return a.itemId == b.itemId && a.addsVat == b.addsVat && near(a.quantity, b.quantity)
            && near(a.discount, b.discount) && near(a.unitPrice, b.unitPrice);
    };
    for (const db::BillLineRow &row : rows) {
        for (BillLineValues &line : m_lines) {
            // Only lines not yet marked can match, and break stops at the first match. Each row
            // therefore marks at most one line, and two identical rows mark two different lines.
            if (line.takenFrom.isEmpty() && same(line, row)) {
                line.takenFrom = advanceId;
                break;
            }
        }
    }
}

void BillLines::replace(int index, const BillLineValues &line)
{
    if (index >= 0 && index < count()) {
        // The origin is kept across the overwrite, so editing a taken-over line does not detach it
        // from its advance. An index outside the list is ignored.
        const QString origin = m_lines[std::size_t(index)].takenFrom;
        m_lines[std::size_t(index)] = line;
        m_lines[std::size_t(index)].takenFrom = origin;
    }
}

void BillLines::remove(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < count())
        m_lines.erase(m_lines.begin() + index);
}

std::vector<db::BillLine> BillLines::stored() const
{
    std::vector<db::BillLine> lines;
    // Only quantity, discount, unit price, VAT flag and item id are stored. Name, code, unit, VAT
    // and total are not written.
    for (const BillLineValues &values : m_lines) {
        db::BillLine line;
        line.quantity = sqlNumberText(values.quantity);
        line.discount = sqlNumberText(values.discount);
        line.unitPrice = sqlNumberText(values.unitPrice);
        line.addsVat = values.addsVat;
        line.itemId = values.itemId;
        lines.push_back(line);
    }
    return lines;
}

int BillLines::distinctVatRates(bool withoutVat) const
{
    std::set<double> rates;
    // Rates are compared as ShownPercent gives them, so 20, 19.999 and 10 count as 2 rates. With
    // withoutVat every line counts as rate 0, which gives 1 for any non-empty bill and 0 for an
    // empty one.
    for (const BillLineValues &line : m_lines)
        rates.insert(withoutVat ? 0.0 : ShownPercent(line.vat));
    return int(rates.size());
}

} // namespace bralvo::app
