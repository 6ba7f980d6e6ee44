// The windows' date fields: one kind of date picker in every window (typed
// as platform::DateEdit types), masked dates typed the same way, and the
// Slovak words for a typed date a field refuses.
#pragma once

#include <QDate>
#include <QString>

class QLabel;
class QWidget;

namespace bralvo::platform {
class DateEdit;
class MaskedDateEdit;
} // namespace bralvo::platform

namespace bralvo::app {

// A date field named `name`, whose refused typed dates (ones that do not
// exist, or lie outside the field's range) are told in a message box.
platform::DateEdit *NewDateField(QWidget *parent, const QString &name);

// A masked date field named `name`; a typing it cannot hold ("31.12.20245")
// is told in a message box naming the field by the text `caption` shows
// then (caption outlives the field or is null).
platform::MaskedDateEdit *NewMaskedDateField(QWidget *parent, const QString &name, const QLabel *caption);

// "Dátum "31.02.2025" neexistuje. V poli ostáva dátum 13.12.2024. ..."
QString TypedDateRefusalText(const QString &typed, const QDate &kept);
// "Dátum "01.01.1700" je mimo rozsahu poľa (14.09.1752 až 31.12.9999). ..."
QString TypedDateOutOfRangeText(const QString &typed, const QDate &first, const QDate &last, const QDate &kept);

} // namespace bralvo::app
