// The date picker of the windows: "dd.mm.yyyy" with a Slovak calendar to
// pick from (SetUpDateField), typed as DateTyping says. A click selects
// the section under it; Backspace or Delete there blanks the section for
// the digits that follow. The typed date is taken only when the typing
// ends (focus leaves, Enter, Tab, a shortcut, another key, a click), never
// while keys are still coming, so dateChanged fires for taken dates alone.
// Tab leaves the field, whatever was typed and wherever the caret stands
// (Qt's date edit would step through its sections first), and leaves the
// open calendar too, which it closes; the calendar also closes when the
// field hides (its window closing). Losing the keyboard to another window,
// a minimise or a desktop switch ends no typing and keeps the selected
// section: the field is as left when the keyboard comes back. The days the user passes over in the
// open calendar are no choice: the date changes, and dateChanged fires,
// only when Enter or a click takes a day; Esc or a click outside leaves
// the date as it was. A typed date that does not exist, or
// lies outside the field's range, is refused: the field shows its date as
// before and typedDateRefused or typedDateOutOfRange lets the window say
// so; no other day is ever made of it.
#pragma once

#include "platform/widgets/datetyping.h"

#include <QDateEdit>
#include <optional>

namespace bralvo::platform {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Takes what is being typed now (saving calls this while the focus
    // is still here); false when the typed date was refused.
    bool commitTyping();
    bool isTyping() const { return m_typing.active(); }

signals:
    // Emitted after the field went back to its date; `typed` is the date
    // as typed, "31.02.2025" or "31.12.20245".
    void typedDateRefused(const QString &typed);
    // As typedDateRefused, for a date that exists but lies outside
    // minimumDate()..maximumDate() ("01.01.1700").
    void typedDateOutOfRange(const QString &typed);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // While typing, the text is the typing's own: neither read nor
    // "corrected" (Qt would make 28.02 of a typed 31.02).
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    void typeText(const QString &text, int position);
    void clearSections();
    void showTyping();
    void selectSection(int section);
    void watchCalendar();
    bool calendarKey(const QKeyEvent &key);

    DateTyping m_typing;
    // Where the caret and selection stood when the window took the
    // keyboard away.
    struct LeftAt {
        int caret = 0;
        int selectionStart = -1;
        int selected = 0;
    };
    std::optional<LeftAt> m_leftAt;
};

} // namespace bralvo::platform
