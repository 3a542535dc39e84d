// The program in a real window on an X server of its own (Xvfb), driven by xdotool: the
// title screen, the menu, a game's first pause, back in the menu, and the end through the
// quit question. At each stop the window shows what the headless run of the same keys
// shows. Skipped when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
#include "menu_fixture.h"
#include "support/helpers.h"

// Xlib last: its macros (None, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";
const std::string kHostOptions = " --no-mouse --seed 1 --clock 2026-01-01T12:00:00";

bool Installed(const std::string& tool) {
  std::string out;
  return RunCommand("command -v " + tool, out) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp"},
                 {}, "/dev/null");
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::vector<std::uint8_t> Capture(Display* x, Window window) {
  std::vector<std::uint8_t> rgb;
  XImage* image = XGetImage(x, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
  if (!image) return rgb;
  auto shiftOf = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask),
            bs = shiftOf(image->blue_mask);
  for (int y = 0; y < 480; ++y)
    for (int xx = 0; xx < 640; ++xx) {
      const unsigned long p = XGetPixel(image, xx, y);
      rgb.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> rs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> gs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->blue_mask) >> bs));
    }
  XDestroyImage(image);
  return rgb;
}

// The spark of the logo runs with the clock: its strips in the menu and in the game's
// status area are left out of the comparison.
bool SamePicture(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.size() != 640u * 480u * 3u) return false;
  auto spark = [](int x, int y) {
    return (x >= 515 && y >= 25 && y <= 40) || (x >= 475 && y >= 415 && y <= 432);
  };
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (spark(x, y)) continue;
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) return false;
    }
  return true;
}

TEST(MenuWindow, TitleMenuGameAndBackLookAsTheyDoHeadless) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes({});
  dir.Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));

  // The same keys headless, with a shot at every stop.
  dir.Write("script.txt",
            "wait 300\nkey Space\nwait 1500\nshot menu\nkey Enter\nwait 1500\nshot pause\nkey "
            "Esc\nwait 1500\nshot back\nkey Esc\nwait 300\nkey j\nwait 3000\n");
  std::string out;
  ASSERT_EQ(RunCommand("cd " + Quote(dir.path()) + " && " + Quote(kProgram) +
                           " --headless --script script.txt --shots ." + kHostOptions,
                       out),
            0);
  std::vector<std::vector<std::uint8_t>> want(3);
  const char* stops[] = {"menu", "pause", "back"};
  for (int i = 0; i < 3; ++i) {
    int w = 0, h = 0;
    ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/" + stops[i] + ".png", want[i], w, h));
  }

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  auto xdotool = [&](const std::string& args) {
    std::string result;
    RunCommand("DISPLAY=" + server.display() + " xdotool " + args, result);
    return result;
  };
  const pid_t program = Spawn(
      {"sh", "-c",
       "cd " + Quote(dir.path()) + " && exec " + Quote(kProgram) + " --scale 1" + kHostOptions},
      {"DISPLAY=" + server.display(),
       "LSAN_OPTIONS=print_suppressions=0:suppressions=" KELVO_SOURCE_DIR "/tests/host/lsan.supp"},
      dir.path() + "/out.txt");
  Window window = 0;
  for (int i = 0; i < 500 && window == 0; ++i) {
    const std::string id = xdotool("search --name '^Kelvo$'");
    if (!id.empty()) window = static_cast<Window>(std::stoul(id));
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_NE(window, 0u) << "no window appeared";
  xdotool("windowfocus --sync " + std::to_string(window));
  std::this_thread::sleep_for(300ms);

  const char* keys[] = {"space", "Return", "Escape"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(stops[i]);
    xdotool("key " + std::string(keys[i]));
    bool same = false;
    for (int tries = 0; tries < 300 && !same; ++tries) {
      std::this_thread::sleep_for(20ms);
      same = SamePicture(Capture(x, window), want[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(same) << "the window does not show the headless picture";
  }
  xdotool("key Escape");
  std::this_thread::sleep_for(300ms);
  xdotool("key j");
  EXPECT_EQ(WaitFor(program, 20s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "Oh wie öde DOS doch ist !!!\n");
  XCloseDisplay(x);
}

}  // namespace
