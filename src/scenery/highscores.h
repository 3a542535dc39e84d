// The high-score records of a scenery: lastClearDate (stored plain) and eleven entries
// (entry 0 the best result ever, 1..10 the places, best first), each field stored scrambled.
//
// The operations work on the current block through two references. LoadScenery points them
// into the loaded scenery; the editor points them at its own header buffer while it prepares
// a new scenery. In memory the entries stay scrambled exactly as the file holds them: every
// get unscrambles a copy, every set scrambles a copy and stores it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scenery/format.h"

struct HighScoreEntry {
  std::string name;  // 20 characters, zero- or blank-padded
  std::int32_t points = 0;
  PackedDateTime date = 0;
};

// Points the references at a buffer of one's own (4 bytes of lastClearDate, the 308-byte
// block). The owner calls UseSceneryHighScores before the buffer goes away.
void UseHighScoreBuffer(std::span<std::uint8_t, kLastClearDateSize> clearDate,
                        std::span<std::uint8_t, kHighScoreBlockSize> entries);
// Points the references into the loaded scenery, or at nothing when none is loaded (then
// gets give blanks and zeros and sets change nothing). After every load and release of the
// scenery the records do this themselves before their next use (SceneryGeneration).
void UseSceneryHighScores();

PackedDateTime LastClearDate();
void SetLastClearDate(PackedDateTime date);

// Entry fields, index 0..10 (another index reads as blanks and zeros and is not stored).
std::string GetEntryName(int index);  // always 20 characters
std::int32_t GetEntryPoints(int index);
PackedDateTime GetEntryDate(int index);
HighScoreEntry GetEntry(int index);
// Stores the first 20 characters of name, zero-padded.
void SetEntryName(int index, std::string_view name);
void SetEntryPoints(int index, std::int32_t points);
void SetEntryDate(int index, PackedDateTime date);
void SetEntry(int index, const HighScoreEntry& entry);

// Makes room for a new entry at place 1..10: places place..9 move down one, the old place 10
// falls off, and place holds a copy of place - 1 until the caller overwrites it. Other
// places change nothing.
void OpenPlace(int place);

// The default list: lastClearDate := now, places 1..10 with 10000, 900, 800, ... 100 points,
// initials "TM" or "RK" (at random) and no date. With onlyInMemory entry 0 becomes "TM" with
// 0 points and nothing is written; otherwise entry 0 is kept and the file is written.
void ResetHighScores(bool onlyInMemory);

// Writes lastClearDate and the eleven entries in place into the file the scenery was loaded
// from (312 bytes at 5 + the long name's length); nothing else in the file is touched.
// Only into that scenery (HandleHoldsLoadedScenery): when the file at the name is missing,
// unwritable or holds another scenery, or the references do not point into the loaded
// scenery, no file changes, the loaded list goes back to what its file last held (so that
// no screen shows a list that is not on disk) and the result is false.
bool WriteHighScores();

// The same field access on an explicit 308-byte block, for programs that build scenery files.
HighScoreEntry ReadHighScoreEntry(std::span<const std::uint8_t> entries, int index);
void StoreHighScoreEntry(std::span<std::uint8_t> entries, int index, const HighScoreEntry& entry);

// Date and time from the real-time clock.
PackedDateTime ClockNow();

constexpr std::uint16_t TimeHalf(PackedDateTime value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}
constexpr std::uint16_t DateHalf(PackedDateTime value) {
  return static_cast<std::uint16_t>(value >> 16);
}
constexpr std::uint16_t TimeHours(std::uint16_t time) {
  return static_cast<std::uint16_t>(time >> 11);
}
constexpr std::uint16_t TimeMinutes(std::uint16_t time) {
  return static_cast<std::uint16_t>((time >> 5) & 63);
}
constexpr std::uint16_t DateDay(std::uint16_t date) {
  return static_cast<std::uint16_t>(date & 31);
}
constexpr std::uint16_t DateMonth(std::uint16_t date) {
  return static_cast<std::uint16_t>((date >> 5) & 15);
}
// Years since 1980.
constexpr std::uint16_t DateYear(std::uint16_t date) {
  return static_cast<std::uint16_t>((date >> 9) & 127);
}
inline constexpr int kFirstDateYear = 1980;

// Packs a date and time (year 1980..2107, fields masked to their bits).
constexpr PackedDateTime PackDateTime(int year, int month, int day, int hour, int minute,
                                      int second) {
  int years = year - kFirstDateYear;
  if (years < 0) years = 0;
  if (years > 127) years = 127;
  auto time =
      static_cast<std::uint32_t>((hour & 31) << 11 | (minute & 63) << 5 | ((second / 2) & 31));
  auto date = static_cast<std::uint32_t>(years << 9 | (month & 15) << 5 | (day & 31));
  return date << 16 | time;
}
