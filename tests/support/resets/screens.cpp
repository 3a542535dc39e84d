/*
 * Registers the resets for buttons, line editing and the main menu.
 */
#include "screens/buttons.h"
#include "screens/line_edit.h"
#include "screens/main_menu.h"
#include "support/resets.h"

KELVO_RESETS("screens", ResetButtonsState, ResetLineEditState, ResetMainMenuState);
