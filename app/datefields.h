// The windows' date pickers: one kind of field in every window (typed as
// platform::DateEdit types), and one Slovak word when a typed date does
// not exist.
#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace bralvo::platform {
class DateEdit;
}

namespace bralvo::app {

// A date field named `name`, whose refused typed dates are told in a
// message box.
platform::DateEdit *NewDateField(QWidget *parent, const QString &name);

// "Dátum "31.02.2025" neexistuje. V poli ostáva dátum 13.12.2024. ..."
QString TypedDateRefusalText(const QString &typed, const QDate &kept);

} // namespace bralvo::app
