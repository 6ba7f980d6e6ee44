// Date fields of the windows and their refusal of dates that do not exist.
#include "app/datefields.h"

#include "platform/widgets/dateedit.h"
#include "services/dates.h"
#include "services/messages.h"
#include "services/uitexts.h"

namespace bralvo::app {

// The field is created under its parent, so the parent owns it, and it comes back already wired to
// warn when a typed date is refused.
platform::DateEdit *NewDateField(QWidget *parent, const QString &name)
{
    auto *field = new platform::DateEdit(parent);
    field->setObjectName(name);
    // The field is the connection's context, so the link ends with it. The date is read when the
    // refusal arrives, so the message names the date the field still keeps.
    QObject::connect(field, &platform::DateEdit::typedDateRefused, field, [field](const QString &typed) {
        services::ShowMessageBox(TypedDateRefusalText(typed, field->date()), 48);
    });
    return field;
}

QString TypedDateRefusalText(const QString &typed, const QDate &kept)
{
    // The typed text fills the first placeholder and the kept date the second.
    return services::FillPlaceholders(services::MessageText(670),
                                      {typed, services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), kept)});
}

} // namespace bralvo::app
