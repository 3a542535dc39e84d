// The window backend as the machine sees it. The SDL2 code behind it lives in sdl/;
// nothing here names an SDL type.
#pragma once

#include <cstdint>
#include <vector>

namespace host::window {

struct Settings {
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  bool fullscreen = false;
};

// True when there is a display to open a window on (the video subsystem starts).
bool DisplayAvailable();
// Opens the window; false with a message on standard error when it cannot.
bool Open(const Settings& settings);
bool IsOpen();
void Close();
// Takes the window's pending events into the machine (keys, mouse, closing).
void Pump();
// Waits at most ms milliseconds for a window event; true when one is waiting.
bool WaitForEvents(int ms);
// Shows a picture of 640 x height RGB pixels, stretched to 4:3.
void Present(const std::vector<std::uint8_t>& rgb, int height);
// Moves the host's pointer to screen pixel (x, y) when it is inside the window.
void WarpPointer(int x, int y);

}  // namespace host::window
