// The long run: the real program (start-up, title screen, main menu) headless with a script
// that only lets time pass, so that the menu's idle time-out starts automatic games (and
// now and then the title screen) again and again, for HOURS virtual hours (default 24).
//
//   kelvo_long_run [HOURS] [SEED]
//
// Built in a sanitizer build, every fault (AddressSanitizer, UBSan) stops the run with the
// sanitizer's report and a non-zero exit code; at the end a leak check runs. Each virtual
// hour a line tells games, frames, cleared rooms, deaths, the live heap and the resident
// memory; the end tells the peak and whether the live heap grew from the first hours to
// the last ones.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/worm.h"
#include "host/host.h"

// Sanitizer run-time hooks; absent (null) in a build without the sanitizers.
extern "C" {
__attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();
__attribute__((weak)) int __lsan_do_recoverable_leak_check();
__attribute__((weak)) void __sanitizer_print_memory_profile(std::size_t top_percent,
                                                            std::size_t max_contexts);
}

namespace {

constexpr double kHourMs = 3'600'000;

struct Sample {
  double virtualHours;
  std::size_t liveHeap;  // bytes allocated and not freed
  long rssKiB;
};

int hours = 24;
long games = 0, frames = 0, cleared = 0, deaths = 0, titles = 0;
int nextHour = 1;
std::vector<Sample> samples;  // one each virtual hour
long peakLiveHeap = 0;
auto realStart = std::chrono::steady_clock::now();
std::string folder;

// A value of /proc/self/status in KiB (VmRSS, VmHWM), or -1.
long StatusKiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

// Bytes allocated and not freed: the sanitizer's count, or the C library's without it.
std::size_t LiveHeap() {
  return __sanitizer_get_current_allocated_bytes != nullptr
             ? __sanitizer_get_current_allocated_bytes()
             : mallinfo2().uordblks;
}

// Cleared rooms and deaths, read from the game's state after each worm step: an attempt
// that has just ended shows it in exitState or deathCause, which the next room start
// clears again, so each end is counted once however the game's own calls are arranged.
bool attemptEnded = false;
void CountRoomEnd() {
  const bool ended = exitState == kExitPassed || deathCause != 0;
  if (ended && !attemptEnded) {
    if (exitState == kExitPassed) ++cleared;
    if (deathCause != 0) ++deaths;
  }
  attemptEnded = ended;
}

double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
}

void Watch() {
  peakLiveHeap = std::max(peakLiveHeap, static_cast<long>(LiveHeap()));
  const double now = host::MonotonicMs();
  if (now < nextHour * kHourMs) return;
  samples.push_back({now / kHourMs, LiveHeap(), StatusKiB("VmRSS")});
  std::fprintf(stderr,
               "hour %2d  games %6ld  frames %9ld  cleared %5ld  deaths %5ld  titles %4ld  "
               "live heap %8zu B  rss %6ld KiB  covered-field list %4zu  real %6.1f s\n",
               nextHour, games, frames, cleared, deaths, titles, samples.back().liveHeap,
               samples.back().rssKiB, coveredFields.capacity(), RealSeconds());
  ++nextHour;
}

