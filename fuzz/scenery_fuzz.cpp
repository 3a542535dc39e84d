// The game's scenery loader: the fuzzer's bytes as a scenery file. A file the loader takes
// is read through every accessor, its high-score lines are drawn as the menu shows them,
// and its first rooms are started and played a few frames by the automatic steering.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "game/game.h"
#include "game/room.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/scenery.h"
#include "screens/high_scores.h"

namespace {

constexpr int kRoomsPlayed = 2;
constexpr int kFramesPerRoom = 12;

// Everything the accessors give must lie inside the held block.
void CheckAccessors() {
  const auto block = SceneryBlock();
  const auto* begin = block.data();
  const auto* end = block.data() + block.size();
  auto inside = [&](std::span<const std::uint8_t> part) {
    if (!part.empty() && (part.data() < begin || part.data() + part.size() > end)) std::abort();
  };
  if (longName().size() > 255) std::abort();
  inside(SceneryHighScoreArea());
  if (startRoomCount() == 0) std::abort();
  for (int r = 0; r <= roomCount() + 1; ++r) {
    LocateRoom(r);
    if (currentRoomInfo().size() != kRoomInfoSize) std::abort();
    inside(currentRoomInfo());
    inside(currentElements());
    for (int i = 0; i <= currentElementCount() + 1; ++i) CurrentElement(i);
  }
}

void Play() {
  SetVideoMode(VideoMode);
  for (int line = 0; line <= 12; ++line) DrawScoreLine(line);
  level = 18;  // no frame delay
  room = 1;
  LocateRoom(1);
  playMode = kAutomaticPlay;
  StartGame();
  autoAxis = true;
  const int rooms = roomCount() < kRoomsPlayed ? roomCount() : kRoomsPlayed;
  for (int r = 1; r <= rooms; ++r) {
    room = r;
    LocateRoom(r);
    StartRoom();
    PauseGame();
    for (int frame = 0; frame < kFramesPerRoom && deathCause == 0 && exitState != kExitPassed;
         ++frame)
      PlayFrame();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  fuzz::StartDrawing();
  PlayfieldHeight = TileHeight * 40;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteInput("FUZZ.KSZ", fuzz::Bytes(data, size));
  SeedRandom(static_cast<std::uint32_t>(size));
  LoadScenery("FUZZ.KSZ");
  if (sceneryLoaded != SceneryBlockUsable(fuzz::Bytes(data, size))) std::abort();
  if (sceneryLoaded) {
    CheckAccessors();
    fuzz::Survives(Play);
  }
  ReleaseScenery();
  return 0;
}
