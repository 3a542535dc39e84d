#include "editor/room_info.h"

#include <algorithm>
#include <span>
#include <string>

#include "editor/room_editor.h"
#include "game/status.h"
#include "host/cp437.h"
#include "host/host.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/number_text.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

// Rows of the form.
enum Row : std::uint8_t {
  PatternRow = 0,
  WallRow = 1,
  BorderRow = 2,
  KindRow = 3,
  ColourRow = 4,
  LookRow = 5,
  WeightRow = 6,
  SpeedFromRow = 7,
  SpeedToRow = 8,
  StartBallsRow = 9,
  ExtraBallsRow = 10,
  BarRow = 11,
  RoomRow = 12,
};
constexpr std::uint8_t kWallModeOption = 16;

constexpr std::uint8_t kRedrawAll = 0x01, kRedrawKindRows = 0x02;
// A drawing of the rows clears the low four bits; bits 0 to 2 ask for one.
constexpr std::uint8_t kRedrawDoneMask = 0xF0, kRedrawAskMask = 0x07;
constexpr int kFreshHoldDelay = 1000;

constexpr std::uint8_t kTextColour = 2, kSetTextColour = 4, kTitleColour = 7, kFrameColour = 3;
constexpr std::uint8_t kSelectedFrame = 14, kUnselectedFrame = 0;
constexpr std::uint8_t kSetMark = 12, kClearMark = 8;

constexpr std::uint8_t kMinBalls = 1, kMaxBalls = 255;
constexpr std::uint16_t kMinBar = 10, kMaxBar = 2000;
constexpr std::uint8_t kMaxWeight = 255, kMaxSpeed = 15;

// The user's actions on a row.
enum class Action { LeftButton, RightButton, LeftKey, RightKey, Space };

constexpr auto kWeightLabel = "Häufigkeit:"_cp;

// ---------------------------------------------------------------------------------------
// The current room's RoomInfo

std::span<std::uint8_t> Info() {
  std::span<std::uint8_t> info = CurrentEditInfo();
  return info.size() >= kRoomInfoSize ? info.first(kRoomInfoSize) : std::span<std::uint8_t>{};
}

// What the rows show: the current room's RoomInfo, zeros while no room is selected.
std::array<std::uint8_t, kRoomInfoSize> ShownInfo() {
  std::array<std::uint8_t, kRoomInfoSize> shown{};
  const std::span<std::uint8_t> info = Info();
  if (!info.empty()) std::copy(info.begin(), info.end(), shown.begin());
  return shown;
}

std::size_t KindField(const RoomInfoForm& f, std::size_t offsetInSpec) {
  return BallKindSpecOffset(f.selectedKind) + offsetInSpec;
}

// The bit of a bit row's option: the byte or word it lives in and its mask.
struct BitPlace {
  std::size_t offset;
  bool word;
  std::uint16_t mask;
};

bool IsBitRow(int row) {
  return row == PatternRow || row == WallRow || row == BorderRow || row == ColourRow ||
         row == LookRow;
}

BitPlace BitOf(const RoomInfoForm& f, int row, int option) {
  const auto bit = static_cast<std::uint16_t>(1u << (option & 15));
  switch (row) {
    case PatternRow:
      return {kPatternSetOffset, true, bit};
    case WallRow:
      if (option == kWallModeOption) return {kWallModeOffset, false, kWallModeRandom};
      return {kWallLookSetOffset, true, bit};
    case BorderRow:
      return {kOpenBordersOffset, false, bit};
    case ColourRow:
      return {KindField(f, kColourSetOffsetInSpec), false, bit};
    default:
      return {KindField(f, kLookSetOffsetInSpec), false, bit};
  }
}

std::uint16_t ReadBits(std::span<const std::uint8_t> info, const BitPlace& place) {
  return place.word ? ReadWord(info, place.offset) : ReadByte(info, place.offset);
}

bool BitIsSet(const RoomInfoForm& f, std::span<const std::uint8_t> info, int row, int option) {
  const BitPlace place = BitOf(f, row, option);
  return (ReadBits(info, place) & place.mask) != 0;
}

