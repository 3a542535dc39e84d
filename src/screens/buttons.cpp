/*
 * Draws push buttons and turns mouse clicks and keys on them into key codes. AddButton draws a
 * button and enters it in ButtonTable, whose entries run from 1 to ButtonCount; the hit test and
 * the focus functions work on those indices, with 0 for no button. WaitForAnswer is the loop that
 * joins both inputs and hands each code to the caller's test. DrawQuestionBox and AskYesNo build a
 * question on these parts, replacing whatever buttons the table held.
 */
#include "screens/buttons.h"

#include "host/cp437.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/layout_hooks.h"
#include "platform/pictures.h"
#include "platform/video.h"

std::array<Button, kMaxButtons + 1> ButtonTable{};
int ButtonCount = 0;
int FocusedButton = 0;
int PreviousFocusedButton = 0;
// Counted in polls of kPollMs, not in milliseconds: 100 polls of 5 ms are about half a second.
int ButtonRepeatDelay = 100;
int ButtonPenX = 0;
int ButtonPenY = 0;

namespace {

constexpr int kFreshRepeatDelay = 100;
constexpr int kRepeatStep = 15;
constexpr int kShortestRepeat = 5;
constexpr int kPollMs = 5;
constexpr int kKeyPressMs = 150;
constexpr std::uint8_t kDarkGrey = 8;
constexpr std::uint8_t kFocusColour = 14;

bool Registered(int index) {
  return index >= 1 && index <= ButtonCount;
}

// Lines of a mini-font glyph less one: 7 on VGA, 5 on EGA.
int CaptionHeight() {
  return AdapterKind == 1 ? 7 : 5;
}

// Colours 8..15 are the bright forms of 0..7 in the 16-colour palette, so face must be below 8: 3
// becomes 11.
std::uint8_t Bright(std::uint8_t face) {
  return static_cast<std::uint8_t>(face + 8);
}

}  // namespace

// Remembers whether it hid the pointer, so that hiding and showing stay paired even if
// MousePresent changes in between.
HiddenPointer::HiddenPointer() : hidden_(MousePresent) {
  if (hidden_) HideMouse();
}

HiddenPointer::~HiddenPointer() {
  if (hidden_) ShowMouse();
}

MouseState PollMouse() {
  MouseState state{0, 0, 0};
  if (MouseDriverFound) GetMouseState(state);
  return state;
}

void InitButtons() {
  ButtonPenX = ButtonPenY = 0;
  ButtonCount = 0;
  FocusedButton = 0;
  PreviousFocusedButton = 0;
  ButtonRepeatDelay = kFreshRepeatDelay;
}

void AddButton(int x, int y, std::uint8_t faceColour, std::uint8_t textColour,
               std::uint8_t hotColour, std::uint16_t leftCode, std::uint16_t rightCode,
               int hotIndex, std::string_view caption) {
  // An English caption can have the letter elsewhere, so its position is looked up. A hotIndex of
  // 0 asks for no coloured letter and is left alone.
  if (hotIndex > 0 && texts::English()) hotIndex = HotIndexOf(caption, leftCode);
  const int h = CaptionHeight();
  // Each letter takes 5 pixels and the edges 6 more: 4 letters at x = 100 end at 126.
  const int right = x + 5 * static_cast<int>(caption.size()) + 6;
  const std::uint8_t bright = Bright(faceColour);
  {
    HiddenPointer hidden;
    HLine(x, y, right, bright);
    HLine(x, y + 1, right, bright);
    VLine(right - 1, y + 2, y + h + 5, bright);
    VLine(right, y + 2, y + h + 6, bright);
    HLine(x, y + h + 5, right - 1, kDarkGrey);
    HLine(x, y + h + 6, right, kDarkGrey);
    VLine(x, y + 1, y + h + 6, kDarkGrey);
    VLine(x + 1, y + 2, y + h + 5, kDarkGrey);
    FillBox(x + 2, y + 2, right - 1, y + h + 4, faceColour);
    DrawSmallText(x + 4, y + 4, textColour, caption);
    if (hotIndex > 0 && hotIndex <= static_cast<int>(caption.size()))
      DrawSmallChar(x + 4 + 5 * (hotIndex - 1), y + 4, hotColour,
                    static_cast<std::uint8_t>(caption[static_cast<std::size_t>(hotIndex - 1)]));
  }
  // With a full table the button is on the screen but has no entry, so neither mouse nor focus
  // finds it.
  if (ButtonCount >= kMaxButtons) return;
  if (layout::ButtonDrawn != nullptr) layout::ButtonDrawn({x, y, right, y + h + 6});
  ++ButtonCount;
  ButtonTable[static_cast<std::size_t>(ButtonCount)] =
      Button{x, right, y, y + h + 6, leftCode, rightCode, faceColour};
}

