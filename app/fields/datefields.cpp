// Date fields of the windows and their refusal of typed dates.
#include "app/fields/datefields.h"

#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/dates.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QLabel>
#include <QPointer>

namespace bralvo::app {

namespace {

QString dateText(const QDate &date)
{
    // Both refusal texts show their dates through this one pattern, so they print them alike.
    return services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), date);
}

} // namespace

platform::DateEdit *NewDateField(QWidget *parent, const QString &name)
{
    auto *field = new platform::DateEdit(parent);
    field->setObjectName(name);
    QObject::connect(field, &platform::DateEdit::typedDateRefused, field, [field](const QString &typed) {
        // The date is read when the refusal arrives, so the message names the date the field still
        // holds.
        services::ShowMessageBox(TypedDateRefusalText(typed, field->date()), services::kMbWarning);
    });
    // The minimum, maximum and kept dates are read when the signal arrives, so a range set after
    // creation is the one the message shows.
    QObject::connect(field, &platform::DateEdit::typedDateOutOfRange, field, [field](const QString &typed) {
        services::ShowMessageBox(
            TypedDateOutOfRangeText(typed, field->minimumDate(), field->maximumDate(), field->date()), services::kMbWarning);
    });
    return field;
}

platform::MaskedDateEdit *NewMaskedDateField(QWidget *parent, const QString &name, const QLabel *caption)
{
    auto *field = new platform::MaskedDateEdit(parent);
    field->setObjectName(name);
    // The guard reads null once the caption label is destroyed, and also when no caption is given;
    // the message then gets an empty caption instead of touching a freed label.
    const QPointer<const QLabel> label(caption);
    // Only the guarded label is captured, not the field. The typed text and the caption's current
    // text fill the placeholders.
    QObject::connect(field, &platform::MaskedDateEdit::typedDateRefused, field, [label](const QString &typed) {
        const QString shownCaption = label ? label->text() : QString();
        services::ShowMessageBox(services::FillPlaceholders(services::MessageText(662), {typed, shownCaption}), services::kMbWarning);
    });
    return field;
}

QString TypedDateRefusalText(const QString &typed, const QDate &kept)
{
    return services::FillPlaceholders(services::MessageText(670), {typed, dateText(kept)});
}

QString TypedDateOutOfRangeText(const QString &typed, const QDate &first, const QDate &last, const QDate &kept)
{
    // The placeholders take, in order, the typed text, the first allowed date, the last allowed
    // date and the kept date.
    return services::FillPlaceholders(services::MessageText(671),
                                      {typed, dateText(first), dateText(last), dateText(kept)});
}

} // namespace bralvo::app
