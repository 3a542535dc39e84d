// The room editor's help: two full-screen pages (setting walls; choosing the wall type
// and the room), paged with the cursor keys or the page button.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The page shown, 0 or 1; kept from one opening to the next.
extern int EditorHelpPage;

// EditorHelpPage := 0 (at program start; also the module's reset).
void InitEditorHelp();

// Shows the help until Enter, Esc or "Hilfe beenden": sets the video mode, draws its frame,
// pages on every cursor-block key. Leaves the video mode set, ButtonCount at 0, the text
// origin at (3, 15) and the picture origin at (2, 10), and the keyboard buffer empty.
void ShowEditorHelp();

// Clears text rows 1..19 and draws page 0 or 1.
void DrawEditorHelpPage(int page);

// One line of a help page: text row (below the heading "Online-Hilfe:" on row 0), colour
// and the text in code page 437, drawn at column 0.
struct EditorHelpLine {
  int row;
  std::uint8_t colour;
  std::string_view text;
};
// The lines of page 0 or 1 (empty for any other page).
std::span<const EditorHelpLine> EditorHelpLines(int page);