void Report() {
  const double virtualHours = host::MonotonicMs() / kHourMs;
  const double real = RealSeconds();
  int leaks = 0;
  bool failed = false;
  if (__lsan_do_recoverable_leak_check != nullptr) leaks = __lsan_do_recoverable_leak_check();
  std::printf("long run: %.2f virtual hours in %.1f s of real time (%.0f virtual s per s)\n",
              virtualHours, real, virtualHours * 3600 / real);
  std::printf(
      "  automatic games %ld, frames %ld, rooms cleared %ld, deaths %ld, title screens %ld\n",
      games, frames, cleared, deaths, titles);
  std::printf("  faults: none stopped the run; leak check: %s\n",
              __lsan_do_recoverable_leak_check == nullptr ? "not in this build"
              : leaks != 0                                ? "LEAKS (see above)"
                                                          : "no leaks");
  std::printf("  peak resident memory %ld KiB, peak live heap %ld B\n", StatusKiB("VmHWM"),
              peakLiveHeap);
  if (samples.size() >= 2) {
    // A buffer that keeps its largest size (a vector's capacity) rises in a few steps of
    // doubling, each rarer than the last; memory that leaks rises hour after hour.
    std::string rises;
    std::size_t high = samples.front().liveHeap;
    int lateRises = 0;
    const std::size_t half = samples.size() / 2;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      if (samples[i].liveHeap <= high) continue;
      rises += " " + std::to_string(i + 1) + ":+" + std::to_string(samples[i].liveHeap - high);
      high = samples[i].liveHeap;
      if (i >= half) ++lateRises;
    }
    const bool steady = 4 * lateRises > static_cast<int>(samples.size() - half);
    std::printf("  live heap %zu B after hour 1, %zu B at the end; rises (hour:bytes):%s\n",
                samples.front().liveHeap, samples.back().liveHeap,
                rises.empty() ? " none" : rises.c_str());
    std::printf("  resident memory %ld KiB after hour 1, %ld KiB at the end\n",
                samples.front().rssKiB, samples.back().rssKiB);
    std::printf("  steady growth (a rise in more than a quarter of the last %zu hours): %s\n",
                samples.size() - half, steady ? "YES" : "no");
    if (steady) failed = true;
  }
  std::fflush(stdout);
  // KELVO_LONG_RUN_PROFILE=1: where the live heap was allocated, largest first.
  if (std::getenv("KELVO_LONG_RUN_PROFILE") != nullptr &&
      __sanitizer_print_memory_profile != nullptr)
    __sanitizer_print_memory_profile(100, 40);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (failed || leaks != 0 || virtualHours < hours) std::_Exit(1);
}

}  // namespace

extern "C" {
void __real__Z9StartGamev();
void __wrap__Z9StartGamev() {
  ++games;
  Watch();
  __real__Z9StartGamev();
}
// One worm step a frame (PlayFrame's own calls stay inside the game module, so the frame
// is counted at its worm step). The step is where a room attempt ends: the worm passes
// the open gate or dies, and the frame loop stops after that frame.
void __real__Z8StepWormv();
void __wrap__Z8StepWormv() {
  ++frames;
  __real__Z8StepWormv();
  CountRoomEnd();
  if (frames % 1024 == 0) Watch();
}
void __real__Z15ShowTitleScreenv();
void __wrap__Z15ShowTitleScreenv() {
  ++titles;
  Watch();
  __real__Z15ShowTitleScreenv();
}
}

int main(int argc, char** argv) {
  if (argc >= 2) hours = std::max(1, std::atoi(argv[1]));
  const std::string seed = argc >= 3 ? argv[2] : "1";

  // A folder of its own holding STANDARD.KSZ and the script: one wait per hour.
  folder = (std::filesystem::temp_directory_path() / "kelvo-long-run-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
    std::perror("kelvo_long_run");
    return 2;
  }
  std::filesystem::copy_file(std::string(KELVO_DATA_DIR) + "/STANDARD.KSZ", "STANDARD.KSZ");
  {
    std::ofstream script("idle.txt");
    for (int h = 0; h < hours; ++h) script << "wait " << static_cast<long>(kHourMs) << "\n";
  }
  std::atexit(Report);
  // Room for every hour's sample now, so that the run's own bookkeeping allocates nothing
  // while it measures.
  samples.reserve(static_cast<std::size_t>(hours) + 2);

  std::string self = argv[0];
  std::vector<std::string> args = {self,      "--headless",          "--seed",   seed,
                                   "--clock", "2024-06-01T12:00:00", "--script", "idle.txt"};
  std::vector<char*> hostArgv;
  for (std::string& arg : args) hostArgv.push_back(arg.data());
  hostArgv.push_back(nullptr);
  host::Start(static_cast<int>(args.size()), hostArgv.data());
  StartUp();
  MainSequence();
}
