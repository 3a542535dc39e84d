// Idle cost of the program in a window, side by side with a bare SDL2 program, on an Xvfb
// server of the benchmark's own:
//
//   kelvo_bench_idle [seconds] [runs]
//
// - for each scenario (the main menu left alone, at scale 1 and at the default scale of a
//   1280 x 1024 screen; the menu with the pointer moved 125 and 1000 times a second; an
//   automatic game at level 0 and at level 2) the real kelvo and the baseline
//   (bin/kelvo_bench_baseline: a 640 x 480 window presenting an indexed picture 8 times a
//   second through the window surface) run at the same time; printed: the CPU time of each
//   over `seconds` of wall time (default 10) as a share of one core, their ratio, and the
//   peak RSS of each;
// - start to the window's mapping and to the first non-black picture in it, for kelvo's
//   title screen at scale 1 and at the default scale of a 1280 x 1024 screen, and for the
//   baseline, `runs` times (default 7);
// - the window capture of the title screen and of the menu against the headless shots;
// - then, on the same server, kelvo_bench_timing window (Delay, the polling loops' pacing,
//   key latency) and kelvo_game_bench --window (the game's frame period at levels 0..2).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/png.h"
#include "support/helpers.h"
#include "support/xserver.h"

// Xlib last: its macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
// Variables for a program started: DISPLAY first.
using Env = std::vector<std::string>;

const std::string kBin = KELVO_BINARY_DIR "/bin";

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of all threads of a process in seconds (the scheduler's nanosecond count).
double CpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns / 1e9;
  }
  return total;
}

// Peak resident set in MiB.
double PeakRssMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (kelvo_test::WaitFor(pid, 3000ms) == -1) waitpid(pid, nullptr, WNOHANG);
}

