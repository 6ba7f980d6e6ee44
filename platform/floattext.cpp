// FloatToStr and StrToFloat: the general number text and its reader.
#include "platform/floattext.h"

#include "platform/conversionerror.h"
#include "platform/decimaltext.h"
#include "platform/regionalsettings.h"

#include <charconv>
#include <cmath>
#include <string>

namespace bralvo::platform {

namespace {

// This is called only for values that are not finite: NaN is tested first, then the sign tells
// -INF from INF.
QString specialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString scientificText(const DecimalDigits &d, QChar decimalSeparator)
{
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += d.digits.at(0);
    if (d.digits.size() > 1)
        text += decimalSeparator + d.digits.mid(1);
    // The first digit stands before the separator, hence exponent - 1: digits "125" with exponent
    // 3 give "1.25E2".
    return text + u'E' + QString::number(d.exponent - 1);
}

// Blanks, sign, digits, one separator, optional exponent, blanks.
std::optional<std::string> normalisedNumber(const QString &text, QChar decimalSeparator)
{
    // The result is the text in the form from_chars reads: blanks dropped, the separator turned to
    // '.', the marker to 'e'. With ',' as separator, " -1,5E3 " becomes "-1.5e3".
    const QString t = text.trimmed();
    std::string out;
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        out.push_back(char(t.at(i++).unicode()));
    int mantissaDigits = 0;
    bool separatorSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            out.push_back(char(c.unicode()));
            ++mantissaDigits;
        } else if (c == decimalSeparator && !separatorSeen) {
            out.push_back('.');
            separatorSeen = true;
        } else {
            break;
        }
    }
    // A sign or separator alone, such as "-" or ",", has no digits and is refused.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        out.push_back('e');
        ++i;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            out.push_back(char(t.at(i++).unicode()));
        int exponentDigits = 0;
        for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i, ++exponentDigits)
            out.push_back(char(t.at(i).unicode()));
        // "1e" or "1e+" has no exponent digits and is refused.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return out;
}

} // namespace

QString FloatToStr(double value, const RegionalSettings &settings)
{
    if (!std::isfinite(value))
        return specialText(value);
    const DecimalDigits d = decimalDigits(value);
    if (d.isZero())
        return QStringLiteral("0");
    // Exponents above 15 or below -3, counted as scientificText counts them, give scientific text;
    // all others give plain digits.
    if (d.exponent > 15 || d.exponent < -3)
        return scientificText(d, settings.decimalSeparator);
    QString text = toPlainText(d);
    text.replace(u'.', settings.decimalSeparator);
    return text;
}

std::optional<double> TryStrToFloat(const QString &text, const RegionalSettings &settings)
{
    const std::optional<std::string> number = normalisedNumber(text, settings.decimalSeparator);
    if (!number)
        return std::nullopt;
    const char *first = number->data();
    // from_chars takes no leading '+', so it is stepped over; a '-' stays for from_chars to read.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, number->data() + number->size(), value);
    // The sign after 'e' tells the two cases apart: "1e-400" reads as 0 and "1e400" as no number.
    // 'e' is never last, because normalisedNumber requires digits after it.
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no number.
        const auto e = number->find('e');
        if (e == std::string::npos || (*number)[e + 1] != '-')
            return std::nullopt;
        return 0.0;
    }
    // Every character must be consumed; anything that from_chars stops short of is refused.
    if (result.ec != std::errc() || result.ptr != number->data() + number->size())
        return std::nullopt;
    return value;
}

double StrToFloat(const QString &text, const RegionalSettings &settings)
{
    if (const std::optional<double> value = TryStrToFloat(text, settings))
        return *value;
    throwConversionError(ConversionKind::FloatValue, text);
}

} // namespace bralvo::platform
