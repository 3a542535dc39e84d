// Timing figures of the machine: how exactly Delay waits, how much processor a sleeping
// and an idle polling program use, and how fast the headless backend's time runs.
//
//   kelvo_bench_timing [HOST OPTIONS] [window] [quick]
//     window  set mode 12h first, so that the window is open (needs a display)
//     quick   1-second CPU measurements instead of 10-second ones
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void DelayErrors(std::uint32_t ms, int runs) {
  std::vector<double> errors;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    host::Delay(ms);
    errors.push_back(Since(start) - ms);
  }
  std::sort(errors.begin(), errors.end());
  double mean = 0;
  for (double e : errors) mean += e;
  mean /= static_cast<double>(errors.size());
  double p99 = errors[static_cast<std::size_t>(0.99 * static_cast<double>(errors.size() - 1))];
  std::printf("Delay(%u) x %d: mean error %+.3f ms, 99th percentile %+.3f ms, worst %+.3f ms\n", ms,
              runs, mean, p99, errors.back());
}

template <typename Work>
void CpuShare(const char* what, double seconds, Work work) {
  double cpu = CpuSeconds();
  auto start = Clock::now();
  work(seconds);
  double wall = Since(start) / 1000.0;
  std::printf("%s for %.0f s: CPU time / wall time = %.2f %%\n", what, seconds,
              100.0 * (CpuSeconds() - cpu) / wall);
}

}  // namespace

int main(int argc, char** argv) {
  host::Start(argc, argv);
  bool window = false, quick = false;
  for (const std::string& arg : host::ProgramArgs()) {
    window = window || arg == "window";
    quick = quick || arg == "quick";
  }
  const double seconds = quick ? 1 : 10;
  if (window) {
    if (host::ProbeAdapter() == 0) {
      std::fprintf(stderr, "no display for the window\n");
      return 1;
    }
    host::SetVideoMode(0x12);
  }
  std::printf("backend: %s\n", window ? "window (mode 12h)" : "real time, no window");
  DelayErrors(10, quick ? 100 : 500);
  DelayErrors(125, quick ? 16 : 80);
  CpuShare("Delay", seconds, [](double s) { host::Delay(static_cast<std::uint32_t>(s * 1000)); });
  long polls = 0;
  CpuShare("Idle polling loop (KeyAvailable)", seconds, [&](double s) {
    double end = host::MonotonicMs() + s * 1000;
    while (host::MonotonicMs() < end) {
      host::KeyAvailable();
      ++polls;
    }
  });
  std::printf("  %.0f polls per second\n", static_cast<double>(polls) / seconds);

  host::testing::Options o;
  o.maxVirtualMs = 0;
  host::testing::StartHeadless(o);
  auto start = Clock::now();
  double virtualEnd = host::MonotonicMs() + (quick ? 60'000 : 600'000);
  int x, y, b;
  while (host::MonotonicMs() < virtualEnd) {
    host::MouseGetState(x, y, b);
    host::KeyAvailable();
  }
  double real = Since(start);
  std::printf("Headless polling loop (mouse state + KeyAvailable): %.0f virtual s per real s\n",
              (virtualEnd / 1000.0) / (real / 1000.0));
  return 0;
}
