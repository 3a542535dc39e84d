/*
 * Checks the bytes of a scenery file and turns each problem found into a SceneryProblem with a
 * printable line. FindSceneryProblems first tests header, room table and sizes, and returns early
 * where later offsets could not be relied on; only a file whose counts fit exactly gets its rooms
 * checked. A RoomChecker is then made for each room, all of them appending to one problem list.
 * Elements fills the cell map that both searches read and Reachability sets the flag Traps starts
 * from, so these calls must keep their order.
 */
#include "scenery/scenery_check.h"

#include <array>
#include <string_view>

#include "scenery/format.h"

namespace {

// The worm starts with its head at (34, 38) and its tail at (34, 39), heading up; the gate
// opens above column 34.
constexpr int kStartColumn = 34;
constexpr int kStartHeadRow = 38;
constexpr int kStartTailRow = 39;
constexpr int kGateColumn = 34;
// Headings count clockwise: 0 right, 1 down, 2 left, 3 up. Adding 1 modulo 4 turns right, adding 3
// turns left.
constexpr int kUp = 3;
constexpr std::size_t kCells = kPlayfieldColumns * kPlayfieldRows;
// Indexed by the numeric value of ElementClass, so the order must follow that enum; a value past
// the end reads "an element".
constexpr std::string_view kClassNames[] = {"a wall",         "a one-way field", "a teleporter",
                                            "an inert field", "a shortener",     "an inert field"};

std::string_view ClassName(std::uint8_t kind) {
  const auto c = static_cast<std::size_t>(ElementClassOf(kind));
  return c < std::size(kClassNames) ? kClassNames[c] : "an element";
}

std::string Cell(int column, int row) {
  return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Numbers the cells row by row; the searches undo it with % and / by kPlayfieldColumns. Valid only
// inside the field: column -1 of row 1 would give the last cell of row 0.
constexpr std::size_t CellIndex(int column, int row) {
  return static_cast<std::size_t>(row * kPlayfieldColumns + column);
}

// The checks of one room. info is a view into the file's bytes, which must outlive the checker.
// The caller fills elements before the first check; positions count from 1, so element i is
// elements[i - 1].
struct RoomChecker {
  std::size_t number;
  std::span<const std::uint8_t> info;
  std::vector<WallElement> elements;
  std::vector<SceneryProblem>& problems;
  // 1-based position of the first element on each cell, 0 for none.
  std::array<std::size_t, kCells> firstOnCell{};

  // A problem of the room as a whole. Row -2 marks the missing cell, since -1 is taken by the gate
  // above the field.
  void Report(ProblemKind kind, const std::string& message) {
    problems.push_back({kind, number, 0, -2, "room " + std::to_string(number) + ": " + message});
  }
  void Report(ProblemKind kind, int column, int row, const std::string& message) {
    problems.push_back(
        {kind, number, column, row,
         "room " + std::to_string(number) + ", " + Cell(column, row) + ": " + message});
  }

  // The cell one step from (column, row) in direction d, through an open border, and the
  // teleporter jump there; false when the worm dies on the way. The gate is not a cell.
  bool Step(int column, int row, int d, int& c, int& r, bool& gate) const;

  void Settings();
  void Elements();
  void Reachability();
  void Traps();
  bool gateReached = false;
};

void RoomChecker::Settings() {
  const std::uint16_t sum = SumOfBallKindWeights(info);
  if (RoomWeightSum(info) != sum)
    Report(ProblemKind::BallSettings, "weightSum is " + std::to_string(RoomWeightSum(info)) +
                                          " but the weights add up to " + std::to_string(sum));
  if (sum == 0)
    Report(ProblemKind::BallSettings, "no ball kind has a weight, so no ball can be placed");
  for (std::size_t k = 0; k < kBallKindCount; ++k) {
    if (BallKindWeight(info, k) == 0) continue;
    const std::string kind =
        "ball kind " + std::to_string(k) +
        (kBallKindNames[k].empty() ? "" : " (" + std::string(kBallKindNames[k]) + ")");
    if (BallKindColourSet(info, k) == 0)
      Report(ProblemKind::BallSettings, kind + " has a weight but no colours");
    if (BallKindLookSet(info, k) == 0)
      Report(ProblemKind::BallSettings, kind + " has a weight but no looks");
    const std::uint8_t speed = BallKindSpeedRange(info, k);
    if (SpeedFrom(speed) > SpeedTo(speed))
      Report(ProblemKind::BallSettings, kind + " has a speed range from " +
                                            std::to_string(SpeedFrom(speed)) + " to " +
                                            std::to_string(SpeedTo(speed)) + ", running backwards");
  }
  if (RoomStartBalls(info) == 0)
    Report(ProblemKind::BallNumbers, "startBalls is 0 (the game expects 1..255)");
  if (RoomExtraBalls(info) == 0)
    Report(ProblemKind::BallNumbers, "extraBalls is 0 (the game expects 1..255)");
  const std::uint16_t bar = RoomBarDuration(info);
  if (bar < 10 || bar > 2000)
    Report(ProblemKind::BallNumbers,
           "barDuration is " + std::to_string(bar) + " (the game expects 10..2000)");
}

// Works in three passes. The teleporters come last because a target may stand later in the list
// than its teleporter, and its cell must be in the map by then.
void RoomChecker::Elements() {
  const std::size_t count = elements.size();
  for (std::size_t i = 1; i <= count; ++i) {
    const WallElement& e = elements[i - 1];
    // An element outside gets no place in the map, where its index would fall on another cell or
    // past the end; the searches never meet it.
    if (e.column >= kPlayfieldColumns || e.row >= kPlayfieldRows) {
      Report(ProblemKind::ElementOutside, e.column, e.row,
             "element " + std::to_string(i) + " lies outside the field");
      continue;
    }
    // The map keeps the first element of a cell and each later one is reported against it:
    // elements 2, 5 and 9 on one cell give 2 and 5, then 2 and 9.
    std::size_t& first = firstOnCell[CellIndex(e.column, e.row)];
    if (first != 0)
      Report(
          ProblemKind::SharedCell, e.column, e.row,
          "elements " + std::to_string(first) + " and " + std::to_string(i) + " lie on one cell");
    else
      first = i;
  }
  for (int row : {kStartHeadRow, kStartTailRow})
    if (std::size_t i = firstOnCell[CellIndex(kStartColumn, row)]; i != 0)
      Report(ProblemKind::StartNotFree, kStartColumn, row,
             "the worm's start is not free (" + std::string(ClassName(elements[i - 1].kind)) + ")");
  for (std::size_t i = 1; i <= count; ++i) {
    const WallElement& e = elements[i - 1];
    if (ElementClassOf(e.kind) != ElementClass::Teleporter) continue;
    // The offset counts from the teleporter's own position: element 3 with offset 2 leads to
    // element 5, which a list of 4 does not have. The sum is signed, so a target before the list
    // shows as below 1.
    const auto target = static_cast<std::int64_t>(i) + TeleporterOffset(e.kind);
    if (target < 1 || target > static_cast<std::int64_t>(count)) {
      Report(ProblemKind::TeleporterOutside, e.column, e.row,
             "the teleporter leads to element " + std::to_string(target) +
                 ", outside the list of " + std::to_string(count));
      continue;
    }
    const WallElement& t = elements[static_cast<std::size_t>(target) - 1];
    if (t.column >= kPlayfieldColumns || t.row >= kPlayfieldRows) continue;  // reported above
    // The first element on the target cell decides, which need not be the target itself. It is
    // never 0 here: the target lies in the field, so the first pass entered it or an earlier
    // element on that cell.
    const std::size_t there = firstOnCell[CellIndex(t.column, t.row)];
    if (ElementClassOf(elements[there - 1].kind) == ElementClass::Wall)
      Report(ProblemKind::TeleporterOnWall, e.column, e.row,
             "the teleporter leads onto a wall at " + Cell(t.column, t.row));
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
    return ElementClassOf(kind) != ElementClass::OneWay || OneWayDirection(kind) == heading;
  };
  // seen works by cell and heading, because the turns open to the worm depend on how it came to a
  // cell. reached works by cell alone, for the count at the end.
  std::array<bool, kCells * 4> seen{};
  std::array<bool, kCells> reached{};
  // Each state is pushed at most once, so the reserved space suffices. States are stored in 16
  // bits, so kCells * 4 must not exceed 65,536.
  std::vector<std::uint16_t> queue;  // states: cell index * 4 + heading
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
    // Turn 2 is the reversal and is left out. Heading 3 thus goes on with 3, 0 and 2: up, right
    // and left.
    for (int turn : {0, 1, 3}) {
      const int d = (heading + turn) % 4;
      int c = column + (d == 0 ? 1 : d == 2 ? -1 : 0);
      int r = row + (d == 1 ? 1 : d == 3 ? -1 : 0);
      // Noted before the borders are tested, so the gate is found even when the top border is
      // closed. The search goes on afterwards, as it has to cover the whole room for the count of
      // unreached cells.
      if (c == kGateColumn && r == -1) gate = true;
      // Each border is tested before the coordinate wraps, as the overrun no longer shows
      // afterwards. With kOpenLeft a step from column 0 gives -1, then the last column; without it
      // the step is dropped.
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
      // The teleporter's own cell gets no state, since the worm goes on from the target cell with
      // its heading kept. A target outside the list or the field ends this path.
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
  gateReached = gate;
  if (!gate)
    Report(ProblemKind::GateUnreachable, kGateColumn, -1,
           "the worm cannot reach the gate from its start");
  std::size_t unreached = 0;
  int firstColumn = 0, firstRow = 0;
  // unreached++ stands last in the condition, so it counts only missed free cells and is 0 only at
  // the first of them in row order, whose position is then kept.
  for (int r = 0; r < kPlayfieldRows; ++r)
    for (int c = 0; c < kPlayfieldColumns; ++c)
      if (firstOnCell[CellIndex(c, r)] == 0 && !reached[CellIndex(c, r)] && unreached++ == 0) {
        firstColumn = c;
        firstRow = r;
      }
  if (unreached != 0)
    Report(ProblemKind::CellsUnreachable, firstColumn, firstRow,
           std::to_string(unreached) + " free cell" + (unreached == 1 ? "" : "s") +
               " the worm cannot reach from its start, the first here (a ball may land there)");
}

// Applies the border, one-way and teleporter rules of Reachability's loop to a single direction,
// so a change to them belongs in both. c and r are written even when the result is false and may
// then lie outside the field; use them only after true.
bool RoomChecker::Step(int column, int row, int d, int& c, int& r, bool& gate) const {
  const std::uint8_t borders = RoomOpenBorders(info);
  c = column + (d == 0 ? 1 : d == 2 ? -1 : 0);
  r = row + (d == 1 ? 1 : d == 3 ? -1 : 0);
  gate = c == kGateColumn && r == -1;
  if (gate) return false;
  if (c < 0 && !(borders & kOpenLeft)) return false;
  if (c < 0) c = kPlayfieldColumns - 1;
  if (r < 0 && !(borders & kOpenTop)) return false;
  if (r < 0) r = kPlayfieldRows - 1;
  if (c >= kPlayfieldColumns && !(borders & kOpenRight)) return false;
  if (c >= kPlayfieldColumns) c = 0;
  if (r >= kPlayfieldRows && !(borders & kOpenBottom)) return false;
  if (r >= kPlayfieldRows) r = 0;
  auto survives = [&](std::size_t i) {
    if (i == 0) return true;
    const std::uint8_t kind = elements[i - 1].kind;
    if (ElementClassOf(kind) == ElementClass::Wall) return false;
    return ElementClassOf(kind) != ElementClass::OneWay || OneWayDirection(kind) == d;
  };
  const std::size_t i = firstOnCell[CellIndex(c, r)];
  if (!survives(i)) return false;
  if (i != 0 && ElementClassOf(elements[i - 1].kind) == ElementClass::Teleporter) {
    const auto target = static_cast<std::int64_t>(i) + TeleporterOffset(elements[i - 1].kind);
    if (target < 1 || target > static_cast<std::int64_t>(elements.size())) return false;
    const WallElement& t = elements[static_cast<std::size_t>(target) - 1];
    if (t.column >= kPlayfieldColumns || t.row >= kPlayfieldRows) return false;
    if (!survives(firstOnCell[CellIndex(t.column, t.row)])) return false;
    c = t.column;
    r = t.row;
  }
  return true;
}

// One-way traps. The worm is let turn as it likes here (back as well), so that only
// one-way fields and teleporters, which lead one way, can shut a part of the room off: a
// free cell reached from the start from which no way leads back to the gate.
void RoomChecker::Traps() {
  if (!gateReached) return;  // then every cell is shut off, which is reported already
  // The steps are turned round, so that one search starting at the gate finds every cell with a
  // way to it, instead of one search for each cell.
  std::vector<std::vector<std::uint16_t>> into(kCells);  // the cells leading to each cell
  std::vector<std::uint16_t> forward, backward;
  std::array<bool, kCells> reached{}, leaves{};
  for (int row = 0; row < kPlayfieldRows; ++row)
    for (int column = 0; column < kPlayfieldColumns; ++column)
      for (int d = 0; d < 4; ++d) {
        int c = 0, r = 0;
        bool gate = false;
        const auto from = static_cast<std::uint16_t>(CellIndex(column, row));
        // Steps from wall cells are entered too. They do not change the result, since no step ends
        // on a wall and only free cells are counted below.
        if (Step(column, row, d, c, r, gate)) into[CellIndex(c, r)].push_back(from);
        // Only the step up from (34, 0) sets gate, so the backward search begins with that one
        // cell.
        if (gate && !leaves[from]) {
          leaves[from] = true;
          backward.push_back(from);
        }
      }
  // backward grows while it is read, so it is walked by index; push_back can invalidate the
  // iterators of a range-based loop.
  for (std::size_t next = 0; next < backward.size(); ++next)
    for (std::uint16_t from : into[backward[next]])
      if (!leaves[from]) {
        leaves[from] = true;
        backward.push_back(from);
      }
  // The forward search needs no headings: the worm may turn back here, so the way it came does not
  // limit where it can go.
  const auto start = static_cast<std::uint16_t>(CellIndex(kStartColumn, kStartHeadRow));
  reached[start] = true;
  forward.push_back(start);
  for (std::size_t next = 0; next < forward.size(); ++next) {
    const int column = forward[next] % kPlayfieldColumns, row = forward[next] / kPlayfieldColumns;
    for (int d = 0; d < 4; ++d) {
      int c = 0, r = 0;
      bool gate = false;
      // The order matters: CellIndex(c, r) is a valid index only after Step has returned true.
      if (!Step(column, row, d, c, r, gate) || reached[CellIndex(c, r)]) continue;
      reached[CellIndex(c, r)] = true;
      forward.push_back(static_cast<std::uint16_t>(CellIndex(c, r)));
    }
  }
  std::size_t trapped = 0;
  int firstColumn = 0, firstRow = 0;
  for (int r = 0; r < kPlayfieldRows; ++r)
    for (int c = 0; c < kPlayfieldColumns; ++c) {
      const std::size_t cell = CellIndex(c, r);
      if (firstOnCell[cell] == 0 && reached[cell] && !leaves[cell] && trapped++ == 0) {
        firstColumn = c;
        firstRow = r;
      }
    }
  if (trapped != 0)
    Report(ProblemKind::Trap, firstColumn, firstRow,
           std::to_string(trapped) + " free cell" + (trapped == 1 ? "" : "s") +
               " the worm can reach but never leave (a one-way trap), the first here (a ball "
               "may land there)");
}

}  // namespace

std::vector<std::string> CheckScenery(std::span<const std::uint8_t> file) {
  std::vector<std::string> lines;
  for (SceneryProblem& problem : FindSceneryProblems(file))
    lines.push_back(std::move(problem.text));
  return lines;
}

// Reads just the room count and checks no room, so it belongs after FindSceneryProblems has come
// back empty. A count of 1 gives "1 room, clearable"; a file too short to hold the count gives 0.
std::string CleanSceneryLine(std::span<const std::uint8_t> file) {
  std::size_t rooms = 0;
  if (file.size() > kNameLengthOffset) {
    const std::size_t n = ReadByte(file, kNameLengthOffset);
    if (file.size() >= FirstRoomOffset(n, 0))
      rooms = ReadWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable);
  }
  return std::to_string(rooms) + (rooms == 1 ? " room, clearable" : " rooms, every one clearable");
}

// Problems of the file come first, then those of each room in turn. Too large a file, too many
// rooms or a bad startRoomCount is noted without stopping; the other file problems return at once.
std::vector<SceneryProblem> FindSceneryProblems(std::span<const std::uint8_t> file) {
  std::vector<SceneryProblem> problems;
  auto damaged = [&](ProblemKind kind, std::string text) {
    problems.push_back({kind, 0, 0, -2, std::move(text)});
  };
  if (file.size() > kMaxScenerySize)
    damaged(ProblemKind::Damaged, "the file has " + std::to_string(file.size()) +
                                      " bytes; the game loads only files below 65536");
  if (file.size() < 2 || file[0] != kSceneryMagic[0] || file[1] != kSceneryMagic[1]) {
    damaged(ProblemKind::Damaged, "not a scenery file (it does not start with \"QX\")");
    return problems;
  }
  if (file.size() <= kNameLengthOffset) {
    damaged(ProblemKind::Damaged, "the file ends inside its header");
    return problems;
  }
  // The long name varies in length, so its length byte n is needed to find the room table.
  // FirstRoomOffset(n, 0) is the header's end with no rooms in the table.
  const std::size_t n = ReadByte(file, kNameLengthOffset);
  if (file.size() < FirstRoomOffset(n, 0)) {
    damaged(ProblemKind::Damaged, "the file ends inside its header (" +
                                      std::to_string(file.size()) + " bytes, the header takes " +
                                      std::to_string(FirstRoomOffset(n, 0)) + ")");
    return problems;
  }
  const std::size_t roomCount = ReadWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable);
  if (roomCount == 0) {
    damaged(ProblemKind::NoRoom, "the scenery has no room");
    return problems;
  }
  if (file.size() < FirstRoomOffset(n, roomCount)) {
    damaged(ProblemKind::Damaged,
            "the file ends inside its room table (" + std::to_string(roomCount) + " rooms)");
    return problems;
  }
  const std::size_t startRooms = ReadWord(file, RoomTableOffset(n) + kStartRoomCountOffsetInTable);
  if (roomCount > kMaxEditorRooms)
    damaged(ProblemKind::TooManyRooms, "the scenery has " + std::to_string(roomCount) +
                                           " rooms; Kulissar edits only the first " +
                                           std::to_string(kMaxEditorRooms) +
                                           " and does not save it");
  if (startRooms > roomCount)
    damaged(ProblemKind::Damaged, "startRoomCount is " + std::to_string(startRooms) +
                                      " but there are only " + std::to_string(roomCount) +
                                      " rooms");
  // The table first: where the rooms begin is known only when its counts fit the file.
  // Otherwise every room after the wrong count would be read from the wrong place and
  // bury the cause under its complaints, so no room is read.
  std::size_t end = FirstRoomOffset(n, roomCount);
  for (std::size_t k = 1; k <= roomCount; ++k) {
    const std::size_t count = ReadWord(file, ElementCountOffset(n, k));
    // end never passes file.size(): the table test ensures it for the first room and this test for
    // each next one, so the unsigned subtraction cannot wrap. With 300 bytes left and a RoomSize
    // of 400 the check stops here.
    if (file.size() - end < RoomSize(count)) {
      problems.push_back(
          {ProblemKind::Damaged, k, 0, -2,
           "room " + std::to_string(k) + ": the file ends inside the room (" +
               std::to_string(count) + " elements counted, " + std::to_string(file.size() - end) +
               " bytes left); the counts do not fit the file, so no room is checked"});
      return problems;
    }
    end += RoomSize(count);
  }
  if (end < file.size()) {
    damaged(ProblemKind::Damaged,
            std::to_string(file.size() - end) +
                " bytes follow the last room; the counts do not fit the file, so no "
                "room is checked");
    return problems;
  }
  // The second walk cuts out the rooms without further tests, because the first has shown that
  // their sizes fill the file exactly.
  std::size_t offset = FirstRoomOffset(n, roomCount);
  for (std::size_t k = 1; k <= roomCount; ++k) {
    const std::size_t count = ReadWord(file, ElementCountOffset(n, k));
    // A fresh checker starts with an empty cell map and gateReached false, so nothing carries over
    // from the room before.
    RoomChecker room{k, file.subspan(offset, kRoomInfoSize), {}, problems};
    for (std::size_t i = 1; i <= count; ++i)
      room.elements.push_back(ReadWallElement(file.subspan(offset + kRoomInfoSize), i));
    room.Settings();
    room.Elements();
    room.Reachability();
    room.Traps();
    offset += RoomSize(count);
  }
  return problems;
}
