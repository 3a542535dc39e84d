// The mouse, over the machine's mouse driver.
#pragma once

#include <array>
#include <cstdint>

extern bool MouseDriverFound;  // a usable driver was found at start
extern bool MousePresent;      // the mouse is in use now (M switches it)
extern int MouseButtons;       // 2 or 3, 0 without a driver

struct MouseState {
  int X, Y, Buttons;  // Buttons: bit 0 left, bit 1 right, bit 2 middle
};
struct MouseButtonInfo {
  int X, Y, Count;
};
struct MouseMotion {
  int DX, DY;
};

using PointerShape = std::array<std::uint16_t, 32>;  // 16 screen-mask, 16 cursor-mask words
extern const PointerShape kCrosshairPointer;         // hot spot (7, 7)
extern const PointerShape kArrowPointer;             // hot spot (0, 0)

void InitMouse();
int ResetMouse();
void ShowMouse();
void HideMouse();
void GetMouseState(MouseState& state);
void SetMousePos(int x, int y);
void GetMouseRelease(int button, MouseButtonInfo& info);
void SetMouseXRange(int min, int max);
void SetMouseYRange(int min, int max);
void SetMousePointer(int hotX, int hotY, const PointerShape& shape);
void GetMouseMotion(MouseMotion& motion);
void SetMouseRatio(int horizontal, int vertical);
// Waits until no mouse button is down, doing eachPass on every pass of the wait.
void WaitForMouseButtonsUp(void (*eachPass)());
bool MouseInBox(int x1, int y1, int x2, int y2, const MouseState& state);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetMouseState();
