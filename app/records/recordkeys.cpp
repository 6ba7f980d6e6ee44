// Focus moves and the number key filter of the record windows.
#include "app/records/recordkeys.h"

#include "platform/regionalsettings.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace bralvo::app {

namespace {

// True for a control that Tab may land on inside `form`: a descendant of it, visible as far as the
// form goes, enabled, and taking Tab focus. A widget with a focus proxy is skipped because its
// proxy is reached in the chain on its own.
bool takesTabFocus(const QWidget &form, const QWidget &w)
{
    return form.isAncestorOf(&w) && w.isVisibleTo(&form) && w.isEnabled() &&
           (w.focusPolicy() & Qt::TabFocus) && !w.focusProxy();
}

} // namespace

// Walks the focus chain one widget at a time from `from` until it finds a control that qualifies,
// and focuses it with the Tab or Backtab reason.
void FocusNeighbour(QWidget &form, QWidget &from, bool forward)
{
    QWidget *start = &from;
    // The line edit of a combo box hands its focus to the combo.
    while (start->focusProxy())
        start = start->focusProxy();
    QWidget *candidate = start;
    // The focus chain is circular and spans the whole top-level window.
    do {
        // The chain also holds widgets outside `form`. Those are passed over, so the search goes
        // round the whole window.
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != start && takesTabFocus(form, *candidate)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (candidate && candidate != start);
}

bool MoveFocusByKey(QWidget &form, QWidget &from, const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        FocusNeighbour(form, from, true);
        return true;
    case Qt::Key_Up:
        FocusNeighbour(form, from, false);
        return true;
    default:
        return false;
    }
}

bool AcceptsTyping(const QLineEdit &field)
{
    return field.isEnabled() && !field.isReadOnly();
}

bool FilterNumberKey(QLineEdit &field, const QKeyEvent &key)
{
    const QString text = key.text();
    // Backspace, keys without a printable character, and any key in a field that takes no typing
    // go on to the field unchanged.
    if (!AcceptsTyping(field) || key.key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar typed = text.at(0);
    const QChar separator = platform::regionalSettings().decimalSeparator;
    if (typed == u'-' || (typed >= u'0' && typed <= u'9'))
        return false;
    // Any character that is neither of the two separators is swallowed with a beep.
    if (typed != separator && typed != services::OtherDecimalSeparator()) {
        QApplication::beep();
        return true;
    }
    // A selection is deleted first, so the separator takes its place.
    if (field.hasSelectedText())
        field.del();
    const QString old = field.text();
    int caret = field.cursorPosition();
    QString kept;
    // Removes every locale separator and moves the caret back for each one before it. With "," as
    // separator, "1,23" and the caret at 4, this gives "123", caret 3, then "123,". With the caret
    // at 1 the text stays "1,23".
    for (int i = 0; i < old.size(); ++i) {
        if (old.at(i) == separator) {
            if (i < caret)
                --caret;
            continue;
        }
        kept += old.at(i);
    }
    field.setText(kept);
    field.setCursorPosition(caret);
    field.insert(QString(separator));
    return true;
}

QString MessageWithName(int number, const QString &name)
{
    return services::FillPlaceholders(services::MessageText(number), {name});
}

} // namespace bralvo::app
