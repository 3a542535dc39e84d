// The scenery file (*.KSZ): its layout, its records and the scramble of the high scores.
//
// This is the one place that knows where things are in a scenery file. Every reader and
// writer (the game's loader, the high-score records, the editor's store, the asset
// compiler) takes its offsets, sizes and constants from here and reads and writes the
// numbers byte by byte, little-endian; no struct is ever laid over the bytes.
//
// Whole file (n = length of the long name, r = number of rooms):
//
//   0          2   magic "QX"
//   2          2   formatVersion (word; the editor writes 5180, readers do not test it)
//   4          1   n, the length of the long name
//   5          n   long name (code page 437, no terminator)
//   5+n        4   lastClearDate (PackedDateTime, stored plain)
//   9+n      308   high-score block: 11 entries of 28 bytes, each field scrambled
//   317+n      2   startRoomCount (0 = every room may be the start room)
//   319+n      2   roomCount r
//   321+n     2r   elementCount of rooms 1..r
//   321+n+2r   …   rooms 1..r: RoomInfo (100 bytes), then elementCount x WallElement (3)
//
// The words from 317+n up to the first room are the room table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Date and time in the DOS packed layout: time in the low half (bits 0-4 seconds div 2,
// 5-10 minutes, 11-15 hours), date in the high half (bits 0-4 day, 5-8 month, 9-15 years
// since 1980). 0 stands for "no date".
using PackedDateTime = std::uint32_t;

// ---------------------------------------------------------------------------------------
// Little-endian numbers, byte by byte. A read that does not fit in the bytes gives 0 and
// a write that does not fit changes nothing, so a short buffer is never overrun.

constexpr std::uint8_t ReadByte(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return offset < bytes.size() ? bytes[offset] : std::uint8_t{0};
}

constexpr std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr std::uint32_t ReadUint32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

constexpr std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadUint32(bytes, offset));
}

constexpr void WriteByte(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  if (offset < bytes.size()) bytes[offset] = value;
}

constexpr void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return;
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void WriteUint32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return;
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

constexpr void WriteInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  WriteUint32(bytes, offset, static_cast<std::uint32_t>(value));
}

// ---------------------------------------------------------------------------------------
// File header and room table

inline constexpr std::array<std::uint8_t, 2> kSceneryMagic = {'Q', 'X'};
inline constexpr std::string_view kSceneryExtension = ".KSZ";
inline constexpr std::uint16_t kEditorFormatVersion = 5180;

inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kFormatVersionOffset = 2;
inline constexpr std::size_t kNameLengthOffset = 4;
inline constexpr std::size_t kLongNameOffset = 5;
inline constexpr std::size_t kMaxLongNameLength = 255;
inline constexpr std::size_t kEditorLongNameLength = 50;  // the editor keeps at most this
inline constexpr std::size_t kTypedLongNameLength = 35;   // and lets the user type this

inline constexpr std::size_t kLastClearDateSize = 4;
inline constexpr std::size_t kHighScoreEntrySize = 28;
inline constexpr std::size_t kHighScoreEntryCount = 11;  // entry 0 the best ever, 1..10 places
inline constexpr std::size_t kHighScoreBlockSize = kHighScoreEntrySize * kHighScoreEntryCount;
// What WriteHighScores puts back into the file: lastClearDate and the high-score block.
inline constexpr std::size_t kHighScoreAreaSize = kLastClearDateSize + kHighScoreBlockSize;

inline constexpr std::size_t kRoomTableHeaderSize = 4;  // startRoomCount, roomCount
inline constexpr std::size_t kStartRoomCountOffsetInTable = 0;
inline constexpr std::size_t kRoomCountOffsetInTable = 2;
inline constexpr std::size_t kElementCountsOffsetInTable = 4;

inline constexpr std::size_t kRoomInfoSize = 100;
inline constexpr std::size_t kWallElementSize = 3;
inline constexpr std::size_t kMaxEditorRooms = 200;
// The game holds a scenery as one block addressed with 16-bit offsets.
inline constexpr std::size_t kMaxScenerySize = 65535;

