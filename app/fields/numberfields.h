// Number fields of the windows: a validator so only a number can be
// typed, the check at saving that names the field when what it holds
// (pasted or loaded text) is no number in range, and the reading of a
// field's number whose refusal names the field.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace bralvo::app {

// Digits, one "-" in front, blanks between thousands and one decimal
// separator ("," or "."); with wholeOnly no separator and no "-".
void AcceptOnlyNumbers(QLineEdit &field, bool wholeOnly = false);

// True when the field holds a number from min to max (an empty field
// passes when allowEmpty). Otherwise the warning of UI text 314 names the
// field by `label` (when empty: the text of the label of its form row, or
// whose buddy it is, without the colon), the field's tab page is shown, the field takes the
// focus, and false is returned.
bool NumberFieldInRange(QLineEdit &field, const QString &label, double min, double max, bool allowEmpty = false);

// The caption the user sees for the field: the label of its form row, the
// label whose buddy it is, else the label standing right above it; the
// closing colon, a required field's closing "*" and the "&" marks left
// out. The object name when none.
QString FieldCaption(const QLineEdit &field);

// UI text 694: the text and the caption of the field that refused it.
QString FieldNumberRefusal(const QString &text, const QString &caption);

// The number the field holds, read as typed (services::ParseNumber). A
// text that is no number throws platform::ConversionError with
// FieldNumberRefusal, naming the field by `caption` (when empty:
// FieldCaption).
double FieldNumber(const QLineEdit &field, const QString &caption = QString());

// Brings every tab page between the field and its window to the front,
// so the focus lands on a field the user can see.
void ShowPageOf(QWidget &field);

// A field takes part in what the user does while it is shown and enabled
// in its window: only then may what it holds refuse the user's step.
bool FieldInUse(const QWidget &field);

} // namespace bralvo::app