// Blackens just the outermost line, which DrawButtonReleased then restores. Neither hides the
// pointer; the caller has to.
void DrawButtonPressed(int index) {
  if (!Registered(index)) return;
  const Button& b = ButtonTable[static_cast<std::size_t>(index)];
  DrawBox(b.Left, b.Top, b.Right, b.Bottom, 0);
}

void DrawButtonReleased(int index) {
  if (!Registered(index)) return;
  const Button& b = ButtonTable[static_cast<std::size_t>(index)];
  const std::uint8_t bright = Bright(b.FaceColour);
  HLine(b.Left, b.Top, b.Right - 1, bright);
  VLine(b.Right, b.Top, b.Bottom, bright);
  HLine(b.Left, b.Bottom, b.Right, kDarkGrey);
  VLine(b.Left, b.Top + 1, b.Bottom, kDarkGrey);
}

void AnimateButtonPress(int index, std::uint8_t source) {
  if (!Registered(index)) return;
  {
    HiddenPointer hidden;
    DrawButtonPressed(index);
  }
  if (source == kPressKey) {
    Delay(kKeyPressMs);
  } else {
    const int button = source == kPressRightButton ? 1 : 0;
    // A click can come from a driver whose mouse is switched off (the yes/no question
    // reads the mouse whenever a driver exists), so only the driver itself is required.
    if (MouseDriverFound) {
      MouseButtonInfo release{};
      GetMouseRelease(button, release);
      // A counted release shows that the button went up in between, so this is a new click and not
      // a held one.
      if (release.Count > 0) ButtonRepeatDelay = kFreshRepeatDelay;
    }
    // A held button repeats faster with each call: the first waits 100 polls, the next 85, and
    // once the delay is 70 or less just 5. Letting go before the count runs out leaves n above 0,
    // which restores the full delay.
    int n = ButtonRepeatDelay > 70 ? ButtonRepeatDelay : kShortestRepeat;
    MouseState state{};
    do {
      state = PollMouse();
      Delay(kPollMs);
      --n;
    } while ((state.Buttons & (1 << button)) != 0 && n != 0);
    if (n > 0)
      ButtonRepeatDelay = kFreshRepeatDelay;
    else if (ButtonRepeatDelay > kRepeatStep)
      ButtonRepeatDelay -= kRepeatStep;
  }
  HiddenPointer hidden;
  DrawButtonReleased(index);
}

void DrawFocusFrame(int index, std::uint8_t colour) {
  if (!Registered(index)) return;
  const Button& b = ButtonTable[static_cast<std::size_t>(index)];
  HiddenPointer hidden;
  DrawBox(b.Left - 2, b.Top - 2, b.Right + 2, b.Bottom + 2, colour);
}

// Erasing comes first, so that the focus frame survives when both indices name the same button.
void RedrawFocus() {
  if (PreviousFocusedButton != 0) DrawFocusFrame(PreviousFocusedButton, 0);
  if (FocusedButton != 0) DrawFocusFrame(FocusedButton, kFocusColour);
}

