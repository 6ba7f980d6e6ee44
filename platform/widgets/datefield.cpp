// Date fields with a Slovak calendar.
#include "platform/widgets/datefield.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>

namespace bralvo::platform {

void SetUpDateField(QDateTimeEdit &field)
{
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    field.setLocale(slovak);
    field.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    field.setCalendarPopup(true);
    // The pop-up is a window of its own: it does not take the field's
    // locale, it takes the desktop's.
    if (QCalendarWidget *calendar = field.calendarWidget()) {
        calendar->setLocale(slovak);
        calendar->setFirstDayOfWeek(Qt::Monday);
    }
}

} // namespace bralvo::platform
