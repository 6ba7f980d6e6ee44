// What the keys typed into a "dd.mm.yyyy" field make of it. Both kinds of
// date field (the date picker and the masked date) type through this, so a
// typed date is taken as typed wherever the caret stood:
// - a digit replaces the section that holds the caret, and a full section
//   moves on to the next one (its own separator typed next is skipped);
// - "." (or ",", "/", "-", a blank) ends a section early: "1.1." is
//   day 01, month 01;
// - a whole date typed into the month or the year ("31.12.2024", or
//   "31122024") does not fit there, so it is laid over the whole field
//   from the day on.
// Sections not typed keep what the field showed.
#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;

namespace bralvo::platform {

class DateTyping {
public:
    static constexpr int kLength = 10;  // "dd.mm.yyyy"

    // 0 day, 1 month, 2 year: the section holding a caret position (the
    // caret right after a section still belongs to it).
    static int sectionAt(int position);
    static int sectionStart(int section);
    static int sectionLength(int section);
    static bool isSeparator(QChar c);
    // A digit or a separator, typed without Ctrl or Alt.
    static bool isTypingKey(const QKeyEvent &key);
    // Any other character typed (a letter): a date field takes none.
    static bool isOtherCharacter(const QKeyEvent &key);
    static bool isPlainBackspace(const QKeyEvent &key);
    // A key that ends the typing before it acts: no character, no
    // Backspace (which takes a typed character back), no lone modifier.
    static bool endsTyping(const QKeyEvent &key);

    bool active() const { return m_active; }
    // Starts typing over the field's text; the section holding position is
    // the one the first digit replaces.
    void begin(const QString &text, int position);
    // One typed character; false (nothing changes) when it has no place:
    // a letter, or more than a whole date.
    bool type(QChar c);
    // Takes back the last typed character; false when none is left.
    bool backspace();
    void end() { m_active = false; }

    // A whole date is typed: typing began in the day (or was laid over the
    // whole field) and the year has all its digits. A section typed into
    // the month or the year waits for the typing to end, as more digits
    // may still make a whole date of it.
    bool complete() const;
    // The section the next digit goes to; 3 once the year is whole.
    int currentSection() const;
    // As shown now: blanks where digits of a section are still to come.
    QString text() const;
    // What the typing amounts to: a section cut short is completed ("3"
    // is day 03; a year of one or two digits lands in the two-digit-year
    // window of the regional settings). A year of three digits stays as
    // typed, blanks and all, which no date reads.
    QString finishedText() const;
    // What to show selected: the section the next digit replaces, or (in
    // a section begun) the caret after its digits.
    int selectionStart() const;
    int selectionLength() const;

    // Shows the typing in a line edit: text (blanks drawn as `blank`),
    // then selection or caret.
    void showIn(QLineEdit &edit, QChar blank = u' ') const;

private:
    struct Layout {
        QString parts[3];  // the digits typed into each section
        int current = 0;   // where the next digit goes; 3 after the year
        bool fits = true;
        bool whole = false;  // laid from the day on
    };
    static Layout layOut(int first, const QString &typed);
    Layout layout() const;

    bool m_active = false;
    QString m_original;   // the text before typing began
    int m_first = 0;      // the section typing began in
    QString m_typed;      // digits and separators, as typed
};

} // namespace bralvo::platform