constexpr std::size_t LastClearDateOffset(std::size_t nameLength) {
  return 5 + nameLength;
}
constexpr std::size_t HighScoreBlockOffset(std::size_t nameLength) {
  return 9 + nameLength;
}
constexpr std::size_t RoomTableOffset(std::size_t nameLength) {
  return 317 + nameLength;
}
constexpr std::size_t RoomTableSize(std::size_t roomCount) {
  return 4 + 2 * roomCount;
}
// Offset of elementCount of room k (1-based).
constexpr std::size_t ElementCountOffset(std::size_t nameLength, std::size_t k) {
  return 321 + nameLength + 2 * (k - 1);
}
constexpr std::size_t FirstRoomOffset(std::size_t nameLength, std::size_t roomCount) {
  return 321 + nameLength + 2 * roomCount;
}
// Bytes of one room: its RoomInfo and its elements.
constexpr std::size_t RoomSize(std::size_t elementCount) {
  return kRoomInfoSize + kWallElementSize * elementCount;
}

// ---------------------------------------------------------------------------------------
// High-score entries (28 bytes): name (20 characters, zero- or blank-padded), points
// (int32), date (PackedDateTime). Each field is scrambled on its own.

inline constexpr std::size_t kEntryNameOffset = 0;
inline constexpr std::size_t kEntryNameLength = 20;
inline constexpr std::size_t kEntryPointsOffset = 20;
inline constexpr std::size_t kEntryDateOffset = 24;

constexpr std::size_t HighScoreEntryOffset(std::size_t index) {
  return kHighScoreEntrySize * index;
}

// The two constants of the scramble. Every program that reads or writes high-score entries
// uses this pair; a file written with another pair shows garbled names, points and dates.
// The multiplier is odd, so different entry indices always give different key bytes.
inline constexpr std::uint8_t kScrambleAddend = 0x3D;
inline constexpr std::uint8_t kScrambleMultiplier = 0x9B;

// Scrambles or unscrambles the bytes of one field of entry index in place; applying it twice
// gives back the bytes. The key stream starts anew for every field: s := index + addend,
// then for the i-th byte (1-based) s := s * multiplier - i and the byte is XORed with the
// low 8 bits of s.
constexpr void ScrambleScoreBytes(int index, std::span<std::uint8_t> bytes) {
  auto s = static_cast<std::uint8_t>(index + kScrambleAddend);
  for (std::size_t i = 1; i <= bytes.size(); ++i) {
    s = static_cast<std::uint8_t>(s * kScrambleMultiplier - i);
    bytes[i - 1] = static_cast<std::uint8_t>(bytes[i - 1] ^ s);
  }
}

// The fields of one entry in a 308-byte high-score block, read and stored through the
// scramble. An index outside 0..10, a block shorter than 308 bytes or a field that leaves
// its entry reads as zeros and stores nothing.
constexpr bool ScoreFieldInBlock(std::size_t blockSize, int index, std::size_t fieldOffset,
                                 std::size_t fieldSize) {
  return index >= 0 && index < static_cast<int>(kHighScoreEntryCount) &&
         blockSize >= kHighScoreBlockSize && fieldOffset <= kHighScoreEntrySize &&
         fieldSize <= kHighScoreEntrySize - fieldOffset;
}

// Copies the stored bytes of a field into plain (as many as plain holds) and unscrambles them.
constexpr void ReadScoreField(std::span<const std::uint8_t> entries, int index,
                              std::size_t fieldOffset, std::span<std::uint8_t> plain) {
  for (std::uint8_t& b : plain) b = 0;
  if (!ScoreFieldInBlock(entries.size(), index, fieldOffset, plain.size())) return;
  const std::size_t at = HighScoreEntryOffset(static_cast<std::size_t>(index)) + fieldOffset;
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = entries[at + i];
  ScrambleScoreBytes(index, plain);
}

// Stores the plain bytes of a field scrambled.
constexpr void StoreScoreField(std::span<std::uint8_t> entries, int index, std::size_t fieldOffset,
                               std::span<const std::uint8_t> plain) {
  if (!ScoreFieldInBlock(entries.size(), index, fieldOffset, plain.size())) return;
  const auto field = entries.subspan(
      HighScoreEntryOffset(static_cast<std::size_t>(index)) + fieldOffset, plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) field[i] = plain[i];
  ScrambleScoreBytes(index, field);
}

// The name: 20 characters, plain.
constexpr std::array<std::uint8_t, kEntryNameLength> ReadScoreName(
    std::span<const std::uint8_t> entries, int index) {
  std::array<std::uint8_t, kEntryNameLength> name{};
  ReadScoreField(entries, index, kEntryNameOffset, name);
  return name;
}

