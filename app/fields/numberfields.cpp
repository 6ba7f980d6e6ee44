// Validators and the saving check of number fields.
#include "app/fields/numberfields.h"

#include "platform/conversionerror.h"
#include "services/messages.h"
#include "services/numberinput.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QFormLayout>
#include <cstdlib>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>

namespace bralvo::app {

namespace {

// A label of the field's own parent standing right above it, its left
// edge level with the field's (the windows laid out by coordinates).
const QLabel *labelAbove(const QLineEdit &field)
{
    // Geometry is in parent coordinates, so only direct-child labels are compared. A label
    // qualifies when its bottom sits 0 to 12 px above the field's top, its left edge is within 4
    // px and its text is not blank: with field top 100, label bottom 92 (gap 8) qualifies, bottom
    // 85 (gap 15) does not. Of those, the lowest one wins.
    const QWidget *parent = field.parentWidget();
    if (!parent)
        return nullptr;
    const QRect box = field.geometry();
    const QLabel *best = nullptr;
    for (const QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect at = label->geometry();
        const int gap = box.top() - at.bottom();
        if (gap < 0 || gap > 12 || std::abs(at.left() - box.left()) > 4 || label->text().trimmed().isEmpty())
            continue;
        if (!best || at.bottom() > best->geometry().bottom())
            best = label;
    }
    return best;
}

// The label that names the field: its form row, else its buddy, else the
// one right above it.
const QLabel *labelOf(const QLineEdit &field)
{
    const QLabel *found = nullptr;
    // Any form layout in the window may hold the field's row; a non-label widget from
    // labelForField casts to null, so the search goes on.
    for (const QFormLayout *form : field.window()->findChildren<QFormLayout *>()) {
        if (!found)
            found = qobject_cast<const QLabel *>(form->labelForField(const_cast<QLineEdit *>(&field)));
    }
    for (const QLabel *label : field.window()->findChildren<QLabel *>()) {
        if (!found && label->buddy() == &field)
            found = label;
    }
    return found ? found : labelAbove(field);
}

} // namespace

void ShowPageOf(QWidget &field)
{
    QWidget *child = &field;
    // child is the widget just below parent on the way up. For a field on page P of tab widget T,
    // when parent is T's stack, child is P and T shows it, keeping its tab bar in step; a bare
    // stack is switched directly, and nested pages are each switched.
    for (QWidget *parent = field.parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
    }
}

void AcceptOnlyNumbers(QLineEdit &field, bool wholeOnly)
{
    // Intermediate texts ("-", "12,") must stay typeable.
    const QString pattern = wholeOnly ? QStringLiteral("[0-9 ]*")
                                      : QStringLiteral("-?[0-9 \\x{00A0}]*([.,][0-9]*)?");
    field.setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), &field));
}

bool NumberFieldInRange(QLineEdit &field, const QString &label, double min, double max, bool allowEmpty)
{
    const QString text = field.text();
    if ((allowEmpty && text.trimmed().isEmpty()) || services::IsTypedNumberWithin(text, min, max))
        return true;
    const QString name = label.isEmpty() ? FieldCaption(field) : label;
    services::ShowMessageBox(services::RangeRefusalText(name, int(min), int(max)), services::kMbWarning);
    // The page comes forward before setFocus, so the focus lands on a field shown on screen.
    ShowPageOf(field);
    field.setFocus();
    return false;
}

QString FieldCaption(const QLineEdit &field)
{
    const QLabel *label = labelOf(field);
    if (!label)
        return field.objectName();
    // The colon is cut before the star, so "Názov *:" gives "Názov *" and then "Názov"; "&Suma:"
    // gives "Suma".
    QString text = label->text().trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    // "Názov *": the mark of a required field is no part of its name.
    if (text.endsWith(QLatin1Char('*')))
        text = text.chopped(1).trimmed();
    return text.remove(QLatin1Char('&'));
}

QString FieldNumberRefusal(const QString &text, const QString &caption)
{
    return services::FillPlaceholders(services::MessageText(694), {text, caption});
}

double FieldNumber(const QLineEdit &field, const QString &caption)
{
    try {
        return services::ParseNumber(field.text());
    } catch (const platform::ConversionError &) {
        // The original error's message is dropped; the new one names the typed text and the field.
        throw platform::ConversionError(FieldNumberRefusal(field.text(), caption.isEmpty() ? FieldCaption(field)
                                                                                            : caption));
    }
}

bool FieldInUse(const QWidget &field)
{
    // Visibility is judged only up to the window, so a hidden window does not matter, but a field
    // under a hidden ancestor below the window is not in use.
    return field.isVisibleTo(field.window()) && field.isEnabled();
}

} // namespace bralvo::app
