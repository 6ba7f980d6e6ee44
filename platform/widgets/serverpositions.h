// Where the program's windows are on the screen, as the X server has
// them. A window manager tells a window where it put it by a configure
// notice of its own, which the toolkit takes as it stands; IceWM's notice
// for a window it maps maximised names its frame's corner, not the
// window's, so every menu and drop-down list of that window opened a
// title bar's height too high until the window next moved.
#pragma once

namespace bralvo::platform {

// From now on, a window manager's notice of where one of the program's
// windows is gets the position the X server gives that window, and a
// top-level window the manager has framed, shown or changed the state of
// is told where the server has it when the toolkit has it elsewhere (a
// manager may move its frame's inner window after its notice). Installs
// once; does nothing off X11.
void TakeWindowPositionsFromServer();

} // namespace bralvo::platform