void FocusNextButton() {
  if (ButtonCount == 0) return;
  PreviousFocusedButton = FocusedButton;
  if (FocusedButton != 0) {
    DrawFocusFrame(FocusedButton, 0);
    FocusedButton = FocusedButton % ButtonCount + 1;
  } else {
    FocusedButton = 1;
  }
  DrawFocusFrame(FocusedButton, kFocusColour);
}

void FocusPreviousButton() {
  if (ButtonCount == 0) return;
  PreviousFocusedButton = FocusedButton;
  if (FocusedButton != 0) {
    DrawFocusFrame(FocusedButton, 0);
    // Adding ButtonCount keeps the value from going negative: of 3 buttons, 1 gives (1 + 3 - 2) %
    // 3 + 1 = 3.
    FocusedButton = (FocusedButton + ButtonCount - 2) % ButtonCount + 1;
  } else {
    FocusedButton = 1;
  }
  DrawFocusFrame(FocusedButton, kFocusColour);
}

std::uint16_t ActivateFocusedButton() {
  const std::uint16_t code = Registered(FocusedButton)
                                 ? ButtonTable[static_cast<std::size_t>(FocusedButton)].LeftCode
                                 : NoCode;
  AnimateButtonPress(FocusedButton, kPressKey);
  return code;
}

namespace {

bool Contains(const Button& b, const MouseState& state) {
  return state.X >= 0 && state.Y >= 0 && b.Left <= state.X && state.X <= b.Right &&
         b.Top <= state.Y && state.Y <= b.Bottom;
}

// One pass over the table for one mouse button; examines button 1 always and further
// buttons while nothing has been found.
std::uint16_t HitPass(const MouseState& state, std::uint8_t source, std::uint16_t result) {
  for (int i = 1; i <= ButtonCount; ++i) {
    const Button& b = ButtonTable[static_cast<std::size_t>(i)];
    if (Contains(b, state)) {
      result = source == kPressLeftButton ? b.LeftCode : b.RightCode;
      if (result != NoCode) AnimateButtonPress(i, source);
      // The focus moves to the clicked button even if it has no code for this mouse button. No
      // frame is drawn here.
      PreviousFocusedButton = FocusedButton;
      FocusedButton = i;
    }
    if (result != NoCode) break;
  }
  return result;
}

}  // namespace

std::uint16_t HitTestButtons(const MouseState& state) {
  std::uint16_t result = NoCode;
  if ((state.Buttons & 1) != 0) result = HitPass(state, kPressLeftButton, result);
  if ((state.Buttons & 2) != 0) result = HitPass(state, kPressRightButton, result);
  return result;
}

void DrawQuestionBox(const QuestionBox& box) {
  TextOriginX = box.originX;
  TextOriginY = box.originY;
  PlayfieldX = box.originX;
  PlayfieldY = box.originY - 3;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, box.boxLastColumn, 5, 1, 0);
    DrawFrame(-2, -1, box.boxLastColumn + 1, 6, 3);
    for (const QuestionText& t : box.texts) DrawText(t.column, 0, t.colour, t.text);
  }
  // The box takes over the table, so a screen behind it must add its own buttons again afterwards.
  // The focus frame is drawn last, since DrawFocusFrame ignores a button not yet entered.
  ButtonCount = 0;
  PreviousFocusedButton = 0;
  FocusedButton = box.focusedButton;
  const int y = PlayfieldY + TextRowHeight + 7;
  for (const AnswerButton& b : box.buttons)
    AddButton(b.x, y, 3, 1, 4, b.code, NoCode, 1, b.caption);
  RedrawFocus();
}

