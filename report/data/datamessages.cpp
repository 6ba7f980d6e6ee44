#include "report/data/datamessages.h"

#include "services/uitexts.h"

namespace bralvo::data {

namespace {

QString withDriverText(const QString &text, const QString &driverText)
{
    const QString driver = driverText.trimmed();
    if (driver.isEmpty())
        return text;
    return text + u'\n' + services::FillPlaceholders(services::MessageText(648), {driver});
}

QString filled(int number, int seconds)
{
    return services::FillPlaceholders(services::MessageText(number), {QString::number(seconds)});
}

} // namespace

QString commandTimeoutText(int seconds, const QString &driverText)
{
    return withDriverText(filled(645, seconds), driverText);
}

QString serverSilentText(int seconds)
{
    return filled(646, seconds);
}

QString loginTimeoutText(int seconds, const QString &driverText)
{
    return withDriverText(filled(647, seconds), driverText);
}

QString connectionNotOpenText()
{
    return services::MessageText(649);
}

} // namespace bralvo::data
