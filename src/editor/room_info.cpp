#include "editor/room_info.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "editor/room_editor.h"
#include "game/status.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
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

// ---------------------------------------------------------------------------------------
// The form's rows: where each stands, what it offers and where the pointer picks it

// A rectangle relative to the form's text origin, edges inclusive.
struct FormBox {
  int x1, x2, y1, y2;
};

// Columns x1..x2 of a row's area; its lines are counted from the top of its text row k
// (k * R): a row of pictures reaches from top to the pictures' height (H) plus bottom, a
// row of text from top to the top of the next text row plus bottom.
struct RowArea {
  int x1, x2;
  bool pictures;
  int top, bottom;

  FormBox On(int textRow) const {
    const int R = TextRowHeight, y = textRow * R;
    return {x1, x2, y + top, (pictures ? y + TileHeight : y + R) + bottom};
  }
};

// The options of a row of pictures: the picture grid's column (in 8-pixel units right of
// the form) and the pitch of its options in pixels; the set-mark and the selection frame
// reach from 2 and 4 pixels left of an option's picture to markRight and markRight + 2.
struct PictureOptions {
  int gridColumn, pitch, markRight;
};

struct FormRow {
  texts::Name label;
  int labelColumn;
  int textRow;
  std::uint8_t options;
  // Where the pointer selects the row, and its option there: (x - optionBase) div
  // optionWidth, or (optionWidth 0) the option kept.
  RowArea area;
  int optionBase, optionWidth;
  // The frame of a row with one value (most are drawn on their area); the column of its
  // value's text.
  RowArea frame;
  int valueColumn;
  PictureOptions pictures;
};

constexpr RowArea PictureBand(int x1, int x2) {
  return {x1, x2, true, 3, 6};
}
// One pixel above the text row to two pixels above the next one.
constexpr RowArea TextBand(int x1, int x2) {
  return {x1, x2, false, -1, -2};
}

// By Row, in the order the pointer areas are tried (the wall mode's area, kWallModeArea,
// comes right after the walls' own).
constexpr std::array<FormRow, 13> kFormRows = {{
    {"info.pattern", 0, 2, 16, PictureBand(118, 497), 114, 24, {}, 0, {15, 24, 17}},
    {"info.walls", 0, 3, 17, PictureBand(118, 369), 115, 16, {}, 0, {15, 16, 9}},
    {"info.border", 0, 4, 4, {224, 576, false, -2, 0}, 192, 96, {}, 0, {}},
    {"info.kind", 0, 6, 1, {142, 593, false, -2, -1}, 0, 0, {142, 593, false, -2, -1}, 9, {}},
    {"info.colours", 0, 7, 8, PictureBand(118, 305), 110, 24, {}, 0, {15, 24, 9}},
    {"info.looks", 0, 8, 8, PictureBand(150, 337), 142, 24, {}, 0, {19, 24, 9}},
    {"info.weight", 0, 9, 1, {206, 593, false, -2, -2}, 0, 0, {206, 593, false, -2, -2}, 13, {}},
    {"info.speed", 0, 10, 1, TextBand(334, 401), 0, 0, TextBand(334, 401), 21, {}},
    {"info.speed_to", 17, 11, 1, TextBand(334, 401), 0, 0, TextBand(335, 401), 21, {}},
    {"info.start_balls", 0, 12, 1, TextBand(238, 289), 0, 0, TextBand(238, 289), 15, {}},
    {"info.extra_balls", 0, 13, 1, TextBand(238, 289), 0, 0, TextBand(238, 289), 15, {}},
    {"info.bar_speed", 0, 14, 1, TextBand(350, 417), 0, 0, TextBand(350, 417), 22, {}},
    {"info.current_room", 18, 0, 1, TextBand(526, 577), 0, 0, {526, 577, false, -2, -1}, 33, {}},
}};
constexpr int kRowCount = static_cast<int>(kFormRows.size());
static_assert(kRowCount == RoomRow + 1);

// The wall mode ("Fest" or "Zufall"), option kWallModeOption of the walls' row: its
// pointer area and frame, in the walls' text row, and the column of its text.
constexpr RowArea kWallModeArea = {478, 577, false, -2, -1};
constexpr RowArea kWallModeFrame = {478, 577, false, -2, -3};
constexpr int kWallModeColumn = 30;

