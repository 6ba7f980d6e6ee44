// The "dd.mm.yyyy" date field with blanks for untyped digits.
#include "platform/widgets/maskeddateedit.h"

#include "platform/widgets/fieldleaving.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace bralvo::platform {

MaskedDateEdit::MaskedDateEdit(QWidget *parent) : QLineEdit(parent)
{
    // "_" shows the free places while typing; the stored form uses blanks.
    setInputMask(QStringLiteral("99.99.9999;_"));
}

QString MaskedDateEdit::maskText() const
{
    QString shown = displayText();
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (shown.size() < kEmptyText.size())
        shown += kEmptyText.mid(shown.size());
    return shown;
}

void MaskedDateEdit::setMaskText(const QString &text)
{
    m_typing.end();
    QString full = text.left(kEmptyText.size());
    full += kEmptyText.mid(full.size());
    setText(full);
}

bool MaskedDateEdit::finishTyping()
{
    if (!m_typing.active())
        return true;
    const QString finished = m_typing.finishedText();
    const bool fits = m_typing.fits();
    m_typing.end();
    if (!fits) {
        setText(m_typing.originalText());
        emit typedDateRefused(finished.trimmed());
        return false;
    }
    if (finished != maskText()) {
        const int caret = cursorPosition();
        setText(finished);
        setCursorPosition(caret);
    }
    return true;
}

// Backspace or Delete with the caret, or a selection, in one section: the
// section goes blank and the digits typed next fill it. A selection over
// more sections is left to be cleared as any text is (an empty field is a
// date too): false.
bool MaskedDateEdit::clearSection()
{
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int to = hasSelectedText() ? selectionEnd() : from;
    const int section = DateTyping::sectionAt(from);
    if (DateTyping::sectionAt(to) != section)
        return false;
    m_typing.beginCleared(maskText(), section, section);
    m_typing.showIn(*this, u' ', true);
    return true;
}

bool MaskedDateEdit::event(QEvent *event)
{
    // Any key but typing ends the typing first, so that Enter, Tab and
    // shortcuts see the finished date.
    if (m_typing.active() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        if (DateTyping::endsTyping(static_cast<const QKeyEvent &>(*event)))
            finishTyping();
    }
    return QLineEdit::event(event);
}

void MaskedDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (DateTyping::isTypingKey(*event)) {
        if (!m_typing.active())
            m_typing.begin(maskText(), hasSelectedText() ? selectionStart() : cursorPosition());
        m_typing.type(event->text().at(0));
        m_typing.showIn(*this, u' ', true);
        event->accept();
        return;
    }
    if (DateTyping::isOtherCharacter(*event)) {
        event->accept();  // a letter has no place in a date; the typing goes on
        return;
    }
    if (m_typing.active() && DateTyping::isPlainBackspace(*event)) {
        if (!m_typing.backspace()) {
            m_typing.end();
            setText(m_typing.originalText());
        } else {
            m_typing.showIn(*this, u' ', true);
        }
        event->accept();
        return;
    }
    if (m_typing.active() && DateTyping::isPlainDelete(*event)) {
        event->accept();  // nothing typed stands after the caret
        return;
    }
    if ((DateTyping::isPlainBackspace(*event) || DateTyping::isPlainDelete(*event)) && clearSection()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A click selects the section under it: what is typed next replaces it.
void MaskedDateEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier)) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    finishTyping();
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const int section = DateTyping::sectionAt(cursorPositionAt(event->position().toPoint()));
    setSelection(DateTyping::sectionStart(section), DateTyping::sectionLength(section));
    event->accept();
}

void MaskedDateEdit::focusOutEvent(QFocusEvent *event)
{
    // The window losing the keyboard ends no typing: the user goes on.
    if (event->reason() == Qt::PopupFocusReason || IsOwnFocusMove(*this, *event))
        finishTyping();
    QLineEdit::focusOutEvent(event);
}

} // namespace bralvo::platform
