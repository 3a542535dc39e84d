#include "scenery/format.h"

// The layout adds up as the file has it.
static_assert(kHighScoreBlockSize == 308);
static_assert(kHighScoreAreaSize == 312);
static_assert(LastClearDateOffset(0) + kLastClearDateSize == HighScoreBlockOffset(0));
static_assert(HighScoreBlockOffset(0) + kHighScoreBlockSize == RoomTableOffset(0));
static_assert(RoomTableOffset(0) + RoomTableSize(0) == FirstRoomOffset(0, 0));
static_assert(ElementCountOffset(35, 1) == RoomTableOffset(35) + kElementCountsOffsetInTable);
static_assert(BallKindSpecOffset(kBallKindCount) == kRoomReservedAOffset);
static_assert(kRoomReservedAOffset + kRoomReservedASize == kWeightSumOffset);
static_assert(kRoomReservedBOffset + kRoomReservedBSize == kRoomInfoSize);

// The default room's weight sum is the real one.
static_assert(RoomWeightSum(defaultRoomInfo) == SumOfBallKindWeights(defaultRoomInfo));
static_assert(RoomBarDuration(defaultRoomInfo) == 150);

// Teleporter parameters round-trip.
static_assert(TeleporterOffset(MakeTeleporterKind(-7)) == -7);
static_assert(TeleporterOffset(MakeTeleporterKind(5)) == 5);
static_assert(TeleporterOffset(0x82) == 0);  // "minus zero" also targets itself
static_assert(ElementPicture(MakeElementKind(ElementClass::Wall, 15)) == 24);
static_assert(ElementPicture(0x06) == 0);

// The scramble undoes itself and depends on the entry index from the first byte on.
static_assert([] {
  for (int index = 0; index < static_cast<int>(kHighScoreEntryCount); ++index) {
    std::array<std::uint8_t, kEntryNameLength> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
    auto original = bytes;
    ScrambleScoreBytes(index, bytes);
    ScrambleScoreBytes(index, bytes);
    if (bytes != original) return false;
  }
  for (int a = 0; a < static_cast<int>(kHighScoreEntryCount); ++a)
    for (int b = a + 1; b < static_cast<int>(kHighScoreEntryCount); ++b) {
      std::array<std::uint8_t, 1> x{}, y{};
      ScrambleScoreBytes(a, x);
      ScrambleScoreBytes(b, y);
      if (x == y) return false;
    }
  return true;
}());
