// Bevelled buttons: one table of the buttons on screen, their press animation with the
// auto-repeat of a held mouse button, the keyboard focus, and the yes/no question box.
//
// A button answers with a key word (scan code * 256 + character), so that a screen handles
// a click and the matching key in the same place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/keys.h"
#include "platform/mouse.h"

struct Button {
  int Left, Right;          // leftmost and rightmost pixel column, inclusive
  int Top, Bottom;          // top and bottom pixel row, inclusive
  std::uint16_t LeftCode;   // left click, Enter on the focus, ActivateFocusedButton
  std::uint16_t RightCode;  // right click
  std::uint8_t FaceColour;  // the bright bevel edges use FaceColour + 8
};

inline constexpr int kMaxButtons = 50;

// Buttons 1..ButtonCount are registered; entry 0 is never used.
extern std::array<Button, kMaxButtons + 1> ButtonTable;
extern int ButtonCount;
extern int FocusedButton;          // 0 = none
extern int PreviousFocusedButton;  // 0 = none
// Wait of a held mouse button before its code comes again, in polls of 5 ms.
extern int ButtonRepeatDelay;
// A running layout position for screens with rows of buttons; never read here.
extern int ButtonPenX;
extern int ButtonPenY;

// Where a press comes from (AnimateButtonPress).
inline constexpr std::uint8_t kPressLeftButton = 0, kPressRightButton = 1, kPressKey = 255;

void InitButtons();
// Draws a button with its top-left corner at (x, y) and registers it as the next index; a
// 51st and later button is drawn but not registered. hotIndex (1-based, 0 = none) picks
// the caption letter drawn again in hotColour. In English the letter is found in the
// caption: the key of leftCode's letter where a word begins with it, else its first
// place (see HotIndexOf).
void AddButton(int x, int y, std::uint8_t faceColour, std::uint8_t textColour,
               std::uint8_t hotColour, std::uint16_t leftCode, std::uint16_t rightCode,
               int hotIndex, std::string_view caption);
// The two looks of a press; an unregistered index draws nothing. The caller hides the
// pointer.
void DrawButtonPressed(int index);
void DrawButtonReleased(int index);
// Shows a press: 150 ms for a key, as long as the mouse button is held (with the
// shrinking repeat limit) for kPressLeftButton and kPressRightButton.
void AnimateButtonPress(int index, std::uint8_t source);
// The rectangle two pixels outside the button; colour 14 shows the focus, 0 erases it.
void DrawFocusFrame(int index, std::uint8_t colour);
void RedrawFocus();
void FocusNextButton();
void FocusPreviousButton();
// The LeftCode of the focused button (NoCode if none), after showing its press as a key's.
std::uint16_t ActivateFocusedButton();
// The code of the button under the pointer for the mouse buttons down in state.
std::uint16_t HitTestButtons(const MouseState& state);

// Something to do on every pass of a waiting loop; may be null.
using IdleStep = void (*)();

// A question box: a cleared, framed box at text origin (originX, originY) whose last
// column is boxLastColumn (the picture origin three lines above the text origin), its
// texts, and its answer buttons in the row below them.
struct QuestionText {
  int column;
  std::uint8_t colour;
  std::string_view text;
};
struct AnswerButton {
  int x;
  std::uint16_t code;  // the left click's key word; its first letter is the hot letter
  std::string_view caption;
};
struct QuestionBox {
  int originX, originY, boxLastColumn;
  std::span<const QuestionText> texts;
  std::span<const AnswerButton> buttons;
  int focusedButton;  // 1-based
};
// Draws the box and its texts with the pointer hidden, then the buttons as a new set
// (cyan faces, blue captions, the hot letter red) with the focus drawn on focusedButton.
void DrawQuestionBox(const QuestionBox& box);
// Whether a key word answers a question.
using AnswerTest = bool (*)(std::uint16_t key);
// Waits for the answer to the question box on screen and returns the key word that gave
// it. Each pass calls idleStep, then reads the buttons under the pointer (always when
// mouseAlways, else only while the mouse is in use), then a key; Enter becomes the
// focused button's code, Right and Left move the focus.
std::uint16_t WaitForAnswer(AnswerTest isAnswer, IdleStep idleStep, bool mouseAlways);

// A key as the answer to a question: in English the Y key says "Yes" as J does (and J
// keeps working); every other key, and every key in German, stays as it is.
std::uint16_t AnswerKey(std::uint16_t key);
// The letter a button's code stands for (its key's letter on the German keyboard, 'y' for
// the yes answer in English), or 0 for a code without one.
char KeyLetterOf(std::uint16_t code);
// The highlighted letter of an English caption for code: 1-based, 0 when the caption has
// not the key's letter (which the text check reports).
int HotIndexOf(std::string_view caption, std::uint16_t code);

// The yes/no question at text origin (originX, 120) with the buttons "Ja" and "Nein";
// returns the key word that answered (scan code 24h yes, 31h or 01h no).
std::uint16_t AskYesNo(int originX, int boxLastColumn, std::uint8_t questionColour,
                       std::string_view question, bool placePointer, IdleStep idleStep);

// Reads the mouse for a screen's loop: the driver's state when one was found, else no
// button at (0, 0).
MouseState PollMouse();

// Keeps the mouse pointer hidden while it lives, when the mouse is in use.
class HiddenPointer {
 public:
  HiddenPointer();
  ~HiddenPointer();
  HiddenPointer(const HiddenPointer&) = delete;
  HiddenPointer& operator=(const HiddenPointer&) = delete;

 private:
  bool hidden_;
};

// Puts the module back in its state at program start (for tests that run in any order).
void ResetButtonsState();
