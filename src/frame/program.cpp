/*
 * Holds settings that the start-up code fills in and the game reads, with the helpers around them.
 * Command line words are cut and upper-cased before any comparison, so switches and scenery names
 * work in either case. All random draws share one state, so the same seed and the same order of
 * calls give the same numbers. A stop writes its line to the console after the video mode has been
 * put back, if that was asked for.
 */
#include "frame/program.h"

#include "host/cp437.h"
#include "host/host.h"

std::string SceneryName = "STANDARD.KSZ";
std::uint8_t SavedVideoMode = host::kTextMode;
constinit const auto kDistributor = "Vertrieb: Lumadex"_cp;
const std::string_view DistributorLine = kDistributor.view();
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

// A permuted congruential generator: small, fast and good enough for a game.
std::uint64_t randomState = 0x853C49E6748FEA9Bull;

std::uint32_t NextRandom() {
  std::uint64_t old = randomState;
  randomState = old * 6364136223846793005ull + 1442695040888963407ull;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a count of 32 into 0 when rot is 0; shifting a 32-bit value by 32 is undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void UpperCaseText(std::string& text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

// Only the second character is compared, so /HELP counts as 'H'; letter must be a capital.
bool HasSwitch(char letter) {
  for (const std::string& parameter : host::ProgramArgs()) {
    std::string text = CutAndUpperCase(parameter);
    if (IsSwitch(text) && text.size() >= 2 && text[1] == letter) return true;
  }
  return false;
}

void TakeSceneryName() {
  const auto& parameters = host::ProgramArgs();
  if (!parameters.empty()) {
    std::string text;
    for (const std::string& parameter : parameters) {
      text = CutAndUpperCase(parameter);
      if (!IsSwitch(text)) break;
    }
    // With nothing but switches, text ends as the last switch and the default name stays; "extra"
    // becomes EXTRA.KSZ.
    if (!IsSwitch(text)) SceneryName = text;
  }
  constexpr std::string_view kExtension = ".KSZ";
  if (!SceneryName.ends_with(kExtension)) SceneryName += kExtension;
}

void SeedRandom(std::uint32_t seed) {
  randomState = 0;
  NextRandom();
  randomState += seed;
  NextRandom();
}

// Takes the upper half of a 64-bit product, giving 0..n-1: a draw of 0x80000000 with n = 6 gives
// 3.
int Random(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(NextRandom()) * static_cast<std::uint64_t>(n)) >> 32);
}

void FatalStop(std::string_view line, bool restoreMode) {
  if (restoreMode) host::SetVideoMode(SavedVideoMode);
  host::ConsoleWriteLine(line);
  host::Exit(0);
}

void Farewell() { FatalStop("Oh wie öde DOS doch ist !!!"_cp, true); }
