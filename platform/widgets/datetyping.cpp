// Typing into "dd.mm.yyyy": sections replaced, a whole date laid over the
// field from the day on.
#include "platform/widgets/datetyping.h"

#include "platform/regionalsettings.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace bralvo::platform {

namespace {

constexpr int kStarts[3] = {0, 3, 6};
constexpr int kLengths[3] = {2, 2, 4};
const QString kBlankText = QStringLiteral("  .  .    ");

// A year of one or two digits, placed as the regional settings place it.
QString fullYear(const QString &digits)
{
    int year = digits.toInt();
    const int window = regionalSettings().twoDigitYearWindow;
    if (window > 0) {
        const int base = QDate::currentDate().year() - window;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

} // namespace

int DateTyping::sectionAt(int position)
{
    return position <= 2 ? 0 : position <= 5 ? 1 : 2;
}

int DateTyping::sectionStart(int section)
{
    return kStarts[section];
}

int DateTyping::sectionLength(int section)
{
    return kLengths[section];
}

bool DateTyping::isSeparator(QChar c)
{
    return c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u' ';
}

bool DateTyping::isTypingKey(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1 && (text[0].isDigit() || isSeparator(text[0]));
}

bool DateTyping::isOtherCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1 && text[0].isPrint() && !isTypingKey(key);
}

bool DateTyping::isPlainBackspace(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Backspace && !(key.modifiers() & ~Qt::KeypadModifier);
}

bool DateTyping::endsTyping(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_unknown: case 0:
        return false;
    default:
        return !isTypingKey(key) && !isOtherCharacter(key) && !isPlainBackspace(key);
    }
}

void DateTyping::begin(const QString &text, int position)
{
    m_original = text.left(kLength) + kBlankText.mid(text.size());
    m_first = sectionAt(position);
    m_typed.clear();
    m_active = true;
}

bool DateTyping::type(QChar c)
{
    if (c.isDigit())
        m_typed += QChar(u'0' + c.digitValue());
    else if (isSeparator(c))
        m_typed += u'.';
    else
        return false;
    if (!layout().fits) {
        m_typed.chop(1);
        return false;
    }
    return true;
}

bool DateTyping::backspace()
{
    if (m_typed.isEmpty())
        return false;
    m_typed.chop(1);
    return true;
}

// The typed characters laid into the sections from `first` on. A
// separator right after a section filled up is the one the user would
// have typed anyway; one typed into the year means more was meant.
DateTyping::Layout DateTyping::layOut(int first, const QString &typed)
{
    Layout l;
    l.current = first;
    l.whole = first == 0;
    bool justFilled = false;
    for (const QChar c : typed) {
        if (c == u'.') {
            if (justFilled) {
                justFilled = false;
                continue;
            }
            if (l.current >= 2) {
                l.fits = false;
                return l;
            }
            ++l.current;
            continue;
        }
        if (l.current > 2) {
            l.fits = false;
            return l;
        }
        l.parts[l.current] += c;
        justFilled = l.parts[l.current].size() == kLengths[l.current];
        if (justFilled)
            ++l.current;
    }
    return l;
}

// A date that does not fit the sections from the caret on was typed whole.
DateTyping::Layout DateTyping::layout() const
{
    const Layout fromCaret = layOut(m_first, m_typed);
    return fromCaret.fits || m_first == 0 ? fromCaret : layOut(0, m_typed);
}

bool DateTyping::complete() const
{
    const Layout l = layout();
    return m_active && l.whole && l.current > 2;
}

int DateTyping::currentSection() const
{
    return layout().current;
}

QString DateTyping::text() const
{
    const Layout l = layout();
    QString shown = m_original;
    for (int i = 0; i < 3; ++i) {
        const QString &digits = l.parts[i];
        if (digits.isEmpty())
            continue;
        const QString section = i < l.current ? digits.rightJustified(kLengths[i], u'0')
                                              : digits.leftJustified(kLengths[i], u' ');
        shown.replace(kStarts[i], kLengths[i], section);
    }
    return shown;
}

QString DateTyping::finishedText() const
{
    const Layout l = layout();
    QString shown = text();
    if (l.current > 2 || l.parts[l.current].isEmpty())
        return shown;
    const QString &digits = l.parts[l.current];
    if (l.current < 2)
        shown.replace(kStarts[l.current], kLengths[l.current], digits.rightJustified(2, u'0'));
    else if (digits.size() <= 2)
        shown.replace(kStarts[2], kLengths[2], fullYear(digits));
    return shown;
}

int DateTyping::selectionStart() const
{
    const Layout l = layout();
    if (l.current > 2)
        return kLength;
    return kStarts[l.current] + int(l.parts[l.current].size());
}

int DateTyping::selectionLength() const
{
    const Layout l = layout();
    return l.current <= 2 && l.parts[l.current].isEmpty() ? kLengths[l.current] : 0;
}

void DateTyping::showIn(QLineEdit &edit, QChar blank) const
{
    edit.setText(text().replace(u' ', blank));
    if (selectionLength() > 0)
        edit.setSelection(selectionStart(), selectionLength());
    else
        edit.setCursorPosition(selectionStart());
}

} // namespace bralvo::platform
