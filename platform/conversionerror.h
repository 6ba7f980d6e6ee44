// Errors of the text conversions and formatting routines: a text that is
// not a number or a date, a format that does not fit its arguments.
#pragma once

#include "platform/error.h"

namespace bralvo::platform {

// A text that cannot be read as the value asked for ("'abc' is not a valid
// floating point value").
class ConversionError : public bralvo::Error {
public:
    using bralvo::Error::Error;
};

// A format string whose directives do not fit the arguments given
// ("Format '%d' invalid or incompatible with argument").
class FormatError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

// What a typed text failed to be.
enum class ConversionKind { FloatValue, IntegerValue, Date, Time, DateTime };

// The wording of a refused text. The platform's own is English
// ("'abc' is not a valid floating point value"); the program installs its
// language's wording from its text table.
using ConversionWording = QString (*)(ConversionKind kind, const QString &text);

// Installs a wording; nullptr brings back the English one. Main thread,
// before the first conversion that may fail.
void setConversionWording(ConversionWording wording);

// The message of the installed wording for the text.
QString conversionMessage(ConversionKind kind, const QString &text);

// A ConversionError with that message.
[[noreturn]] void throwConversionError(ConversionKind kind, const QString &text);

} // namespace bralvo::platform
