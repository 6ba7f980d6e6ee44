// The figures of a printed bill line, chosen so that a reader can check
// the line by hand: unit price x quantity, less the discount, rounded to
// the cent, is the line total the bill prints. Nothing stored changes;
// only the decimals a figure prints with.
#pragma once

#include <QString>
#include <QtGlobal>

namespace bralvo::app {

// A decimal figure: units / 10^decimals.
struct DecimalFigure {
    qint64 units = 0;
    int decimals = 0;
    double value() const;
    bool operator==(const DecimalFigure &) const = default;
};

// The value to at most maxDecimals decimals, rounded half away from zero
// on its decimal expansion (as every printed amount is rounded), with at
// least two decimals and none of the trailing zeros beyond the second:
// 2 -> 2,00; 1.125 -> 1,125; 1/3 with 4 -> 0,3333. A value too large for
// its decimals (17 digits in all) keeps as many as fit; one that is not
// finite gives 0.
DecimalFigure PrintedFigure(double value, int maxDecimals);

// The figure in the regional format: grouped thousands and exactly its
// decimals ("1 926,174").
QString FigureText(const DecimalFigure &figure);

// The unit price a line prints, for the line's true unit price (the one
// its total was computed from, any number of decimals), its quantity and
// discount percentage as printed, and its printed total in cents.
//
// The true price with the fewest decimals (from 2) at which the line
// checks; at 4 decimals, a neighbour of the rounded price a
// ten-thousandth away may be taken instead when it checks and the
// rounded price does not. More than 4 decimals only when 4 cannot make
// the line check, and only the true price's own (a price of finer than
// four decimals, from a rate such as 19,5 %, beside over a hundred
// units), up to 8. When even those cannot (a quantity times the rest of
// the discount of a million or more, a zero quantity beside a total that
// is not zero, or a total that is not the true price's line rounded),
// the true price to 4 decimals: the paper then shows the price as it is
// rather than one made up to fit.
DecimalFigure CheckableUnitPrice(double unitPrice, const DecimalFigure &quantity, const DecimalFigure &discount,
                                 qint64 totalCents);

} // namespace bralvo::app