// Sets (left button), clears (right button) or inverts (Space) the bit of the selected
// option; the Left and Right keys move the option instead.
void BitAction(const RoomInfoForm& f, int row, int option, Action action) {
  const std::span<std::uint8_t> info = Info();
  if (info.empty() || option >= kRoomInfoOptionCount[static_cast<std::size_t>(row)]) return;
  const BitPlace place = BitOf(f, row, option);
  std::uint16_t bits = ReadBits(info, place);
  if (action == Action::LeftButton) bits = static_cast<std::uint16_t>(bits | place.mask);
  if (action == Action::RightButton) bits = static_cast<std::uint16_t>(bits & ~place.mask);
  if (action == Action::Space) bits = static_cast<std::uint16_t>(bits ^ place.mask);
  if (place.word)
    WriteWord(info, place.offset, bits);
  else
    WriteByte(info, place.offset, static_cast<std::uint8_t>(bits));
}

// ---------------------------------------------------------------------------------------
// The value rows

bool Lowers(Action action) {
  return action == Action::LeftButton || action == Action::LeftKey;
}
bool Raises(Action action) {
  return action == Action::RightButton || action == Action::RightKey;
}

// The value one step lowered or raised by the action within [low, high]; the value itself
// at the bound or for another action.
template <typename T>
T Stepped(T value, Action action, T low, T high) {
  if (Lowers(action) && value > low) return static_cast<T>(value - 1);
  if (Raises(action) && value < high) return static_cast<T>(value + 1);
  return value;
}

// One step of a byte within [low, high]; false at the bound.
bool StepByte(std::span<std::uint8_t> info, std::size_t offset, Action action, std::uint8_t low,
              std::uint8_t high) {
  const std::uint8_t value = ReadByte(info, offset);
  const std::uint8_t changed = Stepped(value, action, low, high);
  if (changed == value) return false;
  WriteByte(info, offset, changed);
  return true;
}

// The weight of the selected kind; weightSum follows as the sum of all sixteen weights.
bool WeightAction(const RoomInfoForm& f, std::span<std::uint8_t> info, Action action) {
  const std::size_t at = KindField(f, kWeightOffsetInSpec);
  const std::uint8_t weight = ReadByte(info, at);
  const std::uint16_t sum = RoomWeightSum(info);
  std::uint8_t changed = weight;
  if (action == Action::LeftButton && weight > 0) changed = static_cast<std::uint8_t>(weight - 1);
  // With the keyboard the room keeps at least one ball of some kind.
  if (action == Action::LeftKey && weight > 0 && sum > 1)
    changed = static_cast<std::uint8_t>(weight - 1);
  if ((Raises(action) || action == Action::Space) && weight < kMaxWeight)
    changed = static_cast<std::uint8_t>(weight + 1);
  if (changed == weight) return false;
  WriteByte(info, at, changed);
  WriteWord(info, kWeightSumOffset, SumOfBallKindWeights(info));
  return true;
}

// The speed range of the selected kind: the lower speed never above the upper one.
bool SpeedAction(const RoomInfoForm& f, std::span<std::uint8_t> info, int row, Action action) {
  const std::size_t at = KindField(f, kSpeedRangeOffsetInSpec);
  const std::uint8_t range = ReadByte(info, at);
  int from = SpeedFrom(range), to = SpeedTo(range);
  if (row == SpeedFromRow) {
    if (Lowers(action) && from > 0) {
      --from;
    } else if (Raises(action) && from < kMaxSpeed) {
      ++from;
      if (to < from) ++to;
    }
  } else {
    if (Lowers(action) && to > from)
      --to;
    else if (Raises(action) && to < kMaxSpeed)
      ++to;
  }
  const std::uint8_t changed =
      MakeSpeedRange(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to));
  if (changed == range) return false;
  WriteByte(info, at, changed);
  return true;
}

