// Benchmark of the game loop.
//
//   kelvo_game_bench [frames]          automatic play at level 18 (no frame delay),
//                                      headless: frames per second of real time and
//                                      the share of the frame work spent drawing
//   kelvo_game_bench --window [frames] in the window (real time): the measured frame
//                                      period against frameDelay at levels 0, 1 and 2
//   kelvo_game_bench --rooms [seeds] [FILE.KSZ] [first room]
//                                      one automatic game at level 0 for each seed
//                                      1..seeds (default 100), headless, from room 1 (or
//                                      the first room given) to game over or through the
//                                      last room: a table of rooms reached and deaths
//
// Plays STANDARD.KSZ from the data folder with the data files built beside the program.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/room.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/scenery.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kStandard = std::string(KELVO_DATA_DIR) + "/STANDARD.KSZ";

double drawSeconds = 0;
long roomsCleared = 0;
long deaths = 0;
long drawCalls = 0;

struct DrawTimer {
  Clock::time_point start = Clock::now();
  ~DrawTimer() {
    drawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++drawCalls;
  }
};

// The cost of one DrawTimer around nothing, to take out of the drawing time.
double TimerOverheadSeconds() {
  constexpr int kRounds = 1'000'000;
  double saved = drawSeconds;
  long savedCalls = drawCalls;
  auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) DrawTimer t;
  double perCall = std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
  drawSeconds = saved;
  drawCalls = savedCalls;
  return perCall;
}

}  // namespace

extern "C" {
#define KELVO_WRAP(symbol, params, args) \
  void __real_##symbol params;           \
  void __wrap_##symbol params {          \
    DrawTimer timer;                     \
    __real_##symbol args;                \
  }
KELVO_WRAP(_Z15DrawWormPictureiiih, (int c, int r, int p, std::uint8_t k), (c, r, p, k))
KELVO_WRAP(_Z15DrawBallPictureiiih, (int c, int r, int p, std::uint8_t k), (c, r, p, k))
KELVO_WRAP(_Z15DrawWallPictureiiih, (int c, int r, int p, std::uint8_t k), (c, r, p, k))
KELVO_WRAP(_Z11DrawPatterniiih, (int c, int r, int p, std::uint8_t k), (c, r, p, k))
KELVO_WRAP(_Z11FillPatterniiiiih, (int c, int r, int dx, int dy, int p, std::uint8_t k),
           (c, r, dx, dy, p, k))
KELVO_WRAP(_Z9DrawFrameiiiih, (int c, int r, int w, int h, std::uint8_t k), (c, r, w, h, k))
KELVO_WRAP(_Z12DrawBarSliceiih, (int c, int l, std::uint8_t k), (c, l, k))
KELVO_WRAP(_Z8DrawChariihh, (int c, int r, std::uint8_t k, std::uint8_t ch), (c, r, k, ch))
KELVO_WRAP(_Z8DrawTextiihSt17basic_string_viewIcSt11char_traitsIcEE,
           (int c, int r, std::uint8_t k, std::string_view t), (c, r, k, t))
KELVO_WRAP(_Z8DrawLineiiiih, (int x1, int y1, int x2, int y2, std::uint8_t k), (x1, y1, x2, y2, k))
#undef KELVO_WRAP
}