// Stores the first 20 characters of name, the rest of the 20 filled with fill (0 after a
// name typed by a player, a blank in a reset list).
constexpr void StoreScoreName(std::span<std::uint8_t> entries, int index, std::string_view name,
                              std::uint8_t fill) {
  std::array<std::uint8_t, kEntryNameLength> bytes{};
  bytes.fill(fill);
  const std::string_view kept = name.substr(0, kEntryNameLength);
  for (std::size_t i = 0; i < kept.size(); ++i) bytes[i] = static_cast<std::uint8_t>(kept[i]);
  StoreScoreField(entries, index, kEntryNameOffset, bytes);
}

// Points (kEntryPointsOffset, read as int32) and date (kEntryDateOffset): 4 bytes each.
constexpr std::uint32_t ReadScoreNumber(std::span<const std::uint8_t> entries, int index,
                                        std::size_t fieldOffset) {
  std::array<std::uint8_t, 4> bytes{};
  ReadScoreField(entries, index, fieldOffset, bytes);
  return ReadUint32(bytes, 0);
}

constexpr void StoreScoreNumber(std::span<std::uint8_t> entries, int index, std::size_t fieldOffset,
                                std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  WriteUint32(bytes, 0, value);
  StoreScoreField(entries, index, fieldOffset, bytes);
}

// ---------------------------------------------------------------------------------------
// RoomInfo (100 bytes)

inline constexpr std::size_t kBallKindCount = 16;
inline constexpr std::size_t kBallKindSpecSize = 4;
inline constexpr std::size_t kBallKindsOffset = 0;       // kind k at 4k
inline constexpr std::size_t kRoomReservedAOffset = 64;  // 16 bytes, carried through
inline constexpr std::size_t kRoomReservedASize = 16;
inline constexpr std::size_t kWeightSumOffset = 80;      // word
inline constexpr std::size_t kPatternSetOffset = 82;     // word, bit i: pattern i+1
inline constexpr std::size_t kWallLookSetOffset = 84;    // word, bit i: wall look i
inline constexpr std::size_t kOpenBordersOffset = 86;    // byte
inline constexpr std::size_t kWallModeOffset = 87;       // byte
inline constexpr std::size_t kStartBallsOffset = 88;     // byte, 1..255
inline constexpr std::size_t kExtraBallsOffset = 89;     // byte, 1..255
inline constexpr std::size_t kBarDurationOffset = 90;    // word, frames, 10..2000
inline constexpr std::size_t kRoomReservedBOffset = 92;  // 8 bytes, carried through
inline constexpr std::size_t kRoomReservedBSize = 8;

// BallKindSpec (4 bytes), offsets inside one such record.
inline constexpr std::size_t kWeightOffsetInSpec = 0;      // 0..255
inline constexpr std::size_t kColourSetOffsetInSpec = 1;   // bit c: colour c (0..7)
inline constexpr std::size_t kLookSetOffsetInSpec = 2;     // bit l: ball picture l+1
inline constexpr std::size_t kSpeedRangeOffsetInSpec = 3;  // low nibble from, high nibble to

constexpr std::size_t BallKindSpecOffset(std::size_t kind) {
  return kBallKindsOffset + kBallKindSpecSize * kind;
}

// openBorders bits.
inline constexpr std::uint8_t kOpenTop = 0x01;
inline constexpr std::uint8_t kOpenBottom = 0x02;
inline constexpr std::uint8_t kOpenLeft = 0x04;
inline constexpr std::uint8_t kOpenRight = 0x08;
// wallMode bit 0: one wall look drawn at random for the whole room ("Zufall"); clear: every
// wall in its own stored look (" Fest ").
inline constexpr std::uint8_t kWallModeRandom = 0x01;

// Reads of one RoomInfo (info holds its 100 bytes; kind is 0..15).
constexpr std::uint8_t BallKindWeight(std::span<const std::uint8_t> info, std::size_t kind) {
  return kind < kBallKindCount ? ReadByte(info, BallKindSpecOffset(kind) + kWeightOffsetInSpec)
                               : std::uint8_t{0};
}
constexpr std::uint8_t BallKindColourSet(std::span<const std::uint8_t> info, std::size_t kind) {
  return kind < kBallKindCount ? ReadByte(info, BallKindSpecOffset(kind) + kColourSetOffsetInSpec)
                               : std::uint8_t{0};
}
constexpr std::uint8_t BallKindLookSet(std::span<const std::uint8_t> info, std::size_t kind) {
  return kind < kBallKindCount ? ReadByte(info, BallKindSpecOffset(kind) + kLookSetOffsetInSpec)
                               : std::uint8_t{0};
}
constexpr std::uint8_t BallKindSpeedRange(std::span<const std::uint8_t> info, std::size_t kind) {
  return kind < kBallKindCount ? ReadByte(info, BallKindSpecOffset(kind) + kSpeedRangeOffsetInSpec)
                               : std::uint8_t{0};
}
constexpr std::uint8_t SpeedFrom(std::uint8_t speedRange) {
  return speedRange & 0x0F;
}
constexpr std::uint8_t SpeedTo(std::uint8_t speedRange) {
  return speedRange >> 4;
}
constexpr std::uint8_t MakeSpeedRange(std::uint8_t from, std::uint8_t to) {
  return static_cast<std::uint8_t>((from & 0x0F) | (to & 0x0F) << 4);
}

