// X11 protocol errors that only mean a window went away before a message reached it.
#pragma once

namespace host::window {

// SDL wakes a waiting event loop by sending a message to the window on a second X
// connection. The X server may take the window's destruction from the main connection
// before that message, and the error it then reports would end the program through
// Xlib's default handler, on closing the window. Such errors are ignored from here on;
// every other X error goes to the handler that was set before. Call after SDL's video
// has started on X11; does nothing without X11.
void TolerateVanishedWindows();

}  // namespace host::window