const FormRow& RowOf(int row) {
  return kFormRows[static_cast<std::size_t>(row)];
}
int OptionCount(int row) {
  return RowOf(row).options;
}
int TextRowOf(int row) {
  return RowOf(row).textRow;
}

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
  if (info.empty() || option >= OptionCount(row)) return;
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

// The Left key on the weight row keeps the room's last ball: the weight is above 0 and the
// room's sum is 1.
bool KeepsLastBall(const RoomInfoForm& f) {
  const std::span<std::uint8_t> info = Info();
  return !info.empty() && f.selectedRow == WeightRow &&
         ReadByte(info, KindField(f, kWeightOffsetInSpec)) > 0 && RoomWeightSum(info) <= 1;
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
  if (f.selectedRow >= kRowCount) return false;
  if (IsBitRow(f.selectedRow)) {
    BitAction(f, f.selectedRow, f.selectedOption, action);
    return false;
  }
  return ValueAction(f, editor, f.selectedRow, action);
}

// ---------------------------------------------------------------------------------------
// Where the pointer is

// Selects the row and option under the pointer, or nothing.
void SelectUnderPointer(RoomInfoForm& f, const MouseState& state) {
  const int x = state.X - 8 * TextOriginX, y = state.Y - TextOriginY;
  const auto inside = [x, y](const FormBox& b) {
    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
  };
  for (int row = 0; row < kRowCount; ++row) {
    const FormRow& r = RowOf(row);
    const int last = r.options - 1;
    if (inside(r.area.On(r.textRow))) {
      f.selectedRow = static_cast<std::uint8_t>(row);
      if (r.optionWidth > 0) {
        // The right edges of some areas reach past their last option.
        f.selectedOption =
            static_cast<std::uint8_t>(std::min((x - r.optionBase) / r.optionWidth, last));
      } else if (row != f.previousRow) {
        f.selectedOption = static_cast<std::uint8_t>(std::min<int>(f.selectedOption, last));
      }
      return;
    }
    if (row == WallRow && inside(kWallModeArea.On(r.textRow))) {
      f.selectedRow = WallRow;
      f.selectedOption = kWallModeOption;
      return;
    }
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

// The picture grid of a row of pictures: its column, five lines into its text row.
void SetRowGrid(int row) {
  PlayfieldX = TextOriginX + RowOf(row).pictures.gridColumn;
  PlayfieldY = Y0() + TextRowOf(row) * TextRowHeight + 5;
}

// The set-mark and the selection frame of option i of a row of pictures.
void DrawPictureMarks(int row, int i, bool set, bool selected) {
  const PictureOptions& p = RowOf(row).pictures;
  const int X = 8 * PlayfieldX + p.pitch * i, Y = PlayfieldY, H = TileHeight;
  DrawBox(X - 2, Y - 2, X + p.markRight, Y + H + 1, MarkColour(set));
  DrawBox(X - 4, Y - 4, X + p.markRight + 2, Y + H + 3, FrameColour(selected));
}

// A row's frame: box on the row's text row, relative to the form's origin.
void DrawFormBox(const FormBox& b, bool selected) {
  DrawBox(X0() + b.x1, Y0() + b.y1, X0() + b.x2, Y0() + b.y2, FrameColour(selected));
}

void DrawPatternOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int i,
                       bool selected) {
  SetRowGrid(PatternRow);
  DrawPattern(3 * i, 0, i + 1, 1);
  DrawPattern(3 * i + 1, 0, i + 1, 1);
  DrawPictureMarks(PatternRow, i, BitIsSet(f, info, PatternRow, i), selected);
}

void DrawWallOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int i,
                    bool selected) {
  if (i == kWallModeOption) {
    const bool random = (RoomWallMode(info) & kWallModeRandom) != 0;
    DrawText(kWallModeColumn, TextRowOf(WallRow), kTextColour,
             random ? texts::T("info.random") : texts::T("info.fixed"));
    DrawFormBox(kWallModeFrame.On(TextRowOf(WallRow)), selected);
    return;
  }
  SetRowGrid(WallRow);
  DrawWallPicture(2 * i, 0, kFirstWallPicture + i, 7);
  DrawPictureMarks(WallRow, i, BitIsSet(f, info, WallRow, i), selected);
}

