// The keyboard after a modal window closes. On X11 the window manager
// picks the window that takes the input focus when the focused one goes;
// when a question box and the window it was asked over close together
// (a changed window closed with "Yes"), it could be left with the destroyed
// box as its active window, and no key reached the program until a click.
#pragma once

#include <QObject>

class QWidget;

namespace bralvo::platform {

// While it lives, for the whole application: when a modal window that had
// the keyboard closes, the window it belongs to is activated and takes
// keys: the modal window still open on top, else the nearest shown window
// of its parents and transient owners, else the main window. A modal
// window closed while the user works in another program (the program had
// no keyboard right before the close) leaves the keyboard to it; one that
// had the keyboard hands it to its owner even when the window manager has
// already passed it on to another program from its focus history.
class ModalClosingActivation : public QObject {
public:
    explicit ModalClosingActivation(QWidget &mainWindow);
    ~ModalClosingActivation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activateOwnerOf(QWidget &closed);

    QWidget &m_mainWindow;
};

} // namespace bralvo::platform
