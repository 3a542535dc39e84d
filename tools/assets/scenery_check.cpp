/*
 * Examines the bytes of a compiled scenery and collects readable complaints about it. CheckScenery
 * first tests the structure step by step and returns early where later offsets would have no
 * meaning, then runs a RoomChecker over each room. Within a room the order is fixed: Elements
 * fills firstOnCell, which Reachability reads to know what the worm meets. The stages append to
 * one shared list, so a single room can produce several complaints.
 */
#include "assets/scenery_check.h"

#include <array>
#include <string_view>

#include "scenery/format.h"

namespace assets {

namespace {

// The worm starts with its head at (34, 38) and its tail at (34, 39), heading up; the gate
// opens above column 34.
constexpr int kStartColumn = 34;
constexpr int kStartHeadRow = 38;
constexpr int kStartTailRow = 39;
constexpr int kGateColumn = 34;
// Headings count clockwise: 0 right, 1 down, 2 left, 3 up. The step arithmetic in Reachability and
// the comparison with OneWayDirection rely on this numbering.
constexpr int kUp = 3;
constexpr std::size_t kCells = kPlayfieldColumns * kPlayfieldRows;
// Looked up by the numeric value of the element class, so the order must follow that of the
// enumerators.
constexpr std::string_view kClassNames[] = {"a wall",         "a one-way field", "a teleporter",
                                            "an inert field", "a shortener",     "an inert field"};

std::string_view ClassName(std::uint8_t kind) {
  const auto c = static_cast<std::size_t>(ElementClassOf(kind));
  return c < std::size(kClassNames) ? kClassNames[c] : "an element";
}

std::string Cell(int column, int row) {
  return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Cells are numbered row by row: the start cell (34, 38) is 38 * 70 + 34 = 2694. Column and row
// must already lie inside the field.
constexpr std::size_t CellIndex(int column, int row) {
  return static_cast<std::size_t>(row * kPlayfieldColumns + column);
}

// State for checking one room. info is a view into the file's bytes and problems refers to the
// caller's list, so both must outlive the checker.
struct RoomChecker {
  std::size_t number;
  std::span<const std::uint8_t> info;
  std::vector<WallElement> elements;
  std::vector<std::string>& problems;
  // 1-based position of the first element on each cell, 0 for none.
  std::array<std::size_t, kCells> firstOnCell{};

  void Report(const std::string& where, const std::string& message) {
    problems.push_back("room " + std::to_string(number) + (where.empty() ? "" : ", " + where) +
                       ": " + message);
  }

  void Settings();
  void Elements();
  void Reachability();
};

// Judges the room's own bytes without looking at its elements, so it could run before or after the
// other two checks.
void RoomChecker::Settings() {
  const std::uint16_t sum = SumOfBallKindWeights(info);
  if (RoomWeightSum(info) != sum)
    Report("", "weightSum is " + std::to_string(RoomWeightSum(info)) +
                   " but the weights add up to " + std::to_string(sum));
  if (sum == 0) Report("", "no ball kind has a weight, so no ball can be placed");
  for (std::size_t k = 0; k < kBallKindCount; ++k) {
    // A kind with weight 0 is passed over, so its colours, looks and speed may hold whatever they
    // like.
    if (BallKindWeight(info, k) == 0) continue;
    const std::string kind =
        "ball kind " + std::to_string(k) +
        (kBallKindNames[k].empty() ? "" : " (" + std::string(kBallKindNames[k]) + ")");
    if (BallKindColourSet(info, k) == 0) Report("", kind + " has a weight but no colours");
    if (BallKindLookSet(info, k) == 0) Report("", kind + " has a weight but no looks");
    const std::uint8_t speed = BallKindSpeedRange(info, k);
    if (SpeedFrom(speed) > SpeedTo(speed))
      Report("", kind + " has a speed range from " + std::to_string(SpeedFrom(speed)) + " to " +
                     std::to_string(SpeedTo(speed)) + ", running backwards");
  }
  if (RoomStartBalls(info) == 0) Report("", "startBalls is 0 (the game expects 1..255)");
  if (RoomExtraBalls(info) == 0) Report("", "extraBalls is 0 (the game expects 1..255)");
  const std::uint16_t bar = RoomBarDuration(info);
  if (bar < 10 || bar > 2000)
    Report("", "barDuration is " + std::to_string(bar) + " (the game expects 10..2000)");
}

// Element positions count from 1 here, because 0 in firstOnCell means a free cell. The teleporters
// are judged in a second loop, since one may point to an element further down the list.
void RoomChecker::Elements() {
  const std::size_t count = elements.size();
  for (std::size_t i = 1; i <= count; ++i) {
    const WallElement& e = elements[i - 1];
    if (e.column >= kPlayfieldColumns || e.row >= kPlayfieldRows) {
      Report(Cell(e.column, e.row), "element " + std::to_string(i) + " lies outside the field");
      continue;
    }
    // The earlier element keeps the cell. If elements 2, 5 and 9 share one, the reports name 2 and
    // 5, then 2 and 9.
    std::size_t& first = firstOnCell[CellIndex(e.column, e.row)];
    if (first != 0)
      Report(Cell(e.column, e.row), "elements " + std::to_string(first) + " and " +
                                        std::to_string(i) + " lie on one cell");
    else
      first = i;
  }
  for (int row : {kStartHeadRow, kStartTailRow})
    if (std::size_t i = firstOnCell[CellIndex(kStartColumn, row)]; i != 0)
      Report(Cell(kStartColumn, row),
             "the worm's start is not free (" + std::string(ClassName(elements[i - 1].kind)) + ")");
  for (std::size_t i = 1; i <= count; ++i) {
    const WallElement& e = elements[i - 1];
    if (ElementClassOf(e.kind) != ElementClass::Teleporter) continue;
    // Signed arithmetic, because offsets can be negative: element 3 with offset -5 gives -2, which
    // must compare as below 1 and not wrap around.
    const auto target = static_cast<std::int64_t>(i) + TeleporterOffset(e.kind);
    if (target < 1 || target > static_cast<std::int64_t>(count)) {
      Report(Cell(e.column, e.row), "the teleporter leads to element " + std::to_string(target) +
                                        ", outside the list of " + std::to_string(count));
      continue;
    }
    const WallElement& t = elements[static_cast<std::size_t>(target) - 1];
    if (t.column >= kPlayfieldColumns || t.row >= kPlayfieldRows) continue;  // reported above
    // Cannot be 0: the target lies inside the field, so the first loop has entered it or an
    // earlier element on the same cell. That earlier element is the one that counts.
    const std::size_t there = firstOnCell[CellIndex(t.column, t.row)];
    if (ElementClassOf(elements[there - 1].kind) == ElementClass::Wall)
      Report(Cell(e.column, e.row), "the teleporter leads onto a wall at " + Cell(t.column, t.row));
  }
}

// A breadth-first search over (cell, heading) from the worm's start: each step goes
// straight on or turns left or right, never back (the worm cannot turn on the spot).
void RoomChecker::Reachability() {
  const std::uint8_t borders = RoomOpenBorders(info);
  // The element the worm meets on a cell: false when it dies there.
  auto survives = [&](std::size_t i, int heading) {
    if (i == 0) return true;
    const std::uint8_t kind = elements[i - 1].kind;
    if (ElementClassOf(kind) == ElementClass::Wall) return false;
    // A one-way field lets the worm through only when it enters in the field's own direction; the
    // classes left over let it pass.
    return ElementClassOf(kind) != ElementClass::OneWay || OneWayDirection(kind) == heading;
  };
  // seen is kept per heading, because the turns open to the worm depend on how it entered a cell;
  // reached is kept per cell for the final count.
  std::array<bool, kCells * 4> seen{};
  std::array<bool, kCells> reached{};
  std::vector<std::uint16_t> queue;  // states: cell index * 4 + heading
  // 70 * 40 cells with 4 headings make 11200 states, which fit 16 bits. Each state is queued at
  // most once, so the search ends.
  queue.reserve(kCells * 4);
  auto visit = [&](int column, int row, int heading) {
    const std::size_t cell = CellIndex(column, row);
    reached[cell] = true;
    const std::size_t state = cell * 4 + static_cast<std::size_t>(heading);
    if (!seen[state]) {
      seen[state] = true;
      queue.push_back(static_cast<std::uint16_t>(state));
    }
  };
  bool gate = false;
  visit(kStartColumn, kStartHeadRow, kUp);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int heading = queue[next] % 4;
    const int cell = queue[next] / 4;
    const int column = cell % kPlayfieldColumns, row = cell / kPlayfieldColumns;
    // 0 goes straight on, 1 turns right and 3 turns left; 2 would be the way back. Heading up (3),
    // these give 3, 0 and 2.
    for (int turn : {0, 1, 3}) {
      const int d = (heading + turn) % 4;
      int c = column + (d == 0 ? 1 : d == 2 ? -1 : 0);
      int r = row + (d == 1 ? 1 : d == 3 ? -1 : 0);
      // Stands before the border tests, so stepping up from row 0 in column 34 counts as the gate
      // even when the top edge is closed.
      if (c == kGateColumn && r == -1) gate = true;
      // A closed edge drops the step, an open one wraps it: going left from column 0 leads to
      // column 69 of the same row. After these tests c and r are valid indices.
      if (c < 0 && !(borders & kOpenLeft)) continue;
      if (c < 0) c = kPlayfieldColumns - 1;
      if (r < 0 && !(borders & kOpenTop)) continue;
      if (r < 0) r = kPlayfieldRows - 1;
      if (c >= kPlayfieldColumns && !(borders & kOpenRight)) continue;
      if (c >= kPlayfieldColumns) c = 0;
      if (r >= kPlayfieldRows && !(borders & kOpenBottom)) continue;
      if (r >= kPlayfieldRows) r = 0;
      const std::size_t i = firstOnCell[CellIndex(c, r)];
      if (!survives(i, d)) continue;
      // The worm enters the teleporter and goes on from the target cell with its heading
      // unchanged. The search state is entered for the target alone; a target outside the list or
      // the field ends this step.
      if (i != 0 && ElementClassOf(elements[i - 1].kind) == ElementClass::Teleporter) {
        reached[CellIndex(c, r)] = true;
        const auto target = static_cast<std::int64_t>(i) + TeleporterOffset(elements[i - 1].kind);
        if (target < 1 || target > static_cast<std::int64_t>(elements.size())) continue;
        const WallElement& t = elements[static_cast<std::size_t>(target) - 1];
        if (t.column >= kPlayfieldColumns || t.row >= kPlayfieldRows) continue;
        // Whatever lies first on the target cell decides; a teleporter there does not jump.
        if (!survives(firstOnCell[CellIndex(t.column, t.row)], d)) continue;
        c = t.column;
        r = t.row;
      }
      visit(c, r, d);
    }
  }
  if (!gate) Report(Cell(kGateColumn, -1), "the worm cannot reach the gate from its start");
  // The counter is tested and raised in one expression, so the position is stored for the first
  // unreached cell alone and the later ones are just counted. Cells with an element on them are
  // left out.
  std::size_t unreached = 0;
  int firstColumn = 0, firstRow = 0;
  for (int r = 0; r < kPlayfieldRows; ++r)
    for (int c = 0; c < kPlayfieldColumns; ++c)
      if (firstOnCell[CellIndex(c, r)] == 0 && !reached[CellIndex(c, r)] && unreached++ == 0) {
        firstColumn = c;
        firstRow = r;
      }
  if (unreached != 0)
    Report(Cell(firstColumn, firstRow),
           std::to_string(unreached) + " free cell" + (unreached == 1 ? "" : "s") +
               " the worm cannot reach from its start, the first here (a ball may land there)");
}

}  // namespace

std::vector<std::string> CheckScenery(std::span<const std::uint8_t> file) {
  std::vector<std::string> problems;
  if (file.size() > kMaxScenerySize)
    problems.push_back("the file has " + std::to_string(file.size()) +
                       " bytes; the game loads only files below 65536");
  // Without the magic the other fields mean nothing, so the check ends here. An oversized file, in
  // contrast, is reported and examined further.
  if (file.size() < 2 || file[0] != kSceneryMagic[0] || file[1] != kSceneryMagic[1]) {
    problems.push_back("not a scenery file (it does not start with \"QX\")");
    return problems;
  }
  if (file.size() <= kNameLengthOffset) {
    problems.push_back("the file ends inside its header");
    return problems;
  }
  // The offsets behind the long name shift with its length n. FirstRoomOffset(n, 0) is where rooms
  // would start if the room table had no entries, hence the least size of a complete header.
  const std::size_t n = ReadByte(file, kNameLengthOffset);
  if (file.size() < FirstRoomOffset(n, 0)) {
    problems.push_back("the file ends inside its header (" + std::to_string(file.size()) +
                       " bytes, the header takes " + std::to_string(FirstRoomOffset(n, 0)) + ")");
    return problems;
  }
  const std::size_t roomCount = ReadWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable);
  if (roomCount == 0) {
    problems.push_back("the scenery has no room");
    return problems;
  }
  // The table grows with the number of rooms, so the second size test has to wait until that
  // number has been read.
  if (file.size() < FirstRoomOffset(n, roomCount)) {
    problems.push_back("the file ends inside its room table (" + std::to_string(roomCount) +
                       " rooms)");
    return problems;
  }
  const std::size_t startRooms = ReadWord(file, RoomTableOffset(n) + kStartRoomCountOffsetInTable);
  if (startRooms > roomCount)
    problems.push_back("startRoomCount is " + std::to_string(startRooms) + " but there are only " +
                       std::to_string(roomCount) + " rooms");
  // The table first: where the rooms begin is known only when its counts fit the file.
  // Otherwise every room after the wrong count would be read from the wrong place and
  // bury the cause under its complaints, so no room is read.
  std::size_t end = FirstRoomOffset(n, roomCount);
  for (std::size_t k = 1; k <= roomCount; ++k) {
    const std::size_t count = ReadWord(file, ElementCountOffset(n, k));
    // end starts within the file and grows only after this test, so the subtraction cannot wrap
    // below zero.
    if (file.size() - end < RoomSize(count)) {
      problems.push_back("room " + std::to_string(k) + ": the file ends inside the room (" +
                         std::to_string(count) + " elements counted, " +
                         std::to_string(file.size() - end) +
                         " bytes left); the counts do not fit the file, so no room is checked");
      return problems;
    }
    end += RoomSize(count);
  }
  if (end < file.size()) {
    problems.push_back(std::to_string(file.size() - end) +
                       " bytes follow the last room; the counts do not fit the file, so no "
                       "room is checked");
    return problems;
  }
  // The second walk repeats the steps of the first, which has shown that the rooms fill the file
  // exactly; the views below therefore stay inside it.
  std::size_t offset = FirstRoomOffset(n, roomCount);
  for (std::size_t k = 1; k <= roomCount; ++k) {
    const std::size_t count = ReadWord(file, ElementCountOffset(n, k));
    RoomChecker room{k, file.subspan(offset, kRoomInfoSize), {}, problems};
    for (std::size_t i = 1; i <= count; ++i)
      room.elements.push_back(ReadWallElement(file.subspan(offset + kRoomInfoSize), i));
    room.Settings();
    room.Elements();
    room.Reachability();
    offset += RoomSize(count);
  }
  return problems;
}

}  // namespace assets
