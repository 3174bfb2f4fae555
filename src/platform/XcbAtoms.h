#pragma once

#include <xcb/xcb.h>

// The atom of `name` on the X server of `connection` (XCB_ATOM_NONE when the server
// does not answer); a round trip to the server.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);
