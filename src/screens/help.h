// The online help of the main menu: ten pages in place of the high-score list, opened on
// the page that explains the selected entry, paged with the cursor keys or a button.
#pragma once

// Runs the viewer until Esc or Enter. Reads the menu's selection and keeps HelpPage; a
// button press sets the menu's MouseRepeatLock so that the held button does nothing there
// afterwards. Leaves the list area cleared and ButtonCount at 0.
void ShowHelp();
// Clears rows 4..14 of the list area and draws page 0..9.
void DrawHelpPage(int page);
