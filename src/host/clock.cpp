// The machine's real clock and the pacing arithmetic of the window backend.
#include "host/clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/machine_state.h"

namespace host::machine {
namespace {

using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point realStart = SteadyClock::now();

// Pacing sleeps wait until this much time has been owed: each wake-up costs the
// processor as much as hundreds of polls, so a loop that only polls runs two frame
// slots' passes at once and then sleeps for them, 30 wake-ups a second rather than 4000
// (what it draws meanwhile is still presented in its frame slot). Input arriving during
// the sleep ends it at once (window_backend.cpp).
constexpr double kPaceSleepMs = 2000.0 / 60.0;
constexpr double kPaceCatchUpMs = 4;
// How long before a tick a window's machine starts.
constexpr double kTickLeadSeconds = 0.002;

}  // namespace

void ResetClock(bool haveClock, const DateTime& clock, bool nearTick) {
  realStart = SteadyClock::now();
  State& m = Machine();
  if (haveClock) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{clock.year}, month{static_cast<unsigned>(clock.month)},
                                  std::chrono::day{static_cast<unsigned>(clock.day)}};
    m.clockStartSeconds = static_cast<double>(day.time_since_epoch().count()) * 86400.0 +
                          clock.hour * 3600.0 + clock.minute * 60.0 + clock.second;
  } else {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    // Local date and time, counted as if they were a time of the universal clock.
    m.clockStartSeconds = static_cast<double>(timegm(&local)) + fraction;
  }
  if (nearTick) {
    // The tick count of the day at the start, and its part of a tick.
    const double ticks = std::fmod(m.clockStartSeconds, 86400.0) * kTicksPerSecond;
    const double part = ticks - std::floor(ticks);
    m.clockStartSeconds += std::max((1.0 - part) / kTicksPerSecond - kTickLeadSeconds, 0.0);
  }
}

double RealMs() {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - realStart).count();
}

double CoarseRealMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  const auto start =
      std::chrono::duration_cast<std::chrono::nanoseconds>(realStart.time_since_epoch()).count();
  const double ns = static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec) -
                    static_cast<double>(start);
  return std::max(ns / 1e6, 0.0);
}

void SleepRealUntil(double targetMs) {
  auto target = realStart + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double, std::milli>(targetMs));
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(target.time_since_epoch());
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

double NextPaceDeadline(double deadlineMs, double now) {
  // Oversleeping a little is made up by the next sleeps; a program that was busy for
  // longer is not made to wait for it afterwards.
  return std::max(deadlineMs, now - kPaceCatchUpMs) + kPollQuantumMs;
}

bool WorthSleeping(double deadlineMs, double now) {
  return deadlineMs - now >= kPaceSleepMs;
}

double NextDelayDeadline(double previousMs, double now, double ms) {
  return std::max(previousMs, now - kPaceCatchUpMs) + ms;
}

}  // namespace host::machine