constexpr std::uint16_t RoomWeightSum(std::span<const std::uint8_t> info) {
  return ReadWord(info, kWeightSumOffset);
}
constexpr std::uint16_t RoomPatternSet(std::span<const std::uint8_t> info) {
  return ReadWord(info, kPatternSetOffset);
}
constexpr std::uint16_t RoomWallLookSet(std::span<const std::uint8_t> info) {
  return ReadWord(info, kWallLookSetOffset);
}
constexpr std::uint8_t RoomOpenBorders(std::span<const std::uint8_t> info) {
  return ReadByte(info, kOpenBordersOffset);
}
constexpr std::uint8_t RoomWallMode(std::span<const std::uint8_t> info) {
  return ReadByte(info, kWallModeOffset);
}
constexpr std::uint8_t RoomStartBalls(std::span<const std::uint8_t> info) {
  return ReadByte(info, kStartBallsOffset);
}
constexpr std::uint8_t RoomExtraBalls(std::span<const std::uint8_t> info) {
  return ReadByte(info, kExtraBallsOffset);
}
constexpr std::uint16_t RoomBarDuration(std::span<const std::uint8_t> info) {
  return ReadWord(info, kBarDurationOffset);
}
// The real sum of the 16 weights (what weightSum should hold).
constexpr std::uint16_t SumOfBallKindWeights(std::span<const std::uint8_t> info) {
  std::uint16_t sum = 0;
  for (std::size_t k = 0; k < kBallKindCount; ++k)
    sum = static_cast<std::uint16_t>(sum + BallKindWeight(info, k));
  return sum;
}

// ---------------------------------------------------------------------------------------
// Ball kinds

enum class BallKind : std::uint8_t {
  Normal = 0,
  PingPong = 1,
  Teleporter = 2,
  Pulsing = 3,
  Blinker = 4
};

// The names the editor shows, at most 11 characters; kinds 5..15 have none and behave like
// "Normal".
inline constexpr std::size_t kBallKindNameLength = 11;
inline constexpr std::array<std::string_view, kBallKindCount> kBallKindNames = {
    "Normal",  "PingPong", "Teleporter", "Pulsierende",
    "Blinker", "",         "",           "",
    "",        "",         "",           "",
    "",        "",         "",           ""};

// ---------------------------------------------------------------------------------------
// WallElement (3 bytes): column 0..69, row 0..39, kind (low nibble class, high nibble
// parameter).

inline constexpr std::size_t kElementColumnOffset = 0;
inline constexpr std::size_t kElementRowOffset = 1;
inline constexpr std::size_t kElementKindOffset = 2;
inline constexpr int kPlayfieldColumns = 70;
inline constexpr int kPlayfieldRows = 40;

enum class ElementClass : std::uint8_t {
  Wall = 0,         // deadly; parameter = wall look 0..15
  OneWay = 1,       // passable only in its direction; parameter bits 0-1 = Direction
  Teleporter = 2,   // moves the head to another element; parameter = signed magnitude
  InertFieldA = 3,  // passable, no effect
  Shortener = 4,    // cuts the worm back to its minimum length
  InertFieldB = 5,  // passable, no effect
};                  // 6..15: not drawn, passable, no effect

struct WallElement {
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t kind;
};

// Element position (1-based) of a list of elements, as stored.
constexpr WallElement ReadWallElement(std::span<const std::uint8_t> elements,
                                      std::size_t position) {
  std::size_t at = (position - 1) * kWallElementSize;
  if (position == 0 || at >= elements.size()) return {0, 0, 0};
  return {ReadByte(elements, at + kElementColumnOffset), ReadByte(elements, at + kElementRowOffset),
          ReadByte(elements, at + kElementKindOffset)};
}

constexpr void WriteWallElement(std::span<std::uint8_t> elements, std::size_t position,
                                WallElement element) {
  if (position == 0) return;
  std::size_t at = (position - 1) * kWallElementSize;
  if (at > elements.size() || elements.size() - at < kWallElementSize) return;
  elements[at + kElementColumnOffset] = element.column;
  elements[at + kElementRowOffset] = element.row;
  elements[at + kElementKindOffset] = element.kind;
}

