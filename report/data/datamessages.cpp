/*
 * Builds the data layer's failure texts from the numbered message table: a seconds count fills a
 * message's placeholder, and driver words, when given, follow on a new line inside a further
 * message that takes them as its placeholder.
 */
#include "report/data/datamessages.h"

#include "services/uitexts.h"

namespace bralvo::data {

namespace {

// Driver text that is empty or only whitespace adds nothing, so the message comes back with no
// trailing empty line.
QString withDriverText(const QString &text, const QString &driverText)
{
    const QString driver = driverText.trimmed();
    if (driver.isEmpty())
        return text;
    return text + u'\n' + services::FillPlaceholders(services::MessageText(648), {driver});
}

// The seconds go in as plain decimal text, e.g. 30 fills the placeholder with "30".
QString filled(int number, int seconds)
{
    return services::FillPlaceholders(services::MessageText(number), {QString::number(seconds)});
}

} // namespace

QString commandTimeoutText(int seconds, const QString &driverText)
{
    return withDriverText(filled(645, seconds), driverText);
}

// Unlike the time-out texts, the silent-server texts never carry driver words.
QString serverSilentText(int seconds)
{
    return filled(650, seconds);
}

QString serverSilentWriteText(int seconds)
{
    return filled(651, seconds);
}

QString loginTimeoutText(int seconds, const QString &driverText)
{
    return withDriverText(filled(647, seconds), driverText);
}

QString connectionNotOpenText()
{
    return services::MessageText(649);
}

QString connectFailedText(const QString &driverText)
{
    return withDriverText(services::MessageText(652), driverText);
}

QString loginRefusedText(const QString &driverText)
{
    return withDriverText(services::MessageText(653), driverText);
}

QString driverNotLoadedText(const QString &driverText)
{
    return withDriverText(services::MessageText(654), driverText);
}

QString statementFailedText(const QString &driverText)
{
    return withDriverText(services::MessageText(655), driverText);
}

QString requestFailedText(const QString &driverText)
{
    return withDriverText(services::MessageText(656), driverText);
}

} // namespace bralvo::data
