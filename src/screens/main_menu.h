// The main menu, the hub of the program: level, steering and start room, the game by hand
// or automatic, the high-score list, the room picture, the help, the editor, the title
// screen, and the end of the program through the closing effect.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screens/menu_state.h"

// The name of a level (0 beginner, 1 normal, 2 expert) in the current language.
std::string_view LevelNameOf(int gameLevel);

// The scenery editor that "Kulissar" and E run with SceneryName, which it may change; the
// menu loads SceneryName again afterwards. The program's start-up sets it; while it is
// null the entry only reloads the scenery.
using SceneryEditorHook = void (*)(std::string& sceneryName);
extern SceneryEditorHook RunEditorHook;

// Runs the menu until the player confirms the end; requires a loaded scenery.
void MainMenu();
// Blacks out the screen in random 8-pixel groups, then closes black outlines in from the
// border.
void ClosingEffect();

// Puts the module back in its state at program start (for tests that run in any order).
void ResetMainMenuState();
