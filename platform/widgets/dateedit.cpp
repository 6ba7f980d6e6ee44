// The date picker typed section by section or as a whole date.
#include "platform/widgets/dateedit.h"

#include "platform/widgets/datefield.h"
#include "platform/widgets/fieldleaving.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

namespace bralvo::platform {

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    SetUpDateField(*this);
    lineEdit()->installEventFilter(this);
    watchCalendar();
    // A date set by the window while the user types wins over the typing.
    connect(this, &QDateEdit::dateChanged, this, [this] { m_typing.end(); });
}

bool DateEdit::commitTyping()
{
    if (!m_typing.active())
        return true;
    const bool nothingTyped = m_typing.nothingTyped();
    const QString typed = m_typing.finishedText();
    const int section = m_typing.currentSection();
    m_typing.end();
    const QDate typedDate = QDate::fromString(typed, QStringLiteral("dd.MM.yyyy"));
    const bool inRange = typedDate >= minimumDate() && typedDate <= maximumDate();
    const bool taken = !nothingTyped && typedDate.isValid() && inRange;
    // Also draws the field's date again over what the typing showed.
    setDate(taken ? typedDate : date());
    if (nothingTyped) {
        selectSection(section < 3 ? section : 2);
        return true;
    }
    if (!taken) {
        selectSection(0);
        if (typedDate.isValid())
            emit typedDateOutOfRange(typed);
        else
            emit typedDateRefused(typed.trimmed());
        return false;
    }
    if (section <= 2)
        selectSection(section);
    else
        lineEdit()->setCursorPosition(DateTyping::kLength);
    return true;
}

void DateEdit::typeText(const QString &text, int position)
{
    if (!m_typing.active())
        m_typing.begin(lineEdit()->text(), position);
    for (const QChar c : text)
        m_typing.type(c);
    showTyping();
}

// Backspace or Delete on the date as it stands: the sections under the
// selection (or the caret) go blank, and the digits typed next fill them.
void DateEdit::clearSections()
{
    const QLineEdit &edit = *lineEdit();
    const int from = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int to = edit.hasSelectedText() ? edit.selectionEnd() : from;
    m_typing.beginCleared(edit.text(), DateTyping::sectionAt(from), DateTyping::sectionAt(to));
    showTyping();
}

void DateEdit::showTyping()
{
    // QDateTimeEdit would read the half-typed text as a date of its own.
    const QSignalBlocker quiet(lineEdit());
    m_typing.showIn(*lineEdit(), u'_');
}

void DateEdit::selectSection(int section)
{
    static constexpr Section sections[] = {DaySection, MonthSection, YearSection};
    setSelectedSection(sections[section]);
}