void DrawBorderRow(const RoomInfoForm& f, std::span<const std::uint8_t> info, int selectedOption) {
  struct Border {
    int column;
    std::string_view name;
    int x1, x2;
  };
  const Border kBorders[] = {{14, texts::T("info.top"), 222, 289},
                             {19, texts::T("info.bottom"), 302, 385},
                             {25, texts::T("info.left"), 398, 481},
                             {31, texts::T("info.right"), 494, 593}};
  const FormRow& row = RowOf(BorderRow);
  for (int i = 0; i < row.options; ++i) {
    const Border& b = kBorders[i];
    DrawText(b.column, row.textRow, BitIsSet(f, info, BorderRow, i) ? kSetTextColour : kTextColour,
             b.name);
    // Each option's frame spans the row's lines.
    FormBox box = row.area.On(row.textRow);
    box.x1 = b.x1;
    box.x2 = b.x2;
    DrawFormBox(box, i == selectedOption);
  }
}

// Option i of the colours (a ball of colour i) or of the looks (look i in colour 1).
void DrawBallOption(const RoomInfoForm& f, std::span<const std::uint8_t> info, int row, int i,
                    bool selected) {
  const bool colours = row == ColourRow;
  SetRowGrid(row);
  const int X = 8 * PlayfieldX, Y = PlayfieldY, H = TileHeight;
  if (colours && i == 0) FillBox(X - 1, Y - 1, X + 9, Y + H, 1);  // the black ball shows
  DrawBallPicture(3 * i, 0, colours ? 1 : i + 1, colours ? static_cast<std::uint8_t>(i) : 1);
  DrawPictureMarks(row, i, BitIsSet(f, info, row, i), selected);
}

// The frame of a value row.
void DrawValueFrame(int row, bool selected) {
  DrawFormBox(RowOf(row).frame.On(TextRowOf(row)), selected);
}

// A ball kind's name as the form shows it: the one German name among them in English.
std::string_view BallKindName(int k) {
  const std::string_view name = kBallKindNames[static_cast<std::size_t>(k)];
  return k == 3 ? texts::T("info.pulsating") : name;
}

void DrawKindRow(const RoomInfoForm& f, bool selected) {
  const FormRow& row = RowOf(KindRow);
  const int k = f.selectedKind;
  // The name's place is cleared inside the frame.
  const FormBox inside = row.frame.On(row.textRow);
  FillBox(X0() + inside.x1 + 2, Y0() + inside.y1 + 2, X0() + inside.x2 - 1, Y0() + inside.y2, 0);
  DrawText(row.valueColumn, row.textRow, kTextColour, BallKindName(k));
  DrawText(32, row.textRow, kTextColour,
           std::string(texts::T("info.number")) + RightAligned(k + 1, 2));
  DrawValueFrame(KindRow, selected);
}

void DrawWeightRow(const RoomInfoForm& f, std::span<const std::uint8_t> info, bool selected) {
  const std::uint8_t weight = ReadByte(info, KindField(f, kWeightOffsetInSpec));
  const std::uint16_t sum = RoomWeightSum(info);
  const int column = RowOf(WeightRow).valueColumn, k = TextRowOf(WeightRow);
  DrawText(column, k, kTextColour, RightAligned(weight, 3) + "/");
  DrawText(column + 4, k, kTextColour, RightAligned(sum, 4));
  const std::string share = sum == 0 ? std::string("   0") : RightAligned(weight * 100 / sum, 4);
  DrawText(column + 10, k, kTextColour, share + std::string(texts::T("info.percent")));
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
  for (const int row : {SpeedFromRow, SpeedToRow}) {
    const int speed = row == SpeedFromRow ? SpeedFrom(range) : SpeedTo(range);
    DrawText(RowOf(row).valueColumn, TextRowOf(row), kTextColour, SpeedText(f, speed));
    DrawValueFrame(row, f.selectedRow == row);
  }
}

void DrawCountRow(std::span<const std::uint8_t> info, int row, bool selected) {
  const int column = RowOf(row).valueColumn, k = TextRowOf(row);
  if (row == StartBallsRow || row == ExtraBallsRow) {
    const std::size_t at = row == StartBallsRow ? kStartBallsOffset : kExtraBallsOffset;
    DrawText(column, k, kTextColour, RightAligned(ReadByte(info, at), 3));
  } else {
    DrawText(column, k, kTextColour, RightAligned(RoomBarDuration(info), 4));
  }
  DrawValueFrame(row, selected);
}