namespace {

void PrepareMachine(const std::string& sceneryPath) {
  DetectAdapter();
  VideoMode = AdapterKind == 1 ? 0x12 : 0x10;
  LoadPictures();
  LoadFont();
  TextOriginX = TextOriginY = 0;
  PlayfieldHeight = TileHeight * 40;
  InitMouse();
  MousePresent = false;
  SeedRandom(12345);
  LoadScenery(sceneryPath);
  if (!sceneryLoaded) {
    std::fprintf(stderr, "cannot load %s\n", sceneryPath.c_str());
    std::exit(1);
  }
}

void NewGame(int gameLevel, int firstRoom = 1) {
  level = gameLevel;
  room = firstRoom;
  LocateRoom(firstRoom);
  playMode = kAutomaticPlay;
  StartGame();
  autoAxis = true;
}

// Plays frames of automatic play, game after game; calls each(frame work seconds) per
// frame. Returns the number of games begun.
template <typename Each>
int Play(int gameLevel, long frames, Each each) {
  int games = 1;
  NewGame(gameLevel);
  long played = 0;
  while (played < frames) {
    StartRoom();
    PauseGame();
    while (played < frames && quitCode == 0 && deathCause == 0 && exitState != kExitPassed) {
      auto start = Clock::now();
      PlayFrame();
      each(std::chrono::duration<double>(Clock::now() - start).count());
      ++played;
    }
    if (played >= frames) break;
    if (exitState == kExitPassed)
      ++roomsCleared;
    else if (deathCause != 0)
      ++deaths;
    EndRoomAttempt();
    if (quitCode != 0) {
      NewGame(gameLevel);
      ++games;
    }
  }
  return games;
}

int Headless(long frames) {
  host::testing::Options options;
  options.mouse = false;
  options.maxVirtualMs = 1e15;
  host::testing::StartHeadless(options);
  PrepareMachine(kStandard);
  double overhead = TimerOverheadSeconds();
  drawSeconds = 0;
  drawCalls = 0;
  double frameSeconds = 0;
  auto start = Clock::now();
  int games = Play(18, frames, [&](double s) { frameSeconds += s; });
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double drawing = drawSeconds - overhead * static_cast<double>(drawCalls);
  std::printf("automatic play, level 18 (frameDelay %d), headless, %ld frames in %d games\n",
              frameDelay, frames, games);
  std::printf("  rooms cleared %ld, deaths %ld\n", roomsCleared, deaths);
  std::printf("  real time          %.3f s\n", wall);
  std::printf("  frames per second  %.0f\n", static_cast<double>(frames) / wall);
  std::printf("  frame work         %.2f us per frame\n",
              1e6 * frameSeconds / static_cast<double>(frames));
  std::printf(
      "  drawing            %.1f %% of the frame work (%.1f draw calls per frame,\n"
      "                     timer overhead of %.0f ns per call taken out)\n",
      100.0 * drawing / frameSeconds, static_cast<double>(drawCalls) / static_cast<double>(frames),
      overhead * 1e9);
  return 0;
}

int Window(int argc, char** argv, long frames) {
  host::Start(argc, argv);
  PrepareMachine(kStandard);
  std::printf("automatic play in the window, %ld frames per level\n", frames);
  std::printf("  level  frameDelay  mean period  99th percentile   (ms)\n");
  for (int gameLevel = 0; gameLevel <= 2; ++gameLevel) {
    std::vector<double> periods;
    double last = -1;
    Play(gameLevel, frames, [&](double) {
      double now = host::MonotonicMs();
      if (last >= 0) periods.push_back(now - last);
      last = now;
    });
    // A room start or death between two frames is not a frame period.
    std::sort(periods.begin(), periods.end());
    if (periods.size() > 20) periods.resize(periods.size() - periods.size() / 50);
    double sum = 0;
    for (double p : periods) sum += p;
    double mean = periods.empty() ? 0 : sum / static_cast<double>(periods.size());
    double p99 = periods.empty() ? 0 : periods[periods.size() * 99 / 100];
    std::printf("  %5d  %10d  %11.2f  %15.2f\n", gameLevel, FrameDelayForLevel(gameLevel), mean,
                p99);
  }
  host::Exit(0);
}

// One game per seed from room 1 at level 0, until game over or until the scenery has been
// played through once. A room counts as reached when the worm plays in it.
int Rooms(int seeds, const std::string& sceneryPath, int firstRoom) {
  host::testing::Options options;
  options.mouse = false;
  options.maxVirtualMs = 1e15;
  host::testing::StartHeadless(options);
  PrepareMachine(sceneryPath);
  const int rooms = roomCount();
  firstRoom = std::clamp(firstRoom, 1, rooms);
  std::vector<int> reached(static_cast<std::size_t>(rooms) + 2, 0);  // seeds reaching room r
  std::vector<long> died(static_cast<std::size_t>(rooms) + 2, 0);    // deaths in room r
  std::vector<long> frames(static_cast<std::size_t>(rooms) + 2, 0);  // frames played in room r
  int throughAll = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    SeedRandom(static_cast<std::uint32_t>(seed));
    NewGame(0, firstRoom);
    quitCode = 0;  // StartRoom clears it too; the loop below reads it first
    int furthest = firstRoom;
    while (quitCode == 0 && level == 0) {
      const auto r = static_cast<std::size_t>(room);
      furthest = std::max(furthest, room);
      StartRoom();
      PauseGame();
      while (quitCode == 0 && deathCause == 0 && exitState != kExitPassed) {
        PlayFrame();
        ++frames[r];
      }
      if (deathCause != 0) ++died[r];
      EndRoomAttempt();
    }
    if (level > 0) {
      ++throughAll;
      furthest = rooms + 1;
    }
    for (int k = firstRoom; k <= furthest && k <= rooms + 1; ++k)
      ++reached[static_cast<std::size_t>(k)];
  }
  std::printf("automatic play, level 0, one game from room %d for each of the seeds 1..%d (%s)\n",
              firstRoom, seeds, sceneryPath.c_str());
  std::printf("  room  seeds reaching it  deaths there  frames per visit\n");
  for (int k = firstRoom; k <= rooms; ++k) {
    const auto r = static_cast<std::size_t>(k);
    const long visits = reached[r] + died[r];
    std::printf("  %4d  %17d  %12ld  %16.0f\n", k, reached[r], died[r],
                visits ? static_cast<double>(frames[r]) / static_cast<double>(visits) : 0.0);
  }
  std::printf("  all rooms cleared: %d of %d seeds\n", throughAll, seeds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--window") {
    long frames = argc >= 3 ? std::atol(argv[2]) : 200;
    char* hostArgs[] = {argv[0], nullptr};
    return Window(1, hostArgs, frames);
  }
  if (argc >= 2 && std::string_view(argv[1]) == "--rooms")
    return Rooms(argc >= 3 ? std::atoi(argv[2]) : 100, argc >= 4 ? argv[3] : kStandard,
                 argc >= 5 ? std::atoi(argv[4]) : 1);
  long frames = argc >= 2 ? std::atol(argv[1]) : 200'000;
  return Headless(frames);
}
