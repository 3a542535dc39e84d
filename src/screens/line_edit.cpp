/*
 * Edits one line of text in place on the screen and supplies the buttons for doing so with the
 * mouse. Each pass of LineEdit takes at most one key or button code, applies it to a working copy,
 * repaints what the change calls for and advances the blinking cursor. The buttons send key words,
 * so a click goes through the same branches as a key. InsertMode and LastEditKey are shared with
 * the callers and outlive a call.
 */
#include "screens/line_edit.h"

#include <algorithm>
#include <string>

#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "screens/buttons.h"

// Insert pressed in one field still holds in the next, until InitLineEdit or ResetLineEditState
// turns the mode on again.
bool InsertMode = true;
std::uint16_t LastEditKey = 0;

namespace {

// Counted in passes of LineEdit's loop, not in time, so slower passes make a slower blink.
constexpr int kBlinkPasses = 5000;
constexpr std::uint8_t kDefaultText = 2, kDefaultCursor = 4;

enum class Redraw { Nothing, WholeField, CursorCell };

// A field character in its cell: blanks, zero bytes and characters the font cannot show
// appear as a dot. A glyph covers its whole cell, so drawing the dot first leaves it only
// where the character has none.
void DrawFieldChar(int column, int row, std::uint8_t colour, char ch) {
  DrawChar(column, row, colour, '.');
  if (ch != ' ' && ch != '\0') DrawChar(column, row, colour, static_cast<std::uint8_t>(ch));
}

// Keeps the length by adding a blank at the end: "ABCD" with position 2 becomes "ACD ". The
// position is 1-based and must lie within the text.
void DeleteAt(std::string& text, int position) {
  const auto p = static_cast<std::size_t>(position - 1);
  text.erase(p, 1);
  text.push_back(' ');
}

}  // namespace

void InitLineEdit() {
  InsertMode = true;
  LastEditKey = 0;
}

