#pragma once

class QWidget;

// Keeps an empty title of the top-level `window` empty where the window manager reads
// it. Qt hands the window system the program's name in place of an empty title, so the
// title bar of a window that has none would read "temvane". Each time Qt gives the
// native window its title (when the window is made, at each setWindowTitle), an empty
// title is written over it again as empty: on X11 the window's WM_NAME and
// _NET_WM_NAME. A title that is not empty is left as Qt gives it. Elsewhere (the
// offscreen platform, Wayland) it does nothing. Called once for a window, when it is
// made.
void keepEmptyTitle(QWidget *window);
