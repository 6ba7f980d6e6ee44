// One-line fields the program fills show the start of their text until
// the user moves into them. Qt leaves the cursor after the last character
// of a text set from code, which scrolls a long text's start out of view:
// a town "Bratislava - mestská časť Karlova Ves" read "ava - mestská časť
// Karlova Ves". Typing is left as Qt has it: a field the program puts the
// focus in gets the cursor after its text, Tab selects the text, a click
// puts the cursor where it lands.
#pragma once

class QLineEdit;

namespace bralvo::platform {

// Watches every line edit of the application (the editors inside spin
// boxes, date fields and combo boxes place their cursor themselves). Once
// per application object; later calls do nothing.
void InstallFieldStarts();

// Shows the field's start when it has no focus, the user has not typed
// or clicked in it since it last had the focus, and its cursor stands
// after its text, as a text set from code leaves it; a selection or a
// cursor placed elsewhere stays.
void ShowFieldStart(QLineEdit &field);

} // namespace bralvo::platform