constexpr ElementClass ElementClassOf(std::uint8_t kind) {
  return static_cast<ElementClass>(kind & 0x0F);
}
constexpr std::uint8_t ElementParameter(std::uint8_t kind) {
  return kind >> 4;
}
constexpr std::uint8_t MakeElementKind(ElementClass elementClass, std::uint8_t parameter) {
  return static_cast<std::uint8_t>((static_cast<std::uint8_t>(elementClass) & 0x0F) |
                                   (parameter & 0x0F) << 4);
}

// Wall: its look 0..15. OneWay: its Direction (0 right, 1 down, 2 left, 3 up; bits 6-7 of
// the kind are not used).
constexpr std::uint8_t WallLook(std::uint8_t kind) {
  return kind >> 4;
}
constexpr int OneWayDirection(std::uint8_t kind) {
  return (kind >> 4) & 3;
}

// Teleporter: bit 7 the sign (set = negative), bits 4-6 the magnitude 0..7. The target is
// the element at this element's position plus the offset (0 targets itself).
constexpr int TeleporterOffset(std::uint8_t kind) {
  int magnitude = (kind >> 4) & 7;
  return (kind & 0x80) != 0 ? -magnitude : magnitude;
}
// The kind byte of a teleporter with offset -7..7 (clamped); offset 0 is stored unsigned.
constexpr std::uint8_t MakeTeleporterKind(int offset) {
  if (offset > 7) offset = 7;
  if (offset < -7) offset = -7;
  int sign = offset < 0 ? 0x80 : 0;
  int magnitude = offset < 0 ? -offset : offset;
  return static_cast<std::uint8_t>(sign | magnitude << 4 |
                                   static_cast<int>(ElementClass::Teleporter));
}

// Picture number in the wall-and-field group (DrawWallPicture) for an element kind, 0 for
// the classes that are not drawn.
inline constexpr int kTeleporterPicture = 1;
inline constexpr int kInertFieldAPicture = 2;
inline constexpr int kFirstOneWayPicture = 3;  // 3..6: right, down, left, up
inline constexpr int kShortenerPicture = 7;
inline constexpr int kInertFieldBPicture = 8;
inline constexpr int kFirstWallPicture = 9;  // 9..24: wall looks 0..15
constexpr int ElementPicture(std::uint8_t kind) {
  switch (ElementClassOf(kind)) {
    case ElementClass::Wall:
      return kFirstWallPicture + WallLook(kind);
    case ElementClass::OneWay:
      return kFirstOneWayPicture + OneWayDirection(kind);
    case ElementClass::Teleporter:
      return kTeleporterPicture;
    case ElementClass::InertFieldA:
      return kInertFieldAPicture;
    case ElementClass::Shortener:
      return kShortenerPicture;
    case ElementClass::InertFieldB:
      return kInertFieldBPicture;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// The RoomInfo a new room receives and "Standardeinstellungen" restores.

inline constexpr std::array<std::uint8_t, kRoomInfoSize> defaultRoomInfo = [] {
  std::array<std::uint8_t, kRoomInfoSize> info{};
  constexpr std::array<std::uint8_t, 20> kinds = {
      0x01, 0xBC, 0x01, 0x00,   // Normal: weight 1, colours 2,3,4,5,7, look 0, pace 0..0
      0x01, 0xBC, 0x01, 0x61,   // PingPong: pace 1..6
      0x01, 0xBC, 0x01, 0xF5,   // Teleporter: pace 5..15
      0x01, 0xBC, 0x07, 0x40,   // Pulsierende: looks 0,1,2, pace 0..4
      0x01, 0xBE, 0x01, 0x50};  // Blinker: colours 1,2,3,4,5,7, pace 0..5
  for (std::size_t i = 0; i < kinds.size(); ++i) info[i] = kinds[i];
  info[kWeightSumOffset] = 0x05;
  info[kPatternSetOffset] = 0xFF;  // every pattern
  info[kPatternSetOffset + 1] = 0xFF;
  info[kWallLookSetOffset] = 0x1B;  // looks 0, 1, 3, 4
  info[kOpenBordersOffset] = 0x00;
  info[kWallModeOffset] = 0xFF;  // "Zufall"
  info[kStartBallsOffset] = 10;
  info[kExtraBallsOffset] = 3;
  info[kBarDurationOffset] = 150;
  return info;
}();
