/*
 * Asks the X server for the atom and waits for its answer; the reply buffer is owned here and
 * freed before returning.
 */
#include "platform/widgets/xatom.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bralvo::platform {

xcb_atom_t XAtom(xcb_connection_t *connection, const char *name, bool onlyIfExisting)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExisting, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // std::free of a null reply does nothing, so both outcomes reach this line.
    std::free(reply);
    return atom;
}

} // namespace bralvo::platform
