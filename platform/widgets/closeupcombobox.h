// A combo box that says when its list closes, whether or not the choice
// changed; hidden with its window, it closes a list only when one is open. Choosing by code never fires `activated`, only the user does.
//
// A press of the mouse outside the open list closes it and goes on to the
// control under the pointer, which takes the focus as a click gives it:
// on X11 the list holds the pointer while it is open, and the press that
// closed it reached nothing else, so a click into another field only
// closed the list.
#pragma once

#include <QComboBox>
#include <QPoint>

class QMouseEvent;

namespace bralvo::platform {

class CloseUpComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;

    // While closeUp is being announced: the list closes because the mouse
    // was pressed outside it, and the press goes on to the control there
    // (which takes the focus) once closeUp has been handled.
    bool closedByClickOutside() const { return m_pressOutside; }

signals:
    // Fires after the drop-down list has closed.
    void closeUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void passOnPress();

    bool m_pressOutside = false;
    QPoint m_pressAt;  // global
    Qt::MouseButton m_pressButton = Qt::NoButton;
};

} // namespace bralvo::platform
