// The editor for one fixed-length text field on one text row, worked with the keyboard or
// with the on-screen letter and command buttons (whose codes are the matching key words).
#pragma once

#include <cstdint>
#include <span>

// Insert (true) or overwrite; shared by every field and kept between calls.
extern bool InsertMode;
// The key word that ended the last LineEdit: scan code 01h (Esc) means cancelled.
extern std::uint16_t LastEditKey;

void InitLineEdit();
// Edits field (positions 1..length; a blank or a zero byte shows as a dot) at text cell
// (column, row) until Enter or Esc, typed or clicked. Enter copies the edited text into
// field; Esc leaves it as it was. Colours of 0 mean the defaults 2 (text) and 4 (cursor).
// The first clickWidth cells follow a held left mouse button. length is cut to the
// field's size; an empty field ends at once as cancelled.
void LineEdit(int column, int row, int startPosition, std::uint8_t textColour,
              std::uint8_t cursorColour, int length, int clickWidth, std::span<char> field);
// The on-screen keyboard: 26 letter buttons (left click the capital, right click the small
// letter) and a wide blank button, in one row from (x, y).
void AddLetterButtons(int x, int y);
// The command buttons Abbrechen (Esc), Ok (Enter), Loeschen (Del), Links Loeschen
// (Backspace) and Einfuegen An Aus (Ins), in one row from (x, y).
void AddEditButtons(int x, int y);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetLineEditState();
