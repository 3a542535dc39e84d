// The window backend as the machine sees it. The SDL2 code behind it lives in sdl/;
// nothing here names an SDL type.
#pragma once

#include <array>
#include <cstdint>

#include "host/ega_palette.h"

namespace host::window {

struct Settings {
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  bool fullscreen = false;
  bool stretch = false;  // fullscreen fills the screen at 4:3 instead of a whole scale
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
// Shows the picture of 640 x height colour indices through the colours, stretched to 4:3;
// lines first..last changed since the last call (all when the height or the colours
// changed). The window keeps the picture's address: it stays valid and as presented until
// the next call, so that the window can repaint itself from it.
void Present(const std::uint8_t* indices, int height, const std::array<Rgb, 16>& colours, int first,
             int last);
// The window's whole scale (that of its size when last not in fullscreen) and whether it
// is in fullscreen now.
Settings Shown();
// Holds the mouse (its motion comes wherever the pointer would be) while a game's frames
// run and read its motion in the focused window, and lets it go otherwise; called when
// those change and at every look at the window's events.
void UpdateMouseHold();
// The buttons of a game controller that give keys (and a virtual controller's, for tests).
enum class PadButton { A, B, Back, Start, Up, Down, Left, Right };
// For the window tests: attaches a virtual game controller (SDL's virtual joystick), which
// arrives as a plugged-in one; presses or lets go of its buttons, moves its left stick
// (axis 0 across, 1 down; -32768 to 32767). False when it cannot.
bool AttachVirtualPad();
bool SetVirtualPadButton(PadButton button, bool down);
bool SetVirtualPadStick(int axis, int value);
// Moves the host's pointer to screen pixel (x, y) when it is inside the window.
void WarpPointer(int x, int y);

}  // namespace host::window
