/*
 * Puts a filter in front of Xlib's process-wide error handler that swallows BadWindow from a
 * SendEvent request and hands other errors on.
 */
#include "host/sdl/x11_errors.h"

#ifdef KELVO_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace host::window {

#ifdef KELVO_HAVE_X11
namespace {

XErrorHandler previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void TolerateVanishedWindows() {
  XErrorHandler previous = XSetErrorHandler(OnXError);
  // A second call would otherwise make OnXError its own predecessor and recurse without end.
  if (previous != OnXError) previousHandler = previous;
}
#else
void TolerateVanishedWindows() {}
#endif

}  // namespace host::window
