// Timing figures of the machine: how exactly Delay waits, how much processor a sleeping
// and an idle polling program use, and how fast the headless backend's time runs.
//
//   kelvo_bench_timing [HOST OPTIONS] [window] [quick]
//     window  set mode 12h first, so that the window is open (needs a display); also
//             measures how soon a key sent to the window reaches the program
//     quick   1-second CPU measurements instead of 10-second ones
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/testing.h"

#ifdef KELVO_BENCH_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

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

void Summary(const char* what, std::vector<double> v, const char* unit) {
  if (v.empty()) {
    std::printf("%s: nothing measured\n", what);
    return;
  }
  std::sort(v.begin(), v.end());
  double mean = 0;
  for (double e : v) mean += e;
  mean /= static_cast<double>(v.size());
  std::printf("%s x %zu: mean %.3f %s, 99th percentile %.3f %s, worst %.3f %s\n", what, v.size(),
              mean, unit, v[static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1))],
              unit, v.back(), unit);
}

// Passes of a screen's polling loop (a mouse read and a keyboard poll) per second, and
// what the screens' pass counts come to in time.
void Pacing(double seconds) {
  long passes = 0;
  int x, y, b;
  double start = host::MonotonicMs(), end = start + seconds * 1000;
  while (host::MonotonicMs() < end) {
    host::MouseGetState(x, y, b);
    host::KeyAvailable();
    ++passes;
  }
  const double perSecond = static_cast<double>(passes) / seconds;
  std::printf("Polling loop (mouse state + KeyAvailable): %.0f passes per second\n", perSecond);
  std::printf(
      "  line editor's blink (5000 passes) %.3f s, menu's mouse repeats (1000 / 1500)"
      " %.3f / %.3f s, help's lock (2500) %.3f s\n",
      5000 / perSecond, 1000 / perSecond, 1500 / perSecond, 2500 / perSecond);
}

#ifdef KELVO_BENCH_X11
// Keys sent to the window (as the X server delivers them) at random moments: how long
// until the program sees them, while it polls and while it waits in ReadKey.
void KeyLatency(int keys) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  Window root = 0, parent = 0, *children = nullptr, window = 0;
  unsigned count = 0;
  XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !window; ++i) {
    char* name = nullptr;
    if (XFetchName(x, children[i], &name) && name) {
      if (std::string(name) == "Kelvo") window = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  if (!window) {
    std::printf("key latency: no window found\n");
    XCloseDisplay(x);
    return;
  }
  const unsigned keycode = XKeysymToKeycode(x, XK_Return);
  std::atomic<double> sentMs{-1};
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    std::mt19937 random(7);
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::microseconds(20'000 + random() % 30'000));
      if (sentMs >= 0) continue;  // the last one not yet seen
      for (int press = 1; press >= 0; --press) {
        XEvent e{};
        e.xkey.type = press ? KeyPress : KeyRelease;
        e.xkey.display = x;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(x);
        e.xkey.keycode = keycode;
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        if (press) sentMs = host::MonotonicMs();
        XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &e);
      }
      XFlush(x);
    }
  });
  std::vector<double> polling, waiting;
  int mx, my, mb;
  while (static_cast<int>(polling.size()) < keys) {
    host::MouseGetState(mx, my, mb);
    if (host::KeyAvailable()) {
      polling.push_back(host::MonotonicMs() - sentMs);
      host::ReadKey();
      sentMs = -1;
    }
  }
  while (static_cast<int>(waiting.size()) < keys) {
    host::ReadKey();
    waiting.push_back(host::MonotonicMs() - sentMs);
    sentMs = -1;
  }
  stop = true;
  sender.join();
  XCloseDisplay(x);
  Summary("Key latency, polling loop", polling, "ms");
  Summary("Key latency, waiting in ReadKey", waiting, "ms");
}
#endif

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
  // The room editor's teleporter-target blink: a key poll and Delay(1) a pass, the target
  // drawn anew every 255 passes.
  long passes = 0;
  CpuShare("Blink loop (KeyAvailable + Delay(1))", seconds, [&](double s) {
    double end = host::MonotonicMs() + s * 1000;
    while (host::MonotonicMs() < end) {
      host::KeyAvailable();
      host::Delay(1);
      ++passes;
    }
  });
  std::printf("  %.0f passes per second: 255 passes in %.1f ms\n",
              static_cast<double>(passes) / seconds,
              255.0 * seconds * 1000 / static_cast<double>(passes));
  Pacing(quick ? 1 : 5);
#ifdef KELVO_BENCH_X11
  if (window) KeyLatency(quick ? 20 : 100);
#endif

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
