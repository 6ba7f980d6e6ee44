// The wording of refused texts and its seam.
#include "platform/conversionerror.h"

namespace bralvo::platform {
namespace {

// The platform's wording: the kind picks the noun, with FloatValue keeping the default, so
// IntegerValue for "abc" gives "'abc' is not a valid integer value".
QString englishWording(ConversionKind kind, const QString &text)
{
    const char *what = "floating point value";
    switch (kind) {
    case ConversionKind::FloatValue:
        break;
    case ConversionKind::IntegerValue:
        what = "integer value";
        break;
    case ConversionKind::Date:
        what = "date";
        break;
    case ConversionKind::Time:
        what = "time";
        break;
    case ConversionKind::DateTime:
        what = "date and time";
        break;
    }
    // Both markers are filled in one pass, so a "%1" inside the refused text stays as typed.
    return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what));
}

ConversionWording &installedWording()
{
    static ConversionWording wording = &englishWording;
    return wording;
}

} // namespace

void setConversionWording(ConversionWording wording)
{
    // A null wording is never stored, because conversionMessage calls the installed one without a
    // check.
    installedWording() = wording ? wording : &englishWording;
}

QString conversionMessage(ConversionKind kind, const QString &text)
{
    return installedWording()(kind, text);
}

void throwConversionError(ConversionKind kind, const QString &text)
{
    throw ConversionError(conversionMessage(kind, text));
}

} // namespace bralvo::platform