std::uint16_t WaitForAnswer(AnswerTest isAnswer, IdleStep idleStep, bool mouseAlways) {
  for (;;) {
    if (idleStep != nullptr) idleStep();
    std::uint16_t key = mouseAlways || MousePresent ? HitTestButtons(PollMouse()) : NoCode;
    if (key == NoCode && KeyPressed()) key = ReadKey();
    if (key == NoCode) continue;
    // Return stands for the focused button and must be replaced before AnswerKey and isAnswer see
    // it; with no focus it becomes NoCode.
    if (Key::Scan(key) == Scan::kReturn) key = ActivateFocusedButton();
    if (key == Key::kRight) FocusNextButton();
    if (key == Key::kLeft) FocusPreviousButton();
    key = AnswerKey(key);
    if (isAnswer(key)) return key;
  }
}

std::uint16_t AnswerKey(std::uint16_t key) {
  if (texts::English() && Key::Scan(key) == Scan::kY) return Key::kYes;
  return key;
}

char KeyLetterOf(std::uint16_t code) {
  if (code == Key::kYes && texts::English()) return 'y';
  // The letter rows of the German keyboard by scan code.
  static constexpr std::string_view kRows[] = {"qwertzuiop", "asdfghjkl", "yxcvbnm"};
  static constexpr std::uint8_t kFirst[] = {Scan::kQ, Scan::kA, Scan::kY};
  const std::uint8_t scan = Key::Scan(code);
  // Scan codes run on without gaps within a row, so the distance from the row's first key picks
  // the letter: Scan::kA + 2 gives 'd'.
  for (std::size_t r = 0; r < 3; ++r)
    if (scan >= kFirst[r] && scan < kFirst[r] + kRows[r].size()) return kRows[r][scan - kFirst[r]];
  return 0;
}

int HotIndexOf(std::string_view caption, std::uint16_t code) {
  const char letter = KeyLetterOf(code);
  if (letter == 0) return 0;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // The first match is kept only as a fallback; a match at the start of a word wins. For the
  // letter a, "Play again" gives 6, not 3, and "Replay" gives 5.
  int any = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (lower(caption[i]) != letter) continue;
    const bool wordStart = i == 0 || caption[i - 1] == ' ' || caption[i - 1] == '(';
    if (wordStart) return static_cast<int>(i) + 1;
    if (any == 0) any = static_cast<int>(i) + 1;
  }
  return any;
}

std::uint16_t AskYesNo(int originX, int boxLastColumn, std::uint8_t questionColour,
                       std::string_view question, bool placePointer, IdleStep idleStep) {
  TextOriginX = originX;
  TextOriginY = 120;
  if (MousePresent) {
    // originX counts text columns of 8 pixels, so 10 gives the range 80..496. The range is not put
    // back after the answer; a caller that needs another must set it.
    SetMouseXRange(8 * originX, 8 * originX + 416);
    SetMouseYRange(120, 120 + 2 * TextRowHeight);
    if (placePointer) SetMousePos(8 * originX + 5, 125);
  }
  const QuestionText texts[] = {{0, questionColour, question}};
  const AnswerButton buttons[] = {{8 * originX, Key::kYes, texts::T("ask.yes")},
                                  {8 * originX + 30, Key::kNo, texts::T("ask.no")}};
  // The yes button has the focus at first, so Return alone answers yes. Escape also ends the wait
  // and is returned as its own code, which the caller must interpret.
  DrawQuestionBox({originX, 120, boxLastColumn, texts, buttons, 1});
  if (MousePresent) ShowMouse();
  return WaitForAnswer(
      [](std::uint16_t key) {
        const std::uint8_t scan = Key::Scan(key);
        return scan == Scan::kJ || scan == Scan::kEscape || scan == Scan::kN;
      },
      idleStep, true);
}

void ResetButtonsState() {
  ButtonTable = {};
  ButtonCount = 0;
  FocusedButton = 0;
  PreviousFocusedButton = 0;
  ButtonRepeatDelay = 100;
  ButtonPenX = 0;
  ButtonPenY = 0;
}
