// How a one-line field takes the focus and how it reads without it.
//
// Typing replaces what a field offers: a field (or the text of an
// editable combo box) that takes the focus from the keyboard or from the
// program's own code - an Enter or arrow that moves on, a window or page
// opening on it, a message box closing over it - has its whole text
// selected. A click puts the cursor where it lands. The window merely
// getting the keyboard back from another program or a popup leaves the
// text, cursor and selection as the user left them.
//
// A field shows the start of its text whenever the user is not working in
// it. Qt leaves the cursor after the last character of a text set from
// code, and a field left with the cursor at its end keeps it there, which
// scrolls a long text's start out of view: a town "Bratislava - mestská
// časť Karlova Ves" read "ava - mestská časť Karlova Ves".
#pragma once

class QLineEdit;

namespace bralvo::platform {

// Watches every line edit of the application and the text of every
// editable combo box (the editors inside spin boxes and date fields and
// a masked field place their cursor themselves). Once per application
// object; later calls do nothing.
void InstallFieldStarts();

// Shows the field's start when it has no focus, the user has not typed
// or clicked in it since it last had the focus, and its cursor stands
// after its text, as a text set from code leaves it; a selection or a
// cursor placed elsewhere stays.
void ShowFieldStart(QLineEdit &field);

} // namespace bralvo::platform
