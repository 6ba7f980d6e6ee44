// What the keys typed into a "dd.mm.yyyy" field make of it. Both kinds of
// date field (the date picker and the masked date) type through this, so a
// typed date is read the same way wherever the caret stood:
// - digits typed without any separator fill the sections by their widths
//   ("31122024", "150326"): the day and the month take two digits each,
//   the year every digit after them;
// - once a separator ("." "," "/" "-" or a blank) is typed, each section
//   is what stands between the separators ("15.3.2026", "5.3.", "1.1.");
//   a blank after a separator belongs to it ("15. 3. 2026" is "15.3.2026",
//   "15 3 2026" too);
// - a whole date typed into the month or the year ("31.12.2024", or
//   "31122024") does not fit there, so it is laid over the whole field
//   from the day on.
// Sections not typed keep what the field showed. A section never loses a
// digit typed into it: a day or month of more than two digits, or a year of
// more than four, is kept as typed so that the field refuses it ("20245"
// never becomes 2024 or 2005).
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
    static bool isPlainDelete(const QKeyEvent &key);
    // A key that ends the typing before it acts: no character, no
    // Backspace or Delete (the fields give them to the typing), no lone
    // modifier.
    static bool endsTyping(const QKeyEvent &key);

    bool active() const { return m_active; }
    // Starts typing over the field's text; the section holding position is
    // the one the first digit replaces.
    void begin(const QString &text, int position);
    // Starts typing after Backspace or Delete: sections first to last show
    // blank until digits come, the first digit going into `first`. Left
    // without a digit typed, the field keeps its text.
    void beginCleared(const QString &text, int first, int last);
    // One typed character; false (nothing changes) when it has no place:
    // a letter, a separator after the year, or far more than a date.
    bool type(QChar c);
    // Takes back the last typed character; false when none is left.
    bool backspace();
    void end() { m_active = false; }

    // The text before typing began.
    const QString &originalText() const { return m_original; }
    // Nothing typed yet (a Backspace may have begun the typing).
    bool nothingTyped() const { return m_typed.isEmpty(); }
    // Every section holds no more digits than it takes.
    bool fits() const;
    // The section the next digit goes to; 3 once the year has all four
    // digits.
    int currentSection() const;
    // As shown now: blanks where digits of a section are still to come. A
    // section with too many digits shows them all (clipped: its first
    // digits only, for a field that holds ten characters).
    QString text(bool clipped = false) const;
    // What the typing amounts to, "dd.mm.yyyy" when it reads as a date: a
    // day or month of one digit gets its "0"; a year of two digits lands
    // in the two-digit-year window of the regional settings ("26" is 2026);
    // a year left untyped in a field that had none is the current year. A
    // year of one digit is no year a Slovak date is written with (2006 or
    // 2026?), so, like one of three digits, it stays as typed, padded with
    // blanks, which no date reads. When a section has too many digits, the
    // text is the sections as typed, up to the last one typed ("31.012025",
    // "13.12.20245"). With nothing typed, the text before typing began.
    QString finishedText() const;

    // Shows the typing in a line edit: text (blanks drawn as `blank`),
    // then the section the next digit replaces selected, or the caret
    // after the digits of the section begun.
    void showIn(QLineEdit &edit, QChar blank = u' ', bool clipped = false) const;

private:
    struct Layout {
        QString parts[3];      // the digits typed into each section
        int current = 0;       // where the next digit goes
        bool tooLong = false;  // a section holds more digits than it takes
        bool extra = false;    // a separator after the year
        bool fits() const { return !tooLong && !extra; }
    };
    struct Shown {
        QString text;
        int starts[3] = {};
        int lengths[3] = {};
    };
    static QString separatorRunsCollapsed(const QString &typed);
    static Layout layOut(int first, const QString &typed);
    Layout layout() const;
    Shown shown(const Layout &l, bool clipped) const;
    QString sectionAsFinished(int section, const Layout &l) const;

    bool m_active = false;
    QString m_original;  // the text before typing began
    int m_first = 0;     // the section typing began in
    int m_clearedFirst = 3, m_clearedLast = -1;
    QString m_typed;     // digits and separators, as typed
};

} // namespace bralvo::platform
