// The program's message box: an icon, a plain text and standard buttons,
// no larger than the free area of the screen it opens on (the part the
// window manager's panels leave, less its frame: platform/widgets/freearea.h,
// which also places it there, title bar included). A text a line cannot
// hold breaks between words, and inside a word only where that word alone
// is wider than the box may grow; a text taller than the free area
// scrolls between the box's top and its buttons, its first line shown
// first.
//
// Keys: Enter presses the default button (Yes or OK) or the focused one;
// Esc and the window's close button answer Cancel, else No, else the only
// button; Up, Down, Page Up and Page Down scroll a long text and answer
// nothing; Ctrl+C copies the text.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QScrollArea;

namespace bralvo::services {

class MessageTextView;

class MessageBox : public QDialog {
    Q_OBJECT
public:
    enum Icon { NoIcon, Information, Warning, Critical, Question };
    using StandardButton = QDialogButtonBox::StandardButton;
    using StandardButtons = QDialogButtonBox::StandardButtons;
    static constexpr StandardButton NoButton = QDialogButtonBox::NoButton;
    static constexpr StandardButton Ok = QDialogButtonBox::Ok;
    static constexpr StandardButton Cancel = QDialogButtonBox::Cancel;
    static constexpr StandardButton Yes = QDialogButtonBox::Yes;
    static constexpr StandardButton No = QDialogButtonBox::No;

    // text breaks lines at LF; buttons must not be empty.
    MessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
               QWidget *parent = nullptr);
    ~MessageBox() override;

    Icon icon() const { return m_icon; }
    QString text() const;
    StandardButtons standardButtons() const;
    QList<QAbstractButton *> buttons() const;
    // nullptr when the box has no such button.
    QAbstractButton *button(StandardButton which) const;
    // The button that answered the box: the one clicked or pressed, the
    // escape button when closed by Esc or the window; NoButton while open.
    StandardButton answer() const { return m_answer; }

    // The text as laid out, and the area it scrolls in.
    MessageTextView *textView() const { return m_text; }
    QScrollArea *textArea() const { return m_area; }

    void setVisible(bool visible) override;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void answerWith(QAbstractButton *button);
    QAbstractButton *escapeButton() const;
    // The free area less the frame the manager puts around the box.
    QRect freeArea();
    // Sizes the box and its text for the free area.
    void fitFreeArea();

    Icon m_icon;
    StandardButton m_answer = NoButton;
    QLabel *m_iconLabel;
    MessageTextView *m_text;
    QScrollArea *m_area;
    QDialogButtonBox *m_buttons;
};

} // namespace bralvo::services