bool DateEdit::event(QEvent *event)
{
    // Any key but typing ends the typing first: Tab, Enter, arrows and
    // shortcuts then see the typed date.
    if (m_typing.active() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (DateTyping::endsTyping(key))
            commitTyping();
    }
    return QDateEdit::event(event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit &edit = *lineEdit();
    if (DateTyping::isTypingKey(*event)) {
        typeText(event->text(), edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition());
    } else if (DateTyping::isOtherCharacter(*event)) {
        // A letter has no place in a date; the typing goes on.
    } else if (m_typing.active() && DateTyping::isPlainBackspace(*event)) {
        if (m_typing.backspace()) {
            showTyping();
        } else {
            m_typing.end();
            setDate(date());
            selectSection(0);
        }
    } else if (m_typing.active() && DateTyping::isPlainDelete(*event)) {
        // Nothing typed stands after the caret: the typing goes on.
    } else if (DateTyping::isPlainBackspace(*event) || DateTyping::isPlainDelete(*event)) {
        clearSections();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A typed date was taken before the key came here (event()). Qt's
        // spin box would announce the date once more although it did not
        // change, and a window would move what follows the date again.
        selectAll();
        emit editingFinished();
        event->ignore();  // a dialog's default button still sees Enter
        return;
    } else if (event->matches(QKeySequence::Paste)) {
        // A pasted date is typed from the day on, and taken as typed
        // dates are: when the typing ends.
        commitTyping();
        typeText(QGuiApplication::clipboard()->text().trimmed(), 0);
    } else {
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // The window losing the keyboard (or its frame hidden for a moment)
    // ends nothing: the spin box would take the typing and draw its date
    // anew, and the selected section would be lost.
    if (event->reason() != Qt::PopupFocusReason && !IsOwnFocusMove(*this, *event)) {
        const QLineEdit &edit = *lineEdit();
        m_leftAt = {edit.cursorPosition(), edit.selectionStart(), int(edit.selectedText().size())};
        lineEdit()->event(event);  // the caret stops blinking
        QWidget::focusOutEvent(event);
        return;
    }
    m_leftAt.reset();
    commitTyping();
    QDateEdit::focusOutEvent(event);
}

// Back with the keyboard, the field is as the user left it: the typing
// still shown, the section or caret where it was (the date edit would
// select the day, or draw its date over the typing). Tab or a click into
// the field starts afresh.
void DateEdit::focusInEvent(QFocusEvent *event)
{
    const std::optional<LeftAt> left = std::exchange(m_leftAt, std::nullopt);
    const Qt::FocusReason reason = event->reason();
    const bool afresh = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                        || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    if (!left || afresh) {
        if (left)
            commitTyping();
        QDateEdit::focusInEvent(event);
        return;
    }
    QDateEdit::focusInEvent(event);
    if (m_typing.active())
        showTyping();
    QLineEdit &edit = *lineEdit();
    if (left->selected > 0 && left->caret == left->selectionStart)
        edit.setSelection(left->selectionStart + left->selected, -left->selected);  // the caret at its start
    else if (left->selected > 0)
        edit.setSelection(left->selectionStart, left->selected);
    else
        edit.setCursorPosition(left->caret);
}

// The calendar is a window of its own: left open, it would stay on screen
// over whatever comes next and hold the keyboard. (A combo box closes its
// list itself.)
void DateEdit::hideEvent(QHideEvent *event)
{
    calendarWidget()->window()->close();
    QDateEdit::hideEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    commitTyping();
    QDateEdit::mousePressEvent(event);
}

void DateEdit::watchCalendar()
{
    QWidget *popup = calendarWidget()->window();
    // Qt gives the field every day the user passes over in the calendar,
    // and the window would act on each (a due date, a changed mark) even
    // when Esc throws the choice away. The field takes only the day that
    // Enter or a click chooses (the popup's activated signal).
    [[maybe_unused]] const bool taken = disconnect(popup, SIGNAL(newDateSelected(QDate)), this, SLOT(setDate(QDate)));
    Q_ASSERT(taken);
    for (QWidget *part : popup->findChildren<QWidget *>())
        part->installEventFilter(this);
}

// Tab in the open calendar would walk through its own buttons and never
// leave it: it closes the calendar and moves on from the field, as Tab
// does with the calendar closed.
bool DateEdit::calendarKey(const QKeyEvent &key)
{
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    calendarWidget()->window()->close();
    QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(this, &again);
    return true;
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // The sections are reached by a click or the arrow keys; Tab moves on.
    return QWidget::focusNextPrevChild(next);
}

// A click into the text selects the section under it: what is typed next
// replaces that section, not the digits around the caret. The other
// widgets watched are the calendar's.
bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit() && event->type() == QEvent::KeyPress && calendarKey(static_cast<QKeyEvent &>(*event)))
        return true;
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        if (mouse.button() == Qt::LeftButton && !(mouse.modifiers() & Qt::ShiftModifier)) {
            commitTyping();
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
            selectSection(DateTyping::sectionAt(lineEdit()->cursorPositionAt(mouse.position().toPoint())));
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    return m_typing.active() ? QValidator::Intermediate : QDateEdit::validate(input, pos);
}

void DateEdit::fixup(QString &input) const
{
    if (!m_typing.active())
        QDateEdit::fixup(input);
}

} // namespace bralvo::platform