void DrawRoomRow(bool selected) {
  DrawText(RowOf(RoomRow).valueColumn, TextRowOf(RoomRow), kTextColour,
           RightAligned(roomStore.currentRoom, 3));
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

  DrawText(0, 0, kTitleColour, texts::T("info.title"));
  for (const FormRow& row : kFormRows)
    DrawText(row.labelColumn, row.textRow, kTextColour, texts::T(row.label));

  const int y = 42 * TileHeight + PlayfieldY;
  AddButton(24, y, 3, 1, 4, Key::kEscape, NoCode, 0, texts::T("kul.b.end"));
  AddButton(64, y, 3, 1, 4, Key::kLowerS, NoCode, 1, texts::T("info.defaults"));

  if (MousePresent) {
    SetMousePointer(0, 0, kArrowPointer);
    ShowMouse();
  }
}

// Steps 5 and 6 of a pass: the keys.
void HandleKey(RoomInfoForm& f, RoomEditorState& editor, std::uint16_t key, std::uint8_t startRow,
               std::uint8_t startOption) {
  const std::uint8_t scan = Key::Scan(key);
  const bool rowSelected = f.selectedRow < kRowCount;
  if (Key::Char(key) == 0) {
    if (scan == Scan::kUp || scan == Scan::kDown) {
      f.selectedRow = static_cast<std::uint8_t>(
          (f.selectedRow + (scan == Scan::kUp ? kRowCount - 1 : 1)) % kRowCount);
      f.selectedOption = std::min<std::uint8_t>(
          f.selectedOption, static_cast<std::uint8_t>(OptionCount(f.selectedRow) - 1));
    } else if ((scan == Scan::kLeft || scan == Scan::kRight) && rowSelected) {
      const bool left = scan == Scan::kLeft;
      bool changed = false;
      if (!IsBitRow(f.selectedRow)) {
        if (left && KeepsLastBall(f)) ShowEditorMessage(editor, texts::T("info.last_ball"));
        changed = ValueAction(f, editor, f.selectedRow, left ? Action::LeftKey : Action::RightKey);
        if (changed && f.selectedRow != KindRow) f.previousRow = f.previousOption = kNoSelection;
      }
      if (!changed) {
        const int n = OptionCount(f.selectedRow);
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

// After the actions of a pass on room `formRoom`, whose settings were `before`: a change is a
// step to undo, unless it continues the changes of a mouse button held on the same value.
void KeepSettingStep(RoomInfoForm& f, RoomEditorState& editor, std::uint16_t formRoom,
                     const std::array<std::uint8_t, kRoomInfoSize>& before, bool byHeldButton) {
  const std::span<std::uint8_t> now = Info();
  const bool changed = !now.empty() && roomStore.currentRoom == formRoom &&
                       !std::equal(now.begin(), now.end(), before.begin());
  const bool sameValue = f.heldRow == f.selectedRow && f.heldOption == f.selectedOption &&
                         f.heldKind == f.selectedKind && f.heldRoom == formRoom;
  if (changed && !(byHeldButton && sameValue)) RememberSettingForUndo(editor, formRoom, before);
  if (changed && byHeldButton) {
    f.heldRow = f.selectedRow;
    f.heldOption = f.selectedOption;
    f.heldKind = f.selectedKind;
    f.heldRoom = formRoom;
  } else if (changed || !byHeldButton) {
    f.heldRow = f.heldOption = kNoSelection;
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
    for (int i = 0; i < OptionCount(PatternRow); ++i)
      if (all || optionConcerned(PatternRow, i))
        DrawPatternOption(f, info, i, optionSelected(PatternRow, i));
  if (all || concerned(WallRow))
    for (int i = 0; i < OptionCount(WallRow); ++i)
      if (all || optionConcerned(WallRow, i))
        DrawWallOption(f, info, i, optionSelected(WallRow, i));
  if (all || concerned(BorderRow))
    DrawBorderRow(f, info, f.selectedRow == BorderRow ? f.selectedOption : kNoSelection);
  if (kindRows || concerned(KindRow)) DrawKindRow(f, f.selectedRow == KindRow);
  for (int row : {ColourRow, LookRow})
    if (kindRows || concerned(row))
      for (int i = 0; i < OptionCount(row); ++i)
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
  const std::uint16_t formRoom = roomStore.currentRoom;
  const std::array<std::uint8_t, kRoomInfoSize> before = ShownInfo();
  bool buttonDown = false;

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
    buttonDown = (state.Buttons & 3) != 0;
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
  if (key != NoCode && editor.messageShown) HideEditorMessage(editor);
  if (key != NoCode) HandleKey(f, editor, key, startRow, startOption);
  KeepSettingStep(f, editor, formRoom, before, key == NoCode && buttonDown);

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
