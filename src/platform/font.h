// The program's bitmap font on a grid of 16-pixel text cells, and the built-in mini font.
#pragma once

#include <cstdint>
#include <string_view>

extern int TextOriginX;    // grid's left edge in 8-pixel units
extern int TextOriginY;    // grid's top edge in pixel lines
extern int TextRowHeight;  // 20 on VGA, 15 on EGA

// Reads KFONT.VGA or KFONT.EGA (current directory, then the data directory); ends the
// program with the font message when neither can be read.
void LoadFont();
void DrawChar(int column, int row, std::uint8_t colour, std::uint8_t ch);
void DrawText(int column, int row, std::uint8_t colour, std::string_view text);
void DrawSmallChar(int x, int y, std::uint8_t colour, std::uint8_t ch);
void DrawSmallText(int x, int y, std::uint8_t colour, std::string_view text);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetFontState();