// Previous or next room, both wrapping.
bool RoomAction(RoomEditorState& editor, Action action) {
  const std::uint16_t count = roomStore.roomCount;
  if (count == 0 || !(Lowers(action) || Raises(action))) return false;
  const std::uint16_t current = roomStore.currentRoom;
  const auto target = static_cast<std::uint16_t>(Lowers(action) ? (current + count - 2) % count + 1
                                                                : current % count + 1);
  if (target == current) return false;
  editor.requestedRoom = target;
  return true;
}

// The action of a value row; true when it changed something.
bool ValueAction(RoomInfoForm& f, RoomEditorState& editor, int row, Action action) {
  if (row == KindRow) {
    if (!(Lowers(action) || Raises(action))) return false;
    f.selectedKind = static_cast<std::uint8_t>((f.selectedKind + (Lowers(action) ? 15 : 1)) & 15);
    f.formRedrawFlags |= kRedrawKindRows;
    return true;
  }
  if (row == RoomRow) return RoomAction(editor, action);
  const std::span<std::uint8_t> info = Info();
  if (info.empty()) return false;
  switch (row) {
    case WeightRow:
      return WeightAction(f, info, action);
    case SpeedFromRow:
    case SpeedToRow:
      return SpeedAction(f, info, row, action);
    case StartBallsRow:
      return StepByte(info, kStartBallsOffset, action, kMinBalls, kMaxBalls);
    case ExtraBallsRow:
      return StepByte(info, kExtraBallsOffset, action, kMinBalls, kMaxBalls);
    case BarRow: {
      const std::uint16_t bar = RoomBarDuration(info);
      const auto changed = Stepped<std::uint16_t>(bar, action, kMinBar, kMaxBar);
      if (changed == bar) return false;
      WriteWord(info, kBarDurationOffset, changed);
      return true;
    }
    default:
      return false;
  }
}

// The action of the selected row for a mouse button or Space; true when a value changed.
bool RowAction(RoomInfoForm& f, RoomEditorState& editor, Action action) {
  if (f.selectedRow >= kRoomInfoRowCount) return false;
  if (IsBitRow(f.selectedRow)) {
    BitAction(f, f.selectedRow, f.selectedOption, action);
    return false;
  }
  return ValueAction(f, editor, f.selectedRow, action);
}

// ---------------------------------------------------------------------------------------
// Where the pointer is

// A rectangle relative to the form's text origin, edges inclusive.
struct FormBox {
  int x1, x2, y1, y2;
};

// Columns x1..x2 of text row k, one pixel above it to two pixels above the next one.
FormBox OnTextRow(int k, int x1, int x2) {
  const int R = TextRowHeight;
  return {x1, x2, k * R - 1, (k + 1) * R - 2};
}

// The frame and pointer area of a row with one value (the ball kind, the weight, the
// speeds, the ball counts, the bar's duration, the room).
FormBox ValueBox(int row) {
  const int R = TextRowHeight;
  switch (row) {
    case KindRow:
      return {142, 593, 6 * R - 2, 7 * R - 1};
    case WeightRow:
      return {206, 593, 9 * R - 2, 10 * R - 2};
    case SpeedFromRow:
    case SpeedToRow:
      return OnTextRow(row + 3, 334, 401);
    case StartBallsRow:
    case ExtraBallsRow:
      return OnTextRow(row + 3, 238, 289);
    case BarRow:
      return OnTextRow(row + 3, 350, 417);
    default:
      return {526, 577, -1, R - 2};  // the room
  }
}

// The frame drawn around a value row: its pointer area, except that the upper speed's
// frame starts one pixel right of it and the room's reaches one pixel above and below.
FormBox ValueFrame(int row) {
  FormBox box = ValueBox(row);
  if (row == SpeedToRow) ++box.x1;
  if (row == RoomRow) {
    --box.y1;
    ++box.y2;
  }
  return box;
}

// The wall mode's option ("Fest" or "Zufall"): its pointer area; its frame ends two pixels
// above the area's bottom.
FormBox WallModeBox() {
  const int R = TextRowHeight;
  return {478, 577, 3 * R - 2, 4 * R - 1};
}

