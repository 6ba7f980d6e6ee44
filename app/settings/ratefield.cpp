// The exchange-rate field's key rules.
#include "app/settings/ratefield.h"

#include <QApplication>
#include <QLineEdit>

namespace bralvo::app {

RateKey ClassifyRateKey(QChar key)
{
    // Both ',' and '.' count as the separator whatever the locale, so either key types the
    // locale's separator.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        return RateKey::Separator;
    // Esc, Tab, Enter and Ctrl shortcuts carry control characters: they
    // are the window's and the field's keys, not typed characters.
    if (key.category() == QChar::Other_Control)
        return RateKey::Pass;
    // Only ASCII digits and '-' pass; letters, blanks and other signs come back as Drop, which
    // TakeRateKey answers with a beep.
    if (key == QLatin1Char('-') ||
        (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return RateKey::Pass;
    return RateKey::Drop;
}

RateEdit InsertRateSeparator(const RateEdit &edit, QChar localeSeparator)
{
    RateEdit result;
    // Example with ',' as the separator: text "1,2,3" with caret 4 loses its commas at 1 and 3,
    // both before the caret, which drops it to 2; "123" becomes "12,3" with caret 3.
    int caret = qBound(0, edit.caret, int(edit.text.size()));
    for (int i = 0; i < edit.text.size(); ++i) {
        if (edit.text.at(i) == localeSeparator) {
            if (i < edit.caret)
                --caret;
            continue;
        }
        result.text.append(edit.text.at(i));
    }
    result.text.insert(caret, localeSeparator);
    result.caret = caret + 1;
    return result;
}

bool TakeRateKey(QLineEdit &field, QChar typed, QChar localeSeparator)
{
    // true means the key was consumed here; false leaves it to the line edit's own handling.
    switch (ClassifyRateKey(typed)) {
    case RateKey::Pass:
        return false;
    case RateKey::Drop:
        QApplication::beep();
        return true;
    case RateKey::Separator: {
        const RateEdit edited = InsertRateSeparator({field.text(), field.cursorPosition()}, localeSeparator);
        field.setText(edited.text);
        field.setCursorPosition(edited.caret);
        return true;
    }
    }
    return false;
}

} // namespace bralvo::app
