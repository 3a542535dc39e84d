// Keyboard, delays and the timer tick.
#pragma once

#include <cstdint>

#include "platform/keys.h"

extern int LoopsPerMs;

bool KeyPressed();
std::uint16_t ReadKey();
void FlushKeyboard();
void CalibrateDelay();
int MeasureLoopsPerMs();
void Delay(int ms);

// The BIOS tick count (about 18.2 per second) and the keyboard flags byte.
std::uint32_t BiosTicks();
std::uint8_t KeyboardFlags();
void SetKeyboardFlags(std::uint8_t flags);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetKeyboardState();
