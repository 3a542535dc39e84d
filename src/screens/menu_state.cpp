/*
 * Defines the selection, lock, help page and timer shared between screens.
 */
#include "screens/menu_state.h"

int SelectionColumn = 0;
int SelectionRow = 0;
int MouseRepeatLock = 0;
int HelpPage = 255;
std::uint32_t IdleTimer = 0;
