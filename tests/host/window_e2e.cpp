// The window backend on a real X server (Xvfb): keys sent with xdotool reach the program
// as the right key words, the window shows what the headless shot shows, and closing the
// window ends the program with exit code 0. Skipped when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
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

bool Installed(const std::string& tool) {
  std::string out;
  return RunCommand("command -v " + tool, out) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& outputFile, int stdoutFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  } else if (!outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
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

// Waits for a child to end; its exit code, or -1 after the timeout or an abnormal end.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// An Xvfb server of its own for the test, on the first free display it finds.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp"},
                 {}, "/dev/null");
    close(fds[1]);
    // Xvfb writes the display number and a line end once it accepts clients.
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

// The window's picture as RGB bytes.
std::vector<std::uint8_t> Capture(Display* x, Window window, int width, int height) {
  std::vector<std::uint8_t> rgb;
  XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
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
  for (int y = 0; y < height; ++y)
    for (int xx = 0; xx < width; ++xx) {
      unsigned long p = XGetPixel(image, xx, y);
      rgb.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> rs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> gs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->blue_mask) >> bs));
    }
  XDestroyImage(image);
  return rgb;
}

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr) << "cannot open " << server.display();
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
  }

  std::string Xdotool(const std::string& args) {
    std::string out;
    RunCommand("DISPLAY=" + server.display() + " xdotool " + args, out);
    return out;
  }

  // Starts host_probe in a window; the window's id, 0 when none appeared.
  Window StartProbe(const std::string& outputFile) {
    probe = Spawn({HOST_PROBE, "--scale", "1"},
                  {"DISPLAY=" + server.display(),
                   "LSAN_OPTIONS=print_suppressions=0:suppressions=" KELVO_SOURCE_DIR
                   "/tests/host/lsan.supp"},
                  outputFile);
    for (int i = 0; i < 500; ++i) {
      std::string id = Xdotool("search --name '^Kelvo$'");
      if (!id.empty()) return static_cast<Window>(std::stoul(id));
      std::this_thread::sleep_for(20ms);
    }
    return 0;
  }

  XServer server;
  Display* x = nullptr;
  pid_t probe = -1;
};

TEST_F(WindowBackend, KeysArriveAsWordsAndTheWindowShowsTheHeadlessPicture) {
  ScratchDirectory dir;
  // The headless picture of the same screen.
  dir.Write("shot.txt", "wait 10\nshot headless\nwait 10\n");
  std::string ignored;
  ASSERT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --shots " + Quote(dir.path()) +
                           " --script " + Quote(dir.path() + "/shot.txt"),
                       ignored),
            0);
  std::vector<std::uint8_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/headless.png", want, w, h));

  Window window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared";
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 200 && got != want; ++i) {
    std::this_thread::sleep_for(20ms);
    got = Capture(x, window, 640, 480);
  }
  EXPECT_TRUE(got == want) << "the window does not show the headless picture";

  Xdotool("windowfocus --sync " + std::to_string(window));
  Xdotool("mousemove --window " + std::to_string(window) + " 100 50");
  Xdotool("key a Right Return z y adiaeresis shift+Tab KP_Up KP_8 F1 p Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"),
            "adapter 1\nkey 1E61\nkey 4D00\nkey 1C0D\nkey 157A\nkey 2C79\nkey 2884\nkey 0F00\n"
            "key 4800\nkey 4838\nkey 3B00\nkey 1970\nmouse 100 50 0\nkey 011B\nbye\n");
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheProgramWithCodeZero) {
  ScratchDirectory dir;
  Window window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared";
  std::this_thread::sleep_for(200ms);
  // What a window manager sends when the close button is clicked.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &e);
  XFlush(x);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\n");
}

}  // namespace