// A row's pointer area, and how it picks the option: (x - optionBase) div optionWidth, a
// fixed option, or the option kept.
struct PointerArea {
  std::uint8_t row;
  FormBox box;
  int optionBase, optionWidth;  // optionWidth 0: the option is kept; -1: optionBase itself
};

std::array<PointerArea, 14> PointerAreas() {
  const int R = TextRowHeight, H = TileHeight;
  const auto value = [](std::uint8_t row) { return PointerArea{row, ValueBox(row), 0, 0}; };
  return {{
      {PatternRow, {118, 497, 2 * R + 3, 2 * R + H + 6}, 114, 24},
      {WallRow, {118, 369, 3 * R + 3, 3 * R + H + 6}, 115, 16},
      {WallRow, WallModeBox(), kWallModeOption, -1},
      {ColourRow, {118, 305, 7 * R + 3, 7 * R + H + 6}, 110, 24},
      {LookRow, {150, 337, 8 * R + 3, 8 * R + H + 6}, 142, 24},
      value(KindRow),
      value(WeightRow),
      value(SpeedFromRow),
      value(SpeedToRow),
      value(StartBallsRow),
      value(ExtraBallsRow),
      value(BarRow),
      value(RoomRow),
      {BorderRow, {224, 576, 4 * R - 2, 5 * R}, 192, 96},
  }};
}

// Selects the row and option under the pointer, or nothing.
void SelectUnderPointer(RoomInfoForm& f, const MouseState& state) {
  const int x = state.X - 8 * TextOriginX, y = state.Y - TextOriginY;
  for (const PointerArea& area : PointerAreas()) {
    const FormBox& b = area.box;
    if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2) continue;
    f.selectedRow = area.row;
    const int last = kRoomInfoOptionCount[area.row] - 1;
    if (area.optionWidth > 0) {
      // The right edges of some areas reach past their last option.
      f.selectedOption =
          static_cast<std::uint8_t>(std::min((x - area.optionBase) / area.optionWidth, last));
    } else if (area.optionWidth < 0) {
      f.selectedOption = static_cast<std::uint8_t>(area.optionBase);
    } else if (area.row != f.previousRow) {
      f.selectedOption = static_cast<std::uint8_t>(std::min<int>(f.selectedOption, last));
    }
    return;
  }
  f.selectedRow = f.selectedOption = kNoSelection;
}

// ---------------------------------------------------------------------------------------
// Drawing

int X0() {
  return 8 * TextOriginX;
}
int Y0() {
  return TextOriginY;
}

std::uint8_t FrameColour(bool selected) {
  return selected ? kSelectedFrame : kUnselectedFrame;
}
std::uint8_t MarkColour(bool set) {
  return set ? kSetMark : kClearMark;
}

// The picture grid of a row of pictures, columnOffset text-grid units right of the form.
void SetRowGrid(int columnOffset, int rowOffset) {
  PlayfieldX = TextOriginX + columnOffset;
  PlayfieldY = Y0() + rowOffset * TextRowHeight + 5;
}

void DrawPatternOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int i,
                       bool selected) {
  SetRowGrid(15, 2);
  const int X = 8 * PlayfieldX, Y = PlayfieldY, H = TileHeight;
  DrawPattern(3 * i, 0, i + 1, 1);
  DrawPattern(3 * i + 1, 0, i + 1, 1);
  DrawBox(X + 24 * i - 2, Y - 2, X + 24 * i + 17, Y + H + 1,
          MarkColour(BitIsSet(f, info, PatternRow, i)));
  DrawBox(X + 24 * i - 4, Y - 4, X + 24 * i + 19, Y + H + 3, FrameColour(selected));
}

void DrawWallOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int i,
                    bool selected) {
  if (i == kWallModeOption) {
    const bool random = (RoomWallMode(info) & kWallModeRandom) != 0;
    DrawText(30, 3, kTextColour, random ? "Zufall" : " Fest ");
    const FormBox b = WallModeBox();
    DrawBox(X0() + b.x1, Y0() + b.y1, X0() + b.x2, Y0() + b.y2 - 2, FrameColour(selected));
    return;
  }
  SetRowGrid(15, 3);
  const int X = 8 * PlayfieldX, Y = PlayfieldY, H = TileHeight;
  DrawWallPicture(2 * i, 0, kFirstWallPicture + i, 7);
  DrawBox(X + 16 * i - 2, Y - 2, X + 16 * i + 9, Y + H + 1,
          MarkColour(BitIsSet(f, info, WallRow, i)));
  DrawBox(X + 16 * i - 4, Y - 4, X + 16 * i + 11, Y + H + 3, FrameColour(selected));
}

void DrawBorderRow(const RoomInfoForm& f, std::span<const std::uint8_t> info, int selectedOption) {
  struct Border {
    int column;
    const char* name;
    int x1, x2;
  };
  static constexpr Border kBorders[] = {{14, "oben", 222, 289},
                                        {19, "unten", 302, 385},
                                        {25, "links", 398, 481},
                                        {31, "rechts", 494, 593}};
  const int R = TextRowHeight;
  for (int i = 0; i < 4; ++i) {
    const Border& b = kBorders[i];
    DrawText(b.column, 4, BitIsSet(f, info, BorderRow, i) ? kSetTextColour : kTextColour, b.name);
    DrawBox(X0() + b.x1, Y0() + 4 * R - 2, X0() + b.x2, Y0() + 5 * R,
            FrameColour(i == selectedOption));
  }
}

// Option i of the colours (a ball of colour i) or of the looks (look i in colour 1).
void DrawBallOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int row, int i,
                    bool selected) {
  const bool colours = row == ColourRow;
  SetRowGrid(colours ? 15 : 19, row + 3);
  const int X = 8 * PlayfieldX, Y = PlayfieldY, H = TileHeight;
  if (colours && i == 0) FillBox(X - 1, Y - 1, X + 9, Y + H, 1);  // the black ball shows
  DrawBallPicture(3 * i, 0, colours ? 1 : i + 1, colours ? static_cast<std::uint8_t>(i) : 1);
  DrawBox(X + 24 * i - 2, Y - 2, X + 24 * i + 9, Y + H + 1, MarkColour(BitIsSet(f, info, row, i)));
  DrawBox(X + 24 * i - 4, Y - 4, X + 24 * i + 11, Y + H + 3, FrameColour(selected));
}

// The frame of a value row.
void DrawValueFrame(int row, bool selected) {
  const FormBox b = ValueFrame(row);
  DrawBox(X0() + b.x1, Y0() + b.y1, X0() + b.x2, Y0() + b.y2, FrameColour(selected));
}

void DrawKindRow(const RoomInfoForm& f, bool selected) {
  const int R = TextRowHeight;
  const int k = f.selectedKind;
  FillBox(X0() + 144, Y0() + 6 * R, X0() + 592, Y0() + 7 * R - 1, 0);
  DrawText(9, 6, kTextColour, kBallKindNames[static_cast<std::size_t>(k)]);
  DrawText(32, 6, kTextColour, "Nr:" + RightAligned(k + 1, 2));
  DrawValueFrame(KindRow, selected);
}

void DrawWeightRow(const RoomInfoForm& f, std::span<const std::uint8_t> info, bool selected) {
  const std::uint8_t weight = ReadByte(info, KindField(f, kWeightOffsetInSpec));
  const std::uint16_t sum = RoomWeightSum(info);
  DrawText(13, 9, kTextColour, RightAligned(weight, 3) + "/");
  DrawText(17, 9, kTextColour, RightAligned(sum, 4));
  const std::string share = sum == 0 ? std::string("   0") : RightAligned(weight * 100 / sum, 4);
  DrawText(23, 9, kTextColour, share + " Prozent");
  DrawValueFrame(WeightRow, selected);
}

