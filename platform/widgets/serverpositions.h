// Where the program's windows are on the screen, as the X server has
// them. A window manager tells a window where it put it by a configure
// notice of its own, which the toolkit takes as it stands; IceWM's notice
// for a window it maps maximised names its frame's corner, not the
// window's, so every menu and drop-down list of that window opened a
// title bar's height too high until the window next moved.
#pragma once

namespace bralvo::platform {

// From now on, a window manager's notice of where one of the program's
// windows is gets the position the X server gives that window. Installs
// once; does nothing off X11.
void TakeWindowPositionsFromServer();

} // namespace bralvo::platform
