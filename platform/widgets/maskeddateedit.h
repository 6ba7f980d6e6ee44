// A date field with the mask "99.99.9999": the user types digits only,
// and an empty field reads "  .  .    " (blanks where digits go). Typing
// follows DateTyping, as in the date picker: a click selects the section
// under it, Backspace or Delete there blanks it for the digits that
// follow, and a whole date is taken as typed wherever the caret stood,
// when the typing ends (focus leaves, Enter, Tab, another key, a click).
// The text stays as typed: a date that does not exist is the window's to
// refuse when it stores the field. Only a section typed with more digits
// than the mask holds cannot stay: the field goes back to its text and
// typedDateRefused says what was typed.
#pragma once

#include "platform/widgets/datetyping.h"

#include <QLineEdit>

namespace bralvo::platform {

class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString kEmptyText = QStringLiteral("  .  .    ");

    explicit MaskedDateEdit(QWidget *parent = nullptr);

    // The field as the windows store it: ten characters, blanks for
    // untyped digits ("01.02.2024", "  .  .    ").
    QString maskText() const;
    // Takes a "dd.mm.yyyy" text; an empty or partial text fills blanks.
    void setMaskText(const QString &text);

    bool isEmptyDate() const { return maskText() == kEmptyText; }

    // Ends the typing: a section cut short is completed ("3" is day 03).
    // False when the typing was refused (typedDateRefused was emitted).
    bool finishTyping();

signals:
    // Emitted after the field went back to its text; `typed` is the date
    // as typed, "31.12.20245".
    void typedDateRefused(const QString &typed);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool clearSection();

    DateTyping m_typing;
};

} // namespace bralvo::platform