int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// A top-level window of that title, 0 when there is none.
Window FindWindow(Display* x, const char* title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(x, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// Moves the pointer perSecond times a second in a small circle over the menu's list of
// scores (nothing there answers the pointer) of the window of that title, until stopped.
class PointerMover {
 public:
  PointerMover(const std::string& env, const char* title, int perSecond) {
    if (perSecond <= 0) return;
    thread_ = std::thread([this, env, title, perSecond] {
      Display* x = XOpenDisplay(env.substr(env.find('=') + 1).c_str());
      if (!x) return;
      Window w = 0;
      for (int i = 0; i < 500 && !w && !stop_; ++i) {
        w = FindWindow(x, title);
        std::this_thread::sleep_for(10ms);
      }
      const auto period = std::chrono::duration<double>(1.0 / perSecond);
      const auto t0 = Clock::now();
      for (long n = 0; w && !stop_; ++n) {
        const double angle = static_cast<double>(n) * 0.05;
        XWarpPointer(x, None, w, 0, 0, 0, 0, 250 + static_cast<int>(30 * std::cos(angle)),
                     200 + static_cast<int>(30 * std::sin(angle)));
        XFlush(x);
        ++moves_;
        std::this_thread::sleep_until(t0 + (n + 1) * period);
      }
      XCloseDisplay(x);
    });
  }
  ~PointerMover() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  PointerMover(const PointerMover&) = delete;
  PointerMover& operator=(const PointerMover&) = delete;
  long moves() const { return moves_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> moves_{0};
  std::thread thread_;
};

bool Viewable(Display* x, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
}

std::vector<std::uint8_t> Capture(Display* x, Window w, int width, int height) {
  std::vector<std::uint8_t> rgb;
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y)
    for (int xx = 0; xx < width; ++xx) {
      const unsigned long p = XGetPixel(image, xx, y);
      rgb.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
      rgb.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
      rgb.push_back(static_cast<std::uint8_t>(p & 0xFF));
    }
  XDestroyImage(image);
  return rgb;
}

bool NonBlack(Display* x, Window w) {
  XImage* image = XGetImage(x, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < 480 && !lit; y += 2)
    for (int xx = 0; xx < 640 && !lit; ++xx) lit = (XGetPixel(image, xx, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

struct Start {
  double mappedMs = -1, pictureMs = -1;
};

// Starts a program and watches for its window every half millisecond.
Start TimeStart(Display* x, const std::vector<std::string>& args, const Env& env,
                const char* title) {
  Start s;
  const auto t0 = Clock::now();
  pid_t pid = kelvo_test::Spawn(args, env, "/dev/null");
  Window w = 0;
  while (Ms(t0, Clock::now()) < 5000) {
    if (!w) w = FindWindow(x, title);
    if (w && s.mappedMs < 0 && Viewable(x, w)) s.mappedMs = Ms(t0, Clock::now());
    if (s.mappedMs >= 0 && NonBlack(x, w)) {
      s.pictureMs = Ms(t0, Clock::now());
      break;
    }
    std::this_thread::sleep_for(500us);
  }
  Stop(pid);
  std::this_thread::sleep_for(100ms);
  return s;
}

struct Share {
  double cpuPercent = 0, rssMiB = 0;
};

// What a scenario runs kelvo with, besides its script.
struct Setting {
  std::string options = "--scale 1";
  int pointerMovesPerSecond = 0;  // the pointer moved over the window, from the start
};

// Lets both run for settle seconds, then measures them over seconds of wall time.
void Scenario(const char* name, const std::string& dir, const std::string& script, double settle,
              double seconds, const Env& env, const Setting& setting = {}) {
  std::ofstream(dir + "/scenario.txt") << script;
  pid_t kelvo = kelvo_test::Spawn({"sh", "-c",
                                   "cd '" + dir + "' && exec '" + kBin + "/kelvo' " +
                                       setting.options + " --seed 1 --script scenario.txt"},
                                  env, "/dev/null");
  PointerMover mover(env.front(), "Kelvo", setting.pointerMovesPerSecond);
  pid_t base = kelvo_test::Spawn({kBin + "/kelvo_bench_baseline", "600"}, env, "/dev/null");
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  const pid_t pids[2] = {kelvo, base};
  double cpu0[2], cpu1[2];
  for (int i = 0; i < 2; ++i) cpu0[i] = CpuSeconds(pids[i]);
  const long moves0 = mover.moves();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  for (int i = 0; i < 2; ++i) cpu1[i] = CpuSeconds(pids[i]);
  const double wall = Ms(t0, Clock::now()) / 1000.0;
  const long moves = mover.moves() - moves0;
  Share s[2];
  for (int i = 0; i < 2; ++i) {
    s[i].cpuPercent = 100.0 * (cpu1[i] - cpu0[i]) / wall;
    s[i].rssMiB = PeakRssMiB(pids[i]);
  }
  std::printf("  %-28s  %6.2f %%  %6.2f %%  %5.2f x   %5.1f MiB  %5.1f MiB\n", name,
              s[0].cpuPercent, s[1].cpuPercent, s[0].cpuPercent / std::max(s[1].cpuPercent, 1e-9),
              s[0].rssMiB, s[1].rssMiB);
  if (moves > 0)
    std::printf("  %-28s  %.0f pointer moves a second, %.1f us of kelvo's CPU time per move\n", "",
                static_cast<double>(moves) / wall,
                1e6 * (cpu1[0] - cpu0[0]) / static_cast<double>(moves));
  Stop(kelvo);
  Stop(base);
}

// The spark of the logo runs with the clock: in the menu its strips are left out of the
// comparison; elsewhere the differing pixels are counted and boxed.
std::string Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                    bool menu) {
  if (a.size() != b.size() || a.size() != 640u * 480u * 3u) return "cannot be compared";
  int count = 0, x0 = 640, y0 = 480, x1 = -1, y1 = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (menu && ((x >= 515 && y >= 25 && y <= 40) || (x >= 475 && y >= 415 && y <= 432)))
        continue;
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      ++count;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (count == 0)
    return menu ? "equals the headless shot (the spark's strips left out)"
                : "equals the headless shot";
  char text[160];
  std::snprintf(text, sizeof text, "differs in %d pixels, all within (%d,%d)-(%d,%d)", count, x0,
                y0, x1, y1);
  return text;
}

// The window at two stops (the title screen, the menu) against the headless shots.
void CaptureAgainstHeadless(Display* x, const std::string& dir, const std::string& env) {
  const std::string options = " --scale 1 --no-mouse --seed 1 --clock 2026-01-01T12:00:00";
  std::ofstream(dir + "/shots.txt") << "wait 800\nshot title\nkey Space\nwait 1500\nshot menu\n";
  std::string out;
  kelvo_test::RunCommand(
      "cd '" + dir + "' && '" + kBin + "/kelvo' --headless --script shots.txt" + options, out);
  std::ofstream(dir + "/live.txt") << "wait 1500\nkey Space\nwait 60000\n";
  const auto t0 = Clock::now();
  pid_t pid = kelvo_test::Spawn(
      {"sh", "-c", "cd '" + dir + "' && exec '" + kBin + "/kelvo' --script live.txt" + options},
      {env}, "/dev/null");
  Window w = 0;
  for (int i = 0; i < 500 && !w; ++i) {
    w = FindWindow(x, "Kelvo");
    std::this_thread::sleep_for(10ms);
  }
  const char* names[2] = {"title", "menu"};
  const double at[2] = {800, 3000};
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(
        std::chrono::duration<double, std::milli>(at[i] - Ms(t0, Clock::now())));
    std::vector<std::uint8_t> shot, live = Capture(x, w, 640, 480);
    int width = 0, height = 0;
    const bool read = host::png::Read(dir + "/" + names[i] + ".png", shot, width, height);
    std::printf("  %-6s window capture %s\n", names[i],
                read ? Compare(shot, live, i == 1).c_str() : "(no headless shot)");
  }
  Stop(pid);
}

void Percentiles(const char* name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty() || v.front() < 0) {
    std::printf("  %-34s  (no picture seen)\n", name);
    return;
  }
  std::printf("  %-34s  median %6.1f ms   range %6.1f .. %6.1f ms\n", name, v[v.size() / 2],
              v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const double seconds = argc >= 2 ? std::atof(argv[1]) : 10;
  const int runs = argc >= 3 ? std::atoi(argv[2]) : 7;
  kelvo_test::XServer server;
  if (server.display().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);
  Display* x = XOpenDisplay(server.display().c_str());
  if (!x) return 1;
  const std::string env = server.DisplayVariable();
  kelvo_test::ScratchDirectory dir("kelvo-idle-bench-");
  fs::copy_file(kBin + "/data/STANDARD.KSZ", dir.path() + "/STANDARD.KSZ");

  // A second server with a 1280 x 1024 screen, where a window opens at scale 2 by default.
  kelvo_test::XServer largeServer("1280x1024x24");
  Display* large =
      largeServer.display().empty() ? nullptr : XOpenDisplay(largeServer.display().c_str());
  // Each setting remembers its own window (scale 1, or the large screen's default).
  const Env small = {env, "XDG_CONFIG_HOME=" + dir.path() + "/config-1"};
  const Env big = {largeServer.DisplayVariable(),
                   "XDG_CONFIG_HOME=" + dir.path() + "/config-default"};
  const Setting bigDefault{"", 0};

  std::printf("idle cost under Xvfb (%s), %.0f s of wall time each; kelvo beside the baseline\n",
              server.display().c_str(), seconds);
  std::printf("  %-28s  %8s  %8s  %7s   %9s  %9s\n", "scenario", "kelvo", "baseline", "ratio",
              "kelvo RSS", "base RSS");
  const std::string menu = "wait 300\nkey Space\nwait 600000\n";
  Scenario("main menu left alone", dir.path(), menu, 3, seconds, small);
  if (large)
    Scenario("the same, 1280x1024, scale 2", dir.path(), menu, 3, seconds, big, bigDefault);
  Scenario("menu, pointer 125 moves/s", dir.path(), menu, 3, seconds, small, {"--scale 1", 125});
  Scenario("menu, pointer 1000 moves/s", dir.path(), menu, 3, seconds, small, {"--scale 1", 1000});
  Scenario("automatic game, level 0", dir.path(),
           "wait 300\nkey Space\nwait 1500\nkey Left\nwait 300\nkey 3\nwait 600000\n", 4, seconds,
           small);
  Scenario("automatic game, level 2", dir.path(),
           "wait 300\nkey Space\nwait 1500\nkey Left\nwait 200\nkey Left\nwait 300\nkey 3\n"
           "wait 600000\n",
           4, seconds, small);

  std::printf("\nstart to the window mapped / to the first non-black picture, %d runs\n", runs);
  struct Starts {
    std::vector<double> mapped, picture;
    void Add(const Start& s) {
      mapped.push_back(s.mappedMs);
      picture.push_back(s.pictureMs);
    }
    void Print(const std::string& name) const {
      Percentiles((name + ": window mapped").c_str(), mapped);
      Percentiles((name + ": first picture").c_str(), picture);
      std::vector<double> after;
      for (std::size_t i = 0; i < mapped.size(); ++i) after.push_back(picture[i] - mapped[i]);
      Percentiles((name + ": picture after mapping").c_str(), after);
    }
  };
  Starts one, two, base;
  const std::string kelvo = "cd '" + dir.path() + "' && exec '" + kBin + "/kelvo' --seed 1";
  for (int i = 0; i < runs; ++i) {
    one.Add(TimeStart(x, {"sh", "-c", kelvo + " --scale 1"}, small, "Kelvo"));
    if (large) two.Add(TimeStart(large, {"sh", "-c", kelvo}, big, "Kelvo"));
    base.Add(TimeStart(x, {kBin + "/kelvo_bench_baseline", "5"}, {env}, "Baseline"));
  }
  one.Print("kelvo, scale 1");
  if (large) two.Print("kelvo, 1280x1024 default (2)");
  base.Print("baseline");

  std::printf("\nwindow capture against headless\n");
  CaptureAgainstHeadless(x, dir.path(), env);
  XCloseDisplay(x);
  if (large) XCloseDisplay(large);

  std::fflush(stdout);
  std::string out;
  std::printf("\n");
  std::fflush(stdout);
  if (std::system((env + " '" + kBin + "/kelvo_bench_timing' --scale 1 window").c_str()) != 0)
    std::printf("kelvo_bench_timing failed\n");
  std::printf("\n");
  std::fflush(stdout);
  if (std::system((env + " '" + kBin + "/kelvo_game_bench' --window 150").c_str()) != 0)
    std::printf("kelvo_game_bench failed\n");
  return 0;
}
