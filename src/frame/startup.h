// The program's start and its one way through: the modules brought up in order, the
// command line's help and origin texts, the display settings, the title screen, the
// scenery, the main menu and the farewell.
#pragma once

// Initialises the modules in their fixed order; may end the program (no adapter, no font
// or picture file).
void StartUp();
// After the command line: seeds the random generator, remembers the start video mode and
// chooses the graphics mode, text row height, mouse range and steering thresholds.
void PrepareDisplay();
// Help or origin text when asked for, then title screen, scenery and main menu; ends with
// the farewell line.
[[noreturn]] void MainSequence();

void PrintHelpText();
void PrintOriginLines();
