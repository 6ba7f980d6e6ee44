// A date field with the mask "99.99.9999": the user types digits only,
// and an empty field reads "  .  .    " (blanks where digits go). Typing
// follows DateTyping, as in the date picker: a click selects the section
// under it, and a whole date is taken as typed wherever the caret stood.
// The text stays as typed: a date that does not exist is the window's to
// refuse when it stores the field.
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
    void finishTyping();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    DateTyping m_typing;
};

} // namespace bralvo::platform
