// What the browser backend asks of the page (page.js, linked in as a JavaScript library).
// The functions that wait give the browser its turn: the program's stack is put aside
// until the page wakes it (Asyncify), so none of the program's loops need to change.
#pragma once

#include <cstdint>

extern "C" {

// One input event from the page, filled in by kelvo_page_next_input.
struct PageInput {
  std::int32_t kind;    // kPage... below
  std::int32_t button;  // pointer buttons: 0 left, 1 right, 2 middle
  std::int32_t flags;   // key events: kPageShift ... kPageRepeat
  double x, y;          // pointer: the screen pixel under it (fractions kept)
  double dx, dy;        // pointer: its motion in screen pixels
  char code[32];        // key events: KeyboardEvent.code
  char key[32];         // key events: KeyboardEvent.key (UTF-8)
};

// The page's canvas gets ready for pictures of the given height. The page sets
// *inputsWaiting to 1 whenever it queues input, kelvo_page_next_input to 0 when the queue
// is empty: the program looks at the flag in its memory rather than asking the page at
// every poll.
void kelvo_page_open(int height, std::int32_t* inputsWaiting);
// Lines first..last of 640 x height colour indices through 16 RGB colours (48 bytes).
void kelvo_page_present(const std::uint8_t* indices, int height, const std::uint8_t* rgb, int first,
                        int last, int pointerShown);
// The next input event into *input; 0 when none is waiting.
int kelvo_page_next_input(PageInput* input);
// Gives the browser its turn for at most ms milliseconds, or until input arrives; files
// written since the last turn are stored first. Waits.
void kelvo_page_wait(double ms);
// Stores the game folder's changes in the browser's database now. Waits.
void kelvo_page_flush();
// The program steers by the mouse's motion (it reads the motion with its pointer hidden)
// or stopped doing so: the page holds the pointer while it does.
void kelvo_page_steering(int steering);
// A shot of the script: the picture (640 x height RGB) under its name.
void kelvo_page_shot(const char* name, const std::uint8_t* rgb, int width, int height);
}

inline constexpr std::int32_t kPageKeyDown = 1, kPageKeyUp = 2, kPageMove = 3, kPageButtonDown = 4,
                              kPageButtonUp = 5, kPageBlur = 6;
inline constexpr std::int32_t kPageShift = 1, kPageCtrl = 2, kPageAlt = 4, kPageAltGraph = 8,
                              kPageNumLock = 16, kPageCapsLock = 32, kPageRepeat = 64;
