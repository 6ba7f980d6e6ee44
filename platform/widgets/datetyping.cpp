// Typing into "dd.mm.yyyy": sections replaced, a whole date laid over the
// field from the day on, nothing cut.
#include "platform/widgets/datetyping.h"

#include "platform/regionalsettings.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

namespace bralvo::platform {

namespace {

constexpr int kStarts[3] = {0, 3, 6};
constexpr int kLengths[3] = {2, 2, 4};
const QString kBlankText = QStringLiteral("  .  .    ");
// Far more than any date: keys beyond it are not taken.
constexpr int kMostTyped = 20;

// A year of two digits, placed as the regional settings place it.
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

bool DateTyping::isPlainDelete(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Delete && !(key.modifiers() & ~Qt::KeypadModifier);
}

bool DateTyping::endsTyping(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_unknown: case 0:
        return false;
    default:
        return !isTypingKey(key) && !isOtherCharacter(key) && !isPlainBackspace(key) && !isPlainDelete(key);
    }
}

void DateTyping::begin(const QString &text, int position)
{
    m_original = text.left(kLength) + kBlankText.mid(text.size());
    m_first = sectionAt(position);
    m_clearedFirst = 3;
    m_clearedLast = -1;
    m_typed.clear();
    m_active = true;
}

void DateTyping::beginCleared(const QString &text, int first, int last)
{
    begin(text, kStarts[first]);
    m_clearedFirst = first;
    m_clearedLast = last;
}

bool DateTyping::type(QChar c)
{
    if (c.isDigit())
        m_typed += QChar(u'0' + c.digitValue());
    else if (isSeparator(c))
        m_typed += c;
    else
        return false;
    if (m_typed.size() > kMostTyped || layout().extra) {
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

// Separators as "."; a run of them counts once when all but one are blanks
// ("15. 3." and "15 .3" have one between day and month, "1..2" two). A
// blank before anything is spacing, not an empty day.
QString DateTyping::separatorRunsCollapsed(const QString &typed)
{
    QString out;
    bool afterSeparator = false, afterBlank = false;
    for (const QChar c : typed) {
        if (!isSeparator(c)) {
            out += c;
            afterSeparator = afterBlank = false;
            continue;
        }
        if (c == u' ' && (afterSeparator || out.isEmpty()))
            continue;
        if (afterSeparator && afterBlank) {
            afterBlank = false;  // the separator the blank stood before
            continue;
        }
        out += u'.';
        afterSeparator = true;
        afterBlank = c == u' ';
    }
    return out;
}

// The typed characters laid into the sections from `first` on. Digits
// alone fill the sections by their widths; once a separator is typed, the
// separators alone end sections, so no digit moves on unseen.
DateTyping::Layout DateTyping::layOut(int first, const QString &typed)
{
    Layout l;
    l.current = first;
    const bool separated = typed.contains(u'.');
    for (const QChar c : typed) {
        if (c == u'.') {
            if (l.current == 2) {
                l.extra = true;
                return l;
            }
            ++l.current;
            continue;
        }
        QString &part = l.parts[l.current];
        part += c;
        if (part.size() > kLengths[l.current])
            l.tooLong = true;
        if (!separated && l.current < 2 && part.size() == kLengths[l.current])
            ++l.current;
    }
    return l;
}

// A date that does not fit the sections from the caret on was typed whole:
// one with separators beyond the year, or digits too many for the sections
// left that make a day, a month and a year of two or more digits.
DateTyping::Layout DateTyping::layout() const
{
    const QString typed = separatorRunsCollapsed(m_typed);
    const Layout fromCaret = layOut(m_first, typed);
    if (m_first == 0)
        return fromCaret;
    const Layout whole = layOut(0, typed);
    if (fromCaret.extra)
        return whole;
    if (fromCaret.tooLong && whole.fits() && whole.current == 2 && whole.parts[2].size() >= 2)
        return whole;
    return fromCaret;
}

bool DateTyping::fits() const
{
    return layout().fits();
}

int DateTyping::currentSection() const
{
    const Layout l = layout();
    return l.current == 2 && l.parts[2].size() >= kLengths[2] ? 3 : l.current;
}

DateTyping::Shown DateTyping::shown(const Layout &l, bool clipped) const
{
    Shown s;
    for (int i = 0; i < 3; ++i) {
        QString digits = l.parts[i];
        if (clipped)
            digits.truncate(kLengths[i]);
        QString section;
        if (digits.isEmpty())
            section = i >= m_clearedFirst && i <= m_clearedLast ? QString(kLengths[i], u' ')
                                                                : m_original.mid(kStarts[i], kLengths[i]);
        else
            section = i < l.current ? digits.rightJustified(kLengths[i], u'0') : digits.leftJustified(kLengths[i], u' ');
        if (i > 0)
            s.text += u'.';
        s.starts[i] = int(s.text.size());
        s.lengths[i] = int(section.size());
        s.text += section;
    }
    return s;
}

QString DateTyping::text(bool clipped) const
{
    return shown(layout(), clipped).text;
}

QString DateTyping::sectionAsFinished(int section, const Layout &l) const
{
    const QString &digits = l.parts[section];
    if (digits.isEmpty())
        return m_original.mid(kStarts[section], kLengths[section]);
    if (section < 2)
        return digits.size() == 1 ? QStringLiteral("0") + digits : digits;
    return digits.size() == 2 ? fullYear(digits) : digits.leftJustified(kLengths[2], u' ');
}

QString DateTyping::finishedText() const
{
    if (m_typed.isEmpty())
        return m_original;
    const Layout l = layout();
    QString sections[3];
    for (int i = 0; i < 3; ++i)
        sections[i] = sectionAsFinished(i, l);
    if (!l.fits()) {
        // No date: as typed, without the field's sections after the typing.
        int last = 2;
        while (last > 0 && l.parts[last].isEmpty())
            --last;
        return QStringList(sections, sections + last + 1).join(u'.');
    }
    // "5.3." in a field that held no date: the day and month of this year.
    if (sections[2].trimmed().isEmpty() && !sections[0].trimmed().isEmpty() && !sections[1].trimmed().isEmpty())
        sections[2] = QString::number(QDate::currentDate().year());
    return sections[0] + u'.' + sections[1] + u'.' + sections[2];
}

void DateTyping::showIn(QLineEdit &edit, QChar blank, bool clipped) const
{
    const Layout l = layout();
    const Shown s = shown(l, clipped);
    edit.setText(QString(s.text).replace(u' ', blank));
    const int section = l.current;
    if (section == 2 && l.parts[2].size() >= kLengths[2])
        edit.setCursorPosition(int(s.text.size()));
    else if (l.parts[section].isEmpty())
        edit.setSelection(s.starts[section], s.lengths[section]);
    else
        edit.setCursorPosition(s.starts[section] + std::min(int(l.parts[section].size()), s.lengths[section]));
}

} // namespace bralvo::platform
