// Printed line figures that multiply out to the printed total.
#include "app/printing/printedlinefigures.h"

#include "platform/decimaltext.h"
#include "services/numbers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace bralvo::app {

namespace {

using Wide = __int128;

constexpr int kMaxDigits = 17;  // a figure's units stay well inside 64 bits

Wide power10(int exponent)
{
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// The value rounded to `decimals` decimals as units of 10^-decimals, the
// way the printed texts round it; nullopt when that needs too many digits.
std::optional<qint64> unitsAt(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const platform::DecimalDigits rounded = platform::roundToDecimals(platform::decimalDigits(value), decimals);
    if (rounded.isZero())
        return 0;
    const int shift = rounded.exponent - int(rounded.digits.size()) + decimals;
    if (shift < 0 || rounded.digits.size() + shift > kMaxDigits)
        return std::nullopt;
    const qint64 units = qint64(rounded.digits.toLongLong() * power10(shift));
    return rounded.negative ? -units : units;
}

Wide floorDiv(Wide a, Wide b)  // b > 0
{
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

Wide ceilDiv(Wide a, Wide b)  // b > 0
{
    const Wide q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The unit prices of `decimals` decimals (as units) whose line rounds,
// half away from zero, to the total. The line in cents is
// units x scaledRest / 10^(decimals + restDecimals), where scaledRest is
// quantity x (100 - discount percent) in units of 10^-restDecimals.
struct UnitRange {
    Wide low = 0, high = -1;
    bool holds(Wide units) const { return low <= units && units <= high; }
};

UnitRange unitRange(Wide scaledRest, int restDecimals, qint64 totalCents, int decimals)
{
    if (scaledRest == 0)
        return totalCents == 0 ? UnitRange{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}
                               : UnitRange{};
    Wide total = totalCents;
    if (scaledRest < 0) {
        scaledRest = -scaledRest;
        total = -total;
    }
    // Twice the line in cents lies between 2 x total - 1 and 2 x total + 1;
    // the half belongs to the side away from zero.
    const Wide scale = power10(decimals + restDecimals);
    const Wide lowEnd = (2 * total - 1) * scale, highEnd = (2 * total + 1) * scale, step = 2 * scaledRest;
    UnitRange range;
    range.low = total > 0 ? ceilDiv(lowEnd, step) : floorDiv(lowEnd, step) + 1;
    range.high = total < 0 ? floorDiv(highEnd, step) : ceilDiv(highEnd, step) - 1;
    return range;
}

// Trailing zeros beyond the second decimal dropped.
DecimalFigure trimmed(DecimalFigure figure)
{
    while (figure.decimals > 2 && figure.units % 10 == 0) {
        figure.units /= 10;
        --figure.decimals;
    }
    return figure;
}

} // namespace

double DecimalFigure::value() const
{
    return double(units) / double(power10(decimals));
}

DecimalFigure PrintedFigure(double value, int maxDecimals)
{
    for (int decimals = maxDecimals; decimals >= 0; --decimals)
        if (const std::optional<qint64> units = unitsAt(value, decimals))
            return trimmed({*units, decimals});
    return {0, 0};
}

QString FigureText(const DecimalFigure &figure)
{
    return services::FormatNumberDecimals(figure.decimals, figure.value());
}

DecimalFigure CheckableUnitPrice(double unitPrice, const DecimalFigure &quantity, const DecimalFigure &discount,
                                 qint64 totalCents)
{
    const Wide rest = Wide(quantity.units) * (Wide(100) * power10(discount.decimals) - discount.units);
    const int restDecimals = quantity.decimals + discount.decimals;
    for (int decimals = 2; decimals <= 8; ++decimals) {
        const std::optional<qint64> rounded = unitsAt(unitPrice, decimals);
        if (!rounded)
            break;
        const UnitRange range = unitRange(rest, restDecimals, totalCents, decimals);
        if (range.holds(*rounded))
            return trimmed({*rounded, decimals});
        // Past four decimals only the price's own decimals: a neighbour
        // there would print noise of the total's binary arithmetic.
        if (decimals != 4)
            continue;
        // The neighbour on the true price's side first.
        const qint64 toward = unitPrice * std::pow(10.0, decimals) > double(*rounded) ? 1 : -1;
        for (const qint64 neighbour : {*rounded + toward, *rounded - toward})
            if (range.holds(neighbour))
                return trimmed({neighbour, decimals});
    }
    return PrintedFigure(unitPrice, 4);
}

} // namespace bralvo::app
