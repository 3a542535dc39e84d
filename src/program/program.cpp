/*
 * Reads switches and the scenery name from the command line, measures tick intervals, supplies
 * random numbers and ends the program. HasSwitch and TakeSceneryName pass the host's arguments to
 * functions that work on any list. Both endings go through EndWith, which may set SavedVideoMode,
 * so the start mode has to be stored there beforehand. Random draws advance one shared state,
 * which starts from a fixed value until SeedRandom is called.
 */
#include "program/program.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"

std::string SceneryName = "STANDARD.KSZ";
std::uint8_t SavedVideoMode = host::kTextMode;
int MouseThresholdX = 0;
int MouseThresholdY = 0;
std::int32_t PlayfieldHeight = 0;

namespace {

constexpr std::size_t kParameterLength = 20;

std::string CutAndUpperCase(std::string_view parameter) {
  std::string text(parameter.substr(0, kParameterLength));
  UpperCaseText(text);
  return text;
}

bool IsSwitch(std::string_view parameter) {
  return !parameter.empty() && (parameter[0] == '/' || parameter[0] == '-');
}

// A parameter that starts with "/" like a switch but is longer than one and names a file
// that exists (not a folder): a scenery given by its absolute path, taken as it is written.
bool IsSceneryPath(std::string_view parameter) {
  // The length test keeps a plain switch such as "/V" from being looked up as a file.
  if (parameter.size() <= 2 || parameter[0] != '/') return false;
  const std::size_t slash = parameter.find_last_of('/');
  const std::string_view name = parameter.substr(slash + 1);
  // A trailing slash leaves no name, and wildcards could match some other file.
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  std::vector<host::FoundFile> found;
  constexpr std::uint8_t kAnyFile =
      host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem | host::kAttrArchive;
  // For "/A.KSZ" the slash is at 0, and the max keeps "/" as the folder instead of an empty
  // string.
  return host::FindFiles(parameter.substr(0, std::max<std::size_t>(slash, 1)), name, kAnyFile,
                         found) == host::kOk &&
         !found.empty();
}

// A permuted congruential generator: small, fast and good enough for a game.
std::uint64_t randomState = 0x853C49E6748FEA9Bull;

std::uint32_t NextRandom() {
  std::uint64_t old = randomState;
  randomState = old * 6364136223846793005ull + 1442695040888963407ull;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The top five bits of the old state choose the rotation. The mask turns a left shift of 32,
  // undefined for 32 bits, into 0 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

// Only a to z change; accented letters of code page 437 keep their bytes.
void UpperCaseText(std::string& text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

bool HasSwitchIn(std::span<const std::string> parameters, char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const std::string& parameter : parameters) {
    std::string text = CutAndUpperCase(parameter);
    // The path test comes last, since it searches the disk, and takes the uncut parameter because
    // a cut path would name another file.
    if (IsSwitch(text) && text.size() >= 2 && text[1] == letter && !IsSceneryPath(parameter))
      return true;
  }
  return false;
}

std::string SceneryNameFrom(std::span<const std::string> parameters, std::string_view current) {
  std::string name(current);
  bool anyParameter = false;
  for (const std::string& parameter : parameters) anyParameter |= !parameter.empty();
  // Without parameters the name returns untouched, while with switches alone it still gets the
  // extension below: "A" becomes "A.KSZ".
  if (!anyParameter) return name;
  // The walk stops at the first name; when every parameter is a switch it ends on the
  // last one, and the name stays as it was.
  for (const std::string& parameter : parameters) {
    if (parameter.empty()) continue;
    if (IsSceneryPath(parameter)) return parameter;
    std::string text = CutAndUpperCase(parameter);
    if (!IsSwitch(text)) {
      name = std::move(text);
      break;
    }
  }
  constexpr std::string_view kExtension = ".KSZ";
  // The extension comes after the cut, so a name can reach 24 characters; "a.dat" becomes
  // "A.DAT.KSZ".
  if (!name.ends_with(kExtension)) name += kExtension;
  return name;
}

bool HasSwitch(char letter) {
  return HasSwitchIn(host::ProgramArgs(), letter);
}

void TakeSceneryName() {
  SceneryName = SceneryNameFrom(host::ProgramArgs(), SceneryName);
}

// Allows for one midnight at most: from 10 ticks before the day's end to tick 5 gives 15. The min
// keeps an earlier value beyond a full day from wrapping the subtraction.
std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) {
  if (later >= earlier) return later - earlier;
  return later + (host::kTicksPerDay - std::min(earlier, host::kTicksPerDay));
}

std::uint32_t TicksSince(std::uint32_t then) {
  return TicksBetween(then, host::BiosTicks());
}

// Starting from 0 makes the sequence depend on the seed alone, whatever was drawn before.
void SeedRandom(std::uint32_t seed) {
  randomState = 0;
  NextRandom();
  randomState += seed;
  NextRandom();
}

// Scales the 32-bit draw by n and keeps the upper half, so the result stays below n: 0x80000000
// with n = 6 gives 3. An n of 0 or less does not advance the generator.
int Random(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(
      (static_cast<std::uint64_t>(NextRandom()) * static_cast<std::uint64_t>(n)) >> 32);
}

namespace {

constexpr int kFatalExitCode = 1;

[[noreturn]] void EndWith(std::string_view line, bool restoreMode, int code) {
  // The mode goes back first, so that the line is printed in the restored mode.
  if (restoreMode) host::SetVideoMode(SavedVideoMode);
  host::ConsoleWriteLine(line);
  host::Exit(code);
}

}  // namespace

void FatalStop(std::string_view line, bool restoreMode) {
  EndWith(line, restoreMode, kFatalExitCode);
}

void Farewell() {
  EndWith(texts::T("console.farewell"), true, 0);
}

// Repeats the initial values given at the definitions above; a changed default has to be changed
// in both places.
void ResetProgramState() {
  SceneryName = "STANDARD.KSZ";
  SavedVideoMode = host::kTextMode;
  MouseThresholdX = 0;
  MouseThresholdY = 0;
  PlayfieldHeight = 0;
  randomState = 0x853C49E6748FEA9Bull;
}