// Enter copies the edited text back into field; Escape leaves field as it was, and LastEditKey
// tells the caller which of them ended the edit. Positions count from 1, and a colour of 0 selects
// the default.
void LineEdit(int column, int row, int startPosition, std::uint8_t textColour,
              std::uint8_t cursorColour, int length, int clickWidth, std::span<char> field) {
  FlushKeyboard();
  length = std::min(length, static_cast<int>(field.size()));
  if (length < 1) {
    // A field without cells counts as cancelled; the clamps and cell accesses below need a length
    // of at least 1.
    LastEditKey = Key::kEscape;
    return;
  }
  std::string text(field.data(), static_cast<std::size_t>(length));
  if (textColour == 0) textColour = kDefaultText;
  if (cursorColour == 0) cursorColour = kDefaultCursor;
  clickWidth = std::clamp(clickWidth, 0, length);
  int cursor = std::clamp(startPosition, 1, length);
  int previousCursor = 1;
  Redraw redraw = Redraw::WholeField;
  int blinkCounter = kBlinkPasses;
  std::uint8_t blinkPhase = 0;
  auto cell = [&](int position) -> char& { return text[static_cast<std::size_t>(position - 1)]; };
  auto drawCell = [&](int position, std::uint8_t colour) {
    HiddenPointer hidden;
    DrawFieldChar(column + position - 1, row, colour, cell(position));
  };

  for (;;) {
    std::uint16_t key = NoCode;
    if (KeyPressed()) key = ReadKey();
    if (key == NoCode && MousePresent) {
      MouseState state{};
      GetMouseState(state);
      const int left = 8 * (TextOriginX + 2 * column);
      const int top = TextOriginY + row * TextRowHeight;
      // With left at 16, a click at X = 50 gives cell (50 - 16) / 16 + 1 = 3. clickWidth is at
      // most length, so the cursor cannot leave the field.
      if (state.Buttons == 1 && state.X >= left && state.X < left + 16 * clickWidth &&
          state.Y >= top && state.Y < top + TextRowHeight)
        cursor = (state.X - left) / 16 + 1;
      if (ButtonCount > 0) key = HitTestButtons(state);
    }

    bool finished = false;
    if (key != NoCode) {
      const std::uint8_t ch = Key::Char(key);
      if (ch == Ascii::kBackspace) {
        if (cursor > 1) {
          --cursor;
          DeleteAt(text, cursor);
          redraw = Redraw::WholeField;
        }
      } else if (ch == Ascii::kEscape) {
        finished = true;
      } else if (ch == Ascii::kReturn) {
        std::copy(text.begin(), text.end(), field.begin());
        finished = true;
      } else if (ch != 0) {
        if (InsertMode) {
          // Runs from the right end down, or one character would be copied over all the rest. The
          // last character drops out: X typed at position 2 of "ABCD" gives "AXBC".
          for (int p = length; p > cursor; --p) cell(p) = cell(p - 1);
          redraw = Redraw::WholeField;
        } else {
          redraw = Redraw::CursorCell;
        }
        cell(cursor) = static_cast<char>(ch);
        if (cursor < length) ++cursor;
      } else {
        switch (Key::Scan(key)) {
          case Scan::kInsert:
            InsertMode = !InsertMode;
            break;
          case Scan::kHome:
            cursor = 1;
            break;
          case Scan::kEnd:
            cursor = length;
            break;
          case Scan::kLeft:
            if (cursor > 1) --cursor;
            break;
          case Scan::kRight:
            if (cursor < length) ++cursor;
            break;
          case Scan::kDelete:
            DeleteAt(text, cursor);
            redraw = Redraw::WholeField;
            break;
          default:
            break;
        }
      }
    }

    if (redraw == Redraw::WholeField) {
      for (int i = 1; i <= length; ++i) drawCell(i, textColour);
      // The loop above painted the cursor's cell in the text colour too, so the cursor step has to
      // follow.
      redraw = Redraw::CursorCell;
    }
    --blinkCounter;
    if (cursor != previousCursor || redraw == Redraw::CursorCell) {
      drawCell(previousCursor, textColour);
      // Zero makes the block below run in this same pass, where phase 0 flips to the cursor
      // colour, so a moved cursor shows at once.
      blinkCounter = 0;
      blinkPhase = 0;
      redraw = Redraw::Nothing;
    }
    if (blinkCounter == 0) {
      blinkCounter = kBlinkPasses;
      // The exclusive or switches the phase between 0 and the colour difference: text 2 and cursor
      // 4 give the colours 4, 2, 4 in turn. Cutting to eight bits makes this work for a cursor
      // colour below the text colour too.
      blinkPhase = static_cast<std::uint8_t>(blinkPhase ^ (cursorColour - textColour));
      drawCell(cursor, static_cast<std::uint8_t>(textColour + blinkPhase));
    }
    previousCursor = cursor;
    if (finished) {
      LastEditKey = key;
      return;
    }
  }
}

void AddLetterButtons(int x, int y) {
  for (int c = 0; c < 26; ++c) {
    const char letter = static_cast<char>('A' + c);
    // A left click types the capital and a right click the small letter, 65 and 97 for A. The view
    // of letter need last only for the call, since Button keeps no caption.
    AddButton(x + 20 * c, y, 3, 1, 4, static_cast<std::uint16_t>(65 + c),
              static_cast<std::uint16_t>(97 + c), 0, std::string_view(&letter, 1));
  }
  AddButton(x + 520, y, 3, 1, 4, 32, 32, 0, "       ");
}

void AddEditButtons(int x, int y) {
  struct EditButton {
    int offset;
    std::string_view caption;
    std::uint16_t code;
  };
  // Built anew at each call, because the captions follow the current language.
  const EditButton kButtons[] = {
      {0, texts::T("edit.cancel"), Key::kEscape},
      {62, texts::T("edit.ok"), Key::kReturn},
      {90, texts::T("edit.delete"), Key::kDelete},
      {145, texts::T("edit.backspace"), Key::kButtonBackspace},
      {230, texts::T("edit.insert"), Key::kInsert},
  };
  for (const EditButton& b : kButtons)
    AddButton(x + b.offset, y, 3, 1, 4, b.code, NoCode, 0, b.caption);
}

void ResetLineEditState() {
  InsertMode = true;
  LastEditKey = 0;
}
