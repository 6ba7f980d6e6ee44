// Keys and lifetime of the popups that belong to a window.
#include "platform/widgets/popups.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace bralvo::platform {

namespace {

// The popup's owner chain reaches `window`; parentWidget crosses window
// borders, where isAncestorOf stops.
bool ownedBy(const QWidget &popup, const QWidget &window)
{
    for (const QWidget *w = popup.parentWidget(); w; w = w->parentWidget())
        if (w == &window)
            return true;
    return false;
}

} // namespace

bool InWindowOf(const QObject *object, const QWidget &window)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->window() == window.window();
}

void ClosePopupsOf(const QWidget &window)
{
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Popup && w->isVisible() && ownedBy(*w, window))
            open << w;
    // Closing one popup may close others. A combo box hears of its list's
    // closing all the same: it closes the list itself as it hides.
    for (const QPointer<QWidget> &popup : open)
        if (popup && popup->isVisible())
            popup->close();
}

} // namespace bralvo::platform