// A speed as the row shows it: none for the kinds that stand still, four times the value
// for "Teleporter".
std::string SpeedText(const RoomInfoForm& f, int speed) {
  const int k = f.selectedKind;
  if (k == static_cast<int>(BallKind::Teleporter)) return RightAligned(4 * speed, 3);
  if (k >= 1 && k <= 4) return RightAligned(speed, 3);
  return " --";
}

void DrawSpeedRows(const RoomInfoForm& f, std::span<const std::uint8_t> info) {
  const std::uint8_t range = ReadByte(info, KindField(f, kSpeedRangeOffsetInSpec));
  DrawText(21, 10, kTextColour, SpeedText(f, SpeedFrom(range)));
  DrawValueFrame(SpeedFromRow, f.selectedRow == SpeedFromRow);
  DrawText(21, 11, kTextColour, SpeedText(f, SpeedTo(range)));
  DrawValueFrame(SpeedToRow, f.selectedRow == SpeedToRow);
}

void DrawCountRow(std::span<const std::uint8_t> info, int row, bool selected) {
  const int k = row + 3;  // the text row
  if (row == StartBallsRow || row == ExtraBallsRow) {
    const std::size_t at = row == StartBallsRow ? kStartBallsOffset : kExtraBallsOffset;
    DrawText(15, k, kTextColour, RightAligned(ReadByte(info, at), 3));
    DrawValueFrame(row, selected);
    return;
  }
  DrawText(22, k, kTextColour, RightAligned(RoomBarDuration(info), 4));
  DrawValueFrame(row, selected);
}

void DrawRoomRow(bool selected) {
  DrawText(33, 0, kTextColour, RightAligned(roomStore.currentRoom, 3));
  DrawValueFrame(RoomRow, selected);
}

// ---------------------------------------------------------------------------------------
// Form layout

void DrawFormLayout() {
  if (MousePresent) HideMouse();
  FillBox(0, 0, 639, 610 - 130 * AdapterKind, 0);
  ButtonCount = 0;
  TextOriginX = 0;
  TextOriginY = 0;
  DrawText(1, 0, kTextColour, "Kulissar 1.01S");

  PlayfieldX = 2;
  PlayfieldY = TextRowHeight + 10;
  DrawFrame(-1, -1, 76, 45, kFrameColour);
  TextOriginX = 3;
  TextOriginY = PlayfieldY + 4;

  DrawText(0, 0, kTitleColour, "Rauminfo-Edit");
  DrawText(18, 0, kTextColour, "Aktueller Raum:");
  DrawText(0, 2, kTextColour, "Muster:");
  DrawText(0, 3, kTextColour, "Mauern:");
  DrawText(0, 4, kTextColour, "offener Rand:");
  DrawText(0, 6, kTextColour, "Kugeltyp:");
  DrawText(0, 7, kTextColour, "Farben:");
  DrawText(0, 8, kTextColour, "Aussehen:");
  DrawText(0, 9, kTextColour, kWeightLabel);
  DrawText(0, 10, kTextColour, "Geschwindigkeit: von");
  DrawText(17, 11, kTextColour, "bis");
  DrawText(0, 12, kTextColour, "Anfangskugeln:");
  DrawText(0, 13, kTextColour, "Zusatzkugeln:");
  DrawText(0, 14, kTextColour, "Balkengeschwindigkeit:");

  const int y = 42 * TileHeight + PlayfieldY;
  AddButton(24, y, 3, 1, 4, Key::kEscape, NoCode, 0, "Ende");
  AddButton(64, y, 3, 1, 4, Key::kLowerS, NoCode, 1, "Standardeinstellungen");

  if (MousePresent) {
    SetMousePointer(0, 0, kArrowPointer);
    ShowMouse();
  }
}

