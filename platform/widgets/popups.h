// Popups (a date picker's calendar, a combo box's list, a menu, a
// completer) are windows of their own that belong to a control of a
// window: what is typed into one is the popup's alone.
#pragma once

class QObject;
class QWidget;

namespace bralvo::platform {

// True when `object` is a widget shown in the same window as `window`
// (the top-level window of either). A widget in a popup, or in another
// window, is not: a window's key handling leaves its keys alone.
bool InWindowOf(const QObject *object, const QWidget &window);

} // namespace bralvo::platform
