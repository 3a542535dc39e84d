// X11 protocol errors that only mean a window went away before a message reached it.
#pragma once

namespace host::window {

// SDL wakes a waiting event loop by sending a message to the window on a second X
// connection. The X server may take the window's destruction from the main connection
// before that message, and the error it then reports would end the program through
// Xlib's default handler, on closing the window, also while SDL closes its connections
// (after it has put back the handler that was set before it started). Such errors are
// ignored from here on; every other X error goes to the handler that was set before. Call
// once, before SDL's video starts; does nothing without X11.
void TolerateVanishedWindows();

}  // namespace host::window
