/*
 * Asks the X server for a name's atom and waits for its reply; when no reply comes, the atom is
 * XCB_ATOM_NONE.
 */
#include "platform/XcbAtoms.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 (only_if_exists false) has the server create the atom if the name has none yet.
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
