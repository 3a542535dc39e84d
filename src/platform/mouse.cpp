/*
 * Hands mouse requests on to the host and keeps three variables that tell whether a usable mouse
 * exists. InitMouse sets them from the driver check and the button count that the reset returns;
 * the other wrappers do not look at them. Two helpers build on the position and button state: one
 * waits for release, the other tests a rectangle.
 */
#include "platform/mouse.h"

#include "host/host.h"

bool MouseDriverFound = false;
bool MousePresent = false;
int MouseButtons = 0;

// Rows 0-15 screen mask, then rows 0-15 cursor mask; bit 15 is the leftmost pixel.
const PointerShape kCrosshairPointer = {
    0xFFFF, 0xFFFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xC007, 0xFEFF, 0xFEFF, 0xFEFF,
    0xFEFF, 0xFEFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0x0100, 0x0100, 0x0100, 0x0100,
    0x0100, 0x3FF8, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000, 0x0000, 0x0000,
};

// By the usual mouse driver rule the screen mask is ANDed with the picture and the cursor mask
// then XORed. In row 1, 0x8FFF blanks pixels 1 to 3 and 0x2000 lights pixel 2, which leaves a dark
// rim around the arrow.
const PointerShape kArrowPointer = {
    0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F, 0x801F, 0x800F, 0x800F,
    0x807F, 0x887F, 0x9C3F, 0xFC3F, 0xFE3F, 0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00,
    0x3F00, 0x3F80, 0x3FC0, 0x3FE0, 0x3E00, 0x3300, 0x2300, 0x0180, 0x0180, 0x0000,
};

void InitMouse() {
  MouseDriverFound = host::MouseDriverInstalled();
  MouseButtons = MouseDriverFound ? ResetMouse() : 0;
  if (MouseButtons == 2 || MouseButtons == 3) {
    MousePresent = true;
  } else {
    // A driver with any other button count counts as no mouse.
    MouseButtons = 0;
    MouseDriverFound = false;
    MousePresent = false;
  }
}

int ResetMouse() {
  return host::MouseReset();
}
void ShowMouse() {
  host::MouseShow();
}
void HideMouse() {
  host::MouseHide();
}

void GetMouseState(MouseState& state) {
  host::MouseGetState(state.X, state.Y, state.Buttons);
}

void SetMousePos(int x, int y) {
  host::MouseSetPosition(x, y);
}

void GetMouseRelease(int button, MouseButtonInfo& info) {
  host::MouseGetRelease(button, info.X, info.Y, info.Count);
}

void SetMouseXRange(int min, int max) {
  host::MouseSetXRange(min, max);
}
void SetMouseYRange(int min, int max) {
  host::MouseSetYRange(min, max);
}

void SetMousePointer(int hotX, int hotY, const PointerShape& shape) {
  host::MouseSetPointer(hotX, hotY, shape);
}

void GetMouseMotion(MouseMotion& motion) {
  host::MouseGetMotion(motion.DX, motion.DY);
}

void SetMouseRatio(int horizontal, int vertical) {
  host::MouseSetRatio(horizontal, vertical);
}

// eachPass must not be null. It runs only after a pass that found a button down, so it is not
// called when all are already up.
void WaitForMouseButtonsUp(void (*eachPass)()) {
  MouseState state{};
  for (;;) {
    GetMouseState(state);
    if ((state.Buttons & 7) == 0) return;
    eachPass();
  }
}

bool MouseInBox(int x1, int y1, int x2, int y2, const MouseState& state) {
  // The limits are 16-bit words, the position signed: a negative position is never inside.
  auto word = [](int value) { return static_cast<int>(static_cast<std::uint16_t>(value)); };
  // Both edges belong to the box: with x1 = 10 and x2 = 20, positions 10 and 20 are inside. A
  // limit of -1 is read as 65535.
  return word(x1) <= state.X && state.X <= word(x2) && word(y1) <= state.Y && state.Y <= word(y2);
}

void ResetMouseState() {
  MouseDriverFound = false;
  MousePresent = false;
  MouseButtons = 0;
}
