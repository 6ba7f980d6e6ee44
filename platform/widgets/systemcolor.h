// The platform's system colours (0xFF000000 plus an index, as colour
// values store them) as the desktop's colours: each index is a role of
// the application's palette, so views, forms and canvases follow the
// desktop's scheme.
#pragma once

#include <QColor>

namespace bralvo::platform {

// Index 0 (scroll bar) to 30 (menu bar); an index without a role of its
// own gives the button face. Without a GUI application a light grey
// palette stands in.
QColor systemColor(int index);

} // namespace bralvo::platform