// Steps 5 and 6 of a pass: the keys.
void HandleKey(RoomInfoForm& f, RoomEditorState& editor, std::uint16_t key, std::uint8_t startRow,
               std::uint8_t startOption) {
  const std::uint8_t scan = Key::Scan(key);
  const bool rowSelected = f.selectedRow < kRoomInfoRowCount;
  if (Key::Char(key) == 0) {
    if (scan == Scan::kUp || scan == Scan::kDown) {
      f.selectedRow = static_cast<std::uint8_t>((f.selectedRow + (scan == Scan::kUp ? 12 : 1)) %
                                                kRoomInfoRowCount);
      f.selectedOption = std::min<std::uint8_t>(
          f.selectedOption, static_cast<std::uint8_t>(kRoomInfoOptionCount[f.selectedRow] - 1));
    } else if ((scan == Scan::kLeft || scan == Scan::kRight) && rowSelected) {
      const bool left = scan == Scan::kLeft;
      bool changed = false;
      if (!IsBitRow(f.selectedRow)) {
        changed = ValueAction(f, editor, f.selectedRow, left ? Action::LeftKey : Action::RightKey);
        if (changed && f.selectedRow != KindRow) f.previousRow = f.previousOption = kNoSelection;
      }
      if (!changed) {
        const int n = kRoomInfoOptionCount[f.selectedRow];
        f.selectedOption = static_cast<std::uint8_t>(left ? (f.selectedOption + n - 1) % n
                                                          : (f.selectedOption + 1) % n);
      }
    }
  }

  if (key == Key::kTab || key == Key::kShiftTab) {
    RoomAction(editor, key == Key::kTab ? Action::RightKey : Action::LeftKey);
  } else if (scan == Scan::kS) {
    const std::span<std::uint8_t> info = Info();
    if (!info.empty()) std::copy(defaultRoomInfo.begin(), defaultRoomInfo.end(), info.begin());
    f.formRedrawFlags |= kRedrawAll | kRedrawKindRows;
  } else if (scan == Scan::kM && MouseDriverFound) {
    MousePresent = !MousePresent;
    if (MousePresent) {
      SetMousePointer(0, 0, kArrowPointer);
      ShowMouse();
    } else {
      if (f.selectedRow == kNoSelection) f.selectedRow = f.selectedOption = 0;
      HideMouse();
    }
  } else if (scan == Scan::kSpace) {
    RowAction(f, editor, Action::Space);
    if (f.selectedRow == startRow && f.selectedOption == startOption)
      f.previousRow = f.previousOption = kNoSelection;
  }
}

}  // namespace

void SpeedUpHold(RoomInfoForm& f) {
  if (f.holdDelay > 30) f.holdDelay = f.holdDelay / 4 * 3;
  f.holdCountdown = f.holdDelay;
}

void DrawRoomInfoRows(RoomInfoForm& f) {
  const std::array<std::uint8_t, kRoomInfoSize> info = ShownInfo();
  const bool all = (f.formRedrawFlags & kRedrawAll) != 0;
  const bool kindRows = all || (f.formRedrawFlags & kRedrawKindRows) != 0;
  const auto concerned = [&](int row) { return row == f.selectedRow || row == f.previousRow; };
  // Whether option i of a row with options is drawn, and whether it is the selected one.
  const auto optionConcerned = [&](int row, int i) {
    return (row == f.selectedRow && i == f.selectedOption) ||
           (row == f.previousRow && i == f.previousOption);
  };
  const auto optionSelected = [&](int row, int i) {
    return row == f.selectedRow && i == f.selectedOption;
  };

  HiddenPointer hidden;
  const int savedX = PlayfieldX, savedY = PlayfieldY;
  if (all || concerned(RoomRow)) DrawRoomRow(f.selectedRow == RoomRow);
  if (all || concerned(PatternRow))
    for (int i = 0; i < 16; ++i)
      if (all || optionConcerned(PatternRow, i))
        DrawPatternOption(f, info, i, optionSelected(PatternRow, i));
  if (all || concerned(WallRow))
    for (int i = 0; i <= kWallModeOption; ++i)
      if (all || optionConcerned(WallRow, i))
        DrawWallOption(f, info, i, optionSelected(WallRow, i));
  if (all || concerned(BorderRow))
    DrawBorderRow(f, info, f.selectedRow == BorderRow ? f.selectedOption : kNoSelection);
  if (kindRows || concerned(KindRow)) DrawKindRow(f, f.selectedRow == KindRow);
  for (int row : {ColourRow, LookRow})
    if (kindRows || concerned(row))
      for (int i = 0; i < 8; ++i)
        if (kindRows || optionConcerned(row, i))
          DrawBallOption(f, info, row, i, optionSelected(row, i));
  if (kindRows || concerned(WeightRow)) DrawWeightRow(f, info, f.selectedRow == WeightRow);
  // Raising the lower speed can raise the upper one: the two rows are drawn together.
  if (kindRows || concerned(SpeedFromRow) || concerned(SpeedToRow)) DrawSpeedRows(f, info);
  for (int row : {StartBallsRow, ExtraBallsRow, BarRow})
    if (kindRows || concerned(row)) DrawCountRow(info, row, f.selectedRow == row);
  PlayfieldX = savedX;
  PlayfieldY = savedY;
  f.formRedrawFlags &= kRedrawDoneMask;
}

