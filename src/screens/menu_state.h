// The main menu's state that the help shares with it: where the menu's entries begin,
// which entry is selected, the held-button lock, the help page shown last and the idle
// timer. The menu resets it (ResetMainMenuState).
#pragma once

#include <cstdint>

// Text cell of the first entry; every entry is placed relative to it.
inline constexpr int MenuColumn = 1;
inline constexpr int MenuRow = 18;

// The selected entry: column -1 none, 0 the left entries (rows 0..3: Start, Stufe, Hilfe,
// Kulissar), 1 Steuerung, 2 Raum. The row keeps its value while another column is selected.
extern int SelectionColumn;
extern int SelectionRow;
// Passes during which a held mouse button does nothing in the menu.
extern int MouseRepeatLock;
// The help page shown last; 255 until the help has been opened.
extern int HelpPage;
// BIOS tick count of the last activity.
extern std::uint32_t IdleTimer;
