// Input as it enters the machine, from the window, the script or a test: keys into the
// BIOS buffer, the keyboard flags, the mouse's motion and buttons, the focus, the window
// closing. Each is recorded while a recording is written. Closing the window (or the end
// of the input) ends the program, so Exit lives here too.
#pragma once

#include <cstdint>

namespace host::machine {

void PressKey(std::uint16_t word);  // into the BIOS buffer (dropped when it is full)
// The keyboard flags the host's keys hold (shift, ctrl, alt, the Num and Caps locks) as
// bits; Scroll Lock and Insert keep their state, which only their keys toggle.
void SetHeldKeyFlags(std::uint8_t bits);
void ToggleKeyFlag(std::uint8_t bit);  // Scroll Lock or Insert pressed
// A held key's repeat: while a game's frames run it is dropped when the same word still
// waits, so that the repeats of a held key never queue up ahead of the next key.
void PressRepeatedKey(std::uint16_t word);
// The window lost the focus or was minimised: a game's running frames are asked to pause.
void FocusGone();
void MouseMoveTo(double x, double y, double dxPixels, double dyPixels);
// The motion gathered so far does not count (the window takes the mouse again).
void DropMouseMotion();
// A button pressed or let go of. A press and its release between two state queries count
// as a press: the next query shows the button down, and the release comes after it.
void MouseButton(int button, bool down);
// The state query (03h) has shown the buttons: the releases held for it come now. With
// expiredOnly, only those whose press is kPressHeldMs old.
void ReleaseHeldButtons(bool expiredOnly);
// The window is closed (the SDL close, the script's quit): ends the program, unless the
// program asked to be told first (SetCloseAsks) and this is the first close since.
void CloseWindow();
// The input has ended (the script is over, the machine's time limit): ends the program
// the way closing the window does, without asking.
[[noreturn]] void EndInput();

}  // namespace host::machine
