// Which window a key belongs to.
#include "platform/widgets/popups.h"

#include <QWidget>

namespace bralvo::platform {

bool InWindowOf(const QObject *object, const QWidget &window)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->window() == window.window();
}

} // namespace bralvo::platform
