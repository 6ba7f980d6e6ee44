// Trailing-number arithmetic of bill numbers.
#include "services/billnumbers.h"

#include "platform/conversionerror.h"

namespace bralvo::services {

namespace {

// Scans back from the end over ASCII digits and returns where the trailing run starts, or the size
// when no digit ends the text: "AB0042" gives 2.
qsizetype trailingRunStart(const QString &text)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1) >= u'0' && text.at(start - 1) <= u'9')
        --start;
    return start;
}

[[noreturn]] void outOfRange(const QString &text)
{
    platform::throwConversionError(platform::ConversionKind::IntegerValue, text);
}

} // namespace

QString IncrementTrailingNumber(const QString &text, int n)
{
    QString run = text.mid(trailingRunStart(text));
    // No trailing digits counts as zero, so "INV" with n = 1 yields "1".
    if (run.isEmpty())
        run = QStringLiteral("0");
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    if (!ok)
        outOfRange(run);
    qint64 sum = 0;
    // A sum beyond qint64 is refused with the same integer conversion error as an unreadable run.
    if (__builtin_add_overflow(value, qint64(n), &sum))
        outOfRange(run);
    QString digits = QString::number(sum);
    // Keeps the run's width with leading zeros: "0042" plus 1 gives "0043", while "99" plus 1
    // gives "100".
    if (digits.size() < run.size())
        digits = digits.rightJustified(run.size(), u'0');
    return digits;
}

QString TrailingNumberPrefix(const QString &text)
{
    return text.left(trailingRunStart(text));
}

} // namespace bralvo::services
