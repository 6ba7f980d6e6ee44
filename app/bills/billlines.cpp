// The bill's lines as values, and the line writer's arithmetic.
#include "app/bills/billlines.h"

#include "app/bills/billlinecells.h"
#include "services/numbers.h"
#include "services/roundtostep.h"
#include "services/uitexts.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace bralvo::app {

namespace {

// Text of an SQL number written with ".": "12.5".
QString sqlNumberText(double value)
{
    return QString::number(value, 'f', 8);
}

} // namespace

NewBillLine NewBillLineFromTexts(const LineFieldTexts &texts)
{
    NewBillLine line;
    line.name = texts.name;
    line.code = texts.code;
    line.unit = texts.unit;
    line.vatText = texts.vat;
    // Each number is parsed by services::ParseNumber, and vatText keeps the VAT as typed.
    // netPrice, itemId and addsVat are left for the caller to set.
    line.vat = services::ParseNumber(texts.vat);
    line.quantity = services::ParseNumber(texts.quantity);
    line.discount = services::ParseNumber(texts.discount);
    line.perUnits = services::ParseNumber(texts.perUnits);
    return line;
}

bool AmountWithinReach(double amount)
{
    // The bound is inclusive and applies to the absolute value, so negative amounts are held to
    // the same limit. NaN fails the comparison and counts as beyond reach.
    return std::abs(amount) <= kLargestAmount;
}

QString AmountRefusalText(double amount)
{
    const QString largest = services::FormatMoney(kLargestAmount);
    // Message 663 gets the refused amount, then the largest amount twice.
    return services::FillPlaceholders(services::MessageText(663), {services::FormatMoney(amount), largest, largest});
}

std::optional<AmountBeyondReach> LineAmountBeyondReach(const NewBillLine &line)
{
    // The checks run in order: quantity, typed net price, written unit price, total. The first
    // value beyond reach is reported, and the line is written only after both inputs have passed.
    if (!AmountWithinReach(line.quantity))
        return AmountBeyondReach{LineAmount::Quantity, line.quantity};
    if (!AmountWithinReach(line.netPrice))
        return AmountBeyondReach{LineAmount::Price, line.netPrice};
    const BillLineValues written = WrittenLine(line);
    if (!AmountWithinReach(written.unitPrice))
        return AmountBeyondReach{LineAmount::Price, written.unitPrice};
    if (!AmountWithinReach(written.total))
        return AmountBeyondReach{LineAmount::Total, written.total};
    return std::nullopt;
}

double NetPrice(double typed, double vat, bool typedWithVat)
{
    return typedWithVat ? typed / (vat + 100.0) * 100.0 : typed;
}

BillLineValues WrittenLine(const NewBillLine &line)
{
    // A perUnits of zero or below counts as 1.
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
    written.unitPrice = services::RoundToStep(0, line.netPrice / perUnits, 0.01);
    double price = written.unitPrice;
    if (line.addsVat)
        price += line.vat / 100.0 * price;
    double amount = price * line.quantity;
    amount -= line.discount / 100.0 * amount;
    // The total is built from the rounded unit price. Example: 3.33 with 20% VAT, times 3, less
    // 10%, gives 10.7892, written as 10.79.
    written.total = services::RoundToStep(0, amount, 0.01);
    return written;
}

void BillLines::assign(const std::vector<db::BillLineRow> &rows)
{
    m_lines.clear();
    for (const db::BillLineRow &row : rows)
        m_lines.push_back({row, QString()});
}

void BillLines::appendTakenOver(const QString &advanceId, const std::vector<db::BillLineRow> &rows)
{
    // A second take-over of the same advance is ignored.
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
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    // How many of the values a user may change on a line agree.
    const auto agreeing = [&](const db::BillLineRow &a, const db::BillLineRow &b) {
        // Scores from 0 to 4. Values within 1e-9 of each other count as agreeing.
        return int(a.addsVat == b.addsVat) + int(near(a.quantity, b.quantity)) + int(near(a.discount, b.discount))
            + int(near(a.unitPrice, b.unitPrice));
    };
    // Rows without an exact match wait until every row has been tried exactly. This keeps an
    // edited line from taking a line that another row matches exactly.
    std::vector<const db::BillLineRow *> unmatched;
    for (const db::BillLineRow &row : rows) {
        const auto same = std::find_if(m_lines.begin(), m_lines.end(), [&](const BillLineValues &line) {
            // Exact pass: the first unmarked line with the same item on which all four values
            // agree.
            return line.takenFrom.isEmpty() && line.itemId == row.itemId && agreeing(line, row) == 4;
        });
        if (same != m_lines.end())
            same->takenFrom = advanceId;
        else
            unmatched.push_back(&row);
    }
    // A line edited before the bill was saved still names the item: the
    // line of that item agreeing in the most values, the later one on a
    // tie, since lines taken over follow the bill's own.
    for (const db::BillLineRow *row : unmatched) {
        BillLineValues *best = nullptr;
        int bestAgreeing = -1;
        for (BillLineValues &line : m_lines) {
            // Because of ">=", the later line wins a tie. Since bestAgreeing starts at -1, any
            // unmarked line of the item qualifies, even with 0 agreeing. A row whose item has no
            // unmarked line marks nothing.
            if (line.takenFrom.isEmpty() && line.itemId == row->itemId && agreeing(line, *row) >= bestAgreeing) {
                best = &line;
                bestAgreeing = agreeing(line, *row);
            }
        }
        if (best)
            best->takenFrom = advanceId;
    }
}

void BillLines::replace(int index, const BillLineValues &line)
{
    if (index >= 0 && index < count()) {
        // Keeps the advance a line came from across the edit. An index outside the list changes
        // nothing.
        const QString origin = m_lines[std::size_t(index)].takenFrom;
        m_lines[std::size_t(index)] = line;
        m_lines[std::size_t(index)].takenFrom = origin;
    }
}

void BillLines::remove(int index)
{
    // An index outside the list changes nothing.
    if (index >= 0 && index < count())
        m_lines.erase(m_lines.begin() + index);
}

std::vector<db::BillLine> BillLines::stored() const
{
    std::vector<db::BillLine> lines;
    for (const BillLineValues &values : m_lines) {
        db::BillLine line;
        // Only these five values go to the database, with numbers written in fixed notation with a
        // "." separator.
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
    for (const BillLineValues &line : m_lines)
        rates.insert(withoutVat ? 0.0 : ShownPercent(line.vat));
    return int(rates.size());
}

} // namespace bralvo::app
