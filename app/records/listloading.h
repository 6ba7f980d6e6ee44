// The record windows show the entry their list selects: whatever moves
// the selection (a click, the arrows, Home, End, the page keys, letters
// typed to find an entry, the program itself after a delete) loads the
// entry it lands on, so the form and the buttons that act on the list's
// selection always speak of the same record.
#pragma once

#include <functional>

class QListWidget;

namespace bralvo::app {

// Runs `load` each time the list's selection changes and on a click on
// the entry already selected (which loads it again over unsaved edits,
// as a click always did); a click that moves the selection loads once.
// `load` reads the selection itself and does nothing when there is none.
void LoadOnSelection(QListWidget &list, std::function<void()> load);

} // namespace bralvo::app