void OpenRoomInfoForm(RoomInfoForm& f) {
  DrawFormLayout();
  // Row 0, option 0, ball kind 0, no hold, the whole form to draw.
  f = RoomInfoForm{};
  if (MousePresent) {
    MouseState state{};
    GetMouseState(state);
    f.pointerX = state.X;
    f.pointerY = state.Y;
  }
}

bool RunRoomInfoPass(RoomInfoForm& f, RoomEditorState& editor) {
  std::uint16_t& key = editor.key;
  if (f.holdCountdown > 0) --f.holdCountdown;

  if (f.selectedRow != f.previousRow || f.selectedOption != f.previousOption ||
      (f.formRedrawFlags & kRedrawAskMask) != 0)
    DrawRoomInfoRows(f);
  f.previousRow = f.selectedRow;
  f.previousOption = f.selectedOption;
  key = NoCode;
  const std::uint8_t startRow = f.selectedRow, startOption = f.selectedOption;

  if (MousePresent) {
    MouseButtonInfo left{}, right{};
    GetMouseRelease(0, left);
    GetMouseRelease(1, right);
    if (left.Count > 0 || right.Count > 0) {
      f.holdDelay = kFreshHoldDelay;
      f.holdCountdown = 0;
    }
    MouseState state{};
    GetMouseState(state);
    const bool moved = state.X != f.pointerX || state.Y != f.pointerY;
    f.pointerX = state.X;
    f.pointerY = state.Y;
    if (moved || state.Buttons != 0) SelectUnderPointer(f, state);
    bool acted = false;
    if ((state.Buttons & 1) != 0 && f.holdCountdown == 0) {
      if (RowAction(f, editor, Action::LeftButton)) SpeedUpHold(f);
      acted = true;
    }
    if ((state.Buttons & 2) != 0 && f.holdCountdown == 0) {
      if (RowAction(f, editor, Action::RightButton)) SpeedUpHold(f);
      acted = true;
    }
    if (acted && f.selectedRow == startRow && f.selectedOption == startOption)
      f.previousRow = f.previousOption = kNoSelection;
    if (key == NoCode) key = HitTestButtons(state);
  }
  if (KeyPressed()) key = ReadKey();
  if (key != NoCode) HandleKey(f, editor, key, startRow, startOption);

  if (editor.requestedRoom != roomStore.currentRoom) {
    SelectEditRoom(editor.requestedRoom);
    // Without a room to show, the editor keeps the one it had.
    if (editor.requestedRoom == 0) editor.requestedRoom = roomStore.currentRoom;
    f.formRedrawFlags |= kRedrawAll;
  }
  return Key::Scan(key) != Scan::kEscape;
}

void EditRoomInfo(RoomEditorState& editor) {
  RoomInfoForm f;
  OpenRoomInfoForm(f);
  // A close of the window leaves the form for the room editor's end question.
  while (RunRoomInfoPass(f, editor) && !host::CloseRequested()) {
  }
  editor.key = NoCode;
}
