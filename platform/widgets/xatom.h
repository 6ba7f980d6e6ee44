// X atoms by name, for the few window-manager properties the program reads
// itself.
#pragma once

#include <xcb/xcb.h>

namespace bralvo::platform {

// The atom named `name`; XCB_ATOM_NONE when the server cannot give it. With
// onlyIfExisting, a name no client has interned yet gives XCB_ATOM_NONE
// instead of being created (a property nobody set cannot be read anyway).
xcb_atom_t XAtom(xcb_connection_t *connection, const char *name, bool onlyIfExisting = false);

} // namespace bralvo::platform
