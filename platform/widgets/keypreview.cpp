// The window-wide keys: Esc, F1 and Enter that moves on.
#include "platform/widgets/keypreview.h"

#include "platform/widgets/popups.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace bralvo::platform {

KeyPreview::KeyPreview(QWidget *window) : QObject(window), m_window(window)
{
    m_onEscape = [window] { window->close(); };
    watch(window);
}

void KeyPreview::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
    // A drop-down list is a window of its own: its keys reach it alone.
    for (QComboBox *combo : widget->findChildren<QComboBox *>())
        combo->view()->installEventFilter(this);
    for (QPushButton *button : widget->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && listTab(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    // A calendar, list or menu open over the window takes its keys itself:
    // Esc closes just it, Enter picks in it.
    if (event->type() != QEvent::KeyPress || !InWindowOf(watched, *m_window))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (m_onEscape)
            m_onEscape();
        return true;
    case Qt::Key_F1:
        if (m_onHelp)
            m_onHelp();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return handleEnter(qobject_cast<QWidget *>(watched));
    default:
        return false;
    }
}

// Tab or Shift+Tab in an open drop-down list takes the highlighted entry
// as Enter (and a click) does, closes the list and moves on from the
// combo box as Tab does with the list closed.
bool KeyPreview::listTab(QObject *watched, const QKeyEvent &key)
{
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    auto *view = qobject_cast<QAbstractItemView *>(watched);
    if (!tab || !view || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QComboBox *combo = nullptr;
    for (QWidget *w = view->parentWidget(); w && !combo; w = w->parentWidget())
        combo = qobject_cast<QComboBox *>(w);
    if (!combo || combo->view() != view || !view->isVisible() || combo->window() != m_window->window())
        return false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    if (view->isVisible())
        combo->hidePopup();  // no entry highlighted: nothing to take
    // A window that moves on by itself when its list closes (the bill's
    // customer list) has done so already.
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == combo || combo->isAncestorOf(focused))) {
        QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
        QCoreApplication::sendEvent(focused, &again);
    }
    return true;
}

bool KeyPreview::handleEnter(QWidget *focused)
{
    if (!focused)
        return false;
    // Multi-line fields keep Enter for their own line breaks.
    if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
        return false;
    // A check box or radio button changes only by a click or Space: Enter
    // walking through a form must not flip a setting on its way.
    const bool choice = qobject_cast<QCheckBox *>(focused) || qobject_cast<QRadioButton *>(focused);
    if (auto *button = qobject_cast<QAbstractButton *>(focused); button && !choice) {
        button->click();
        return true;
    }
    // Moving on is what Tab does; the window's focus chain decides where.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(focused, &tab);
    return true;
}

} // namespace bralvo::platform
