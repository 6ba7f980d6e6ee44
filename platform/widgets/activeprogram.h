// Whose window the window manager names active. While the keyboard moves
// between two of the program's own windows, and while another program
// holds it, the program has no active window of its own alike; only the
// manager's word (_NET_ACTIVE_WINDOW on the root window) tells the two
// apart.
#pragma once

namespace bralvo::platform {

// The window manager names a window active that is none of this
// program's. False when it names none or one of ours, and where there is
// no such word to read (no X11 display, no manager).
bool AnotherProgramIsActive();

} // namespace bralvo::platform
