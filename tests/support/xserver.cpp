/*
 * Gives tests a private X display: the constructor spawns Xvfb, reads the display number it
 * reports through a pipe, and the programs started later are pointed at that display by their
 * environment. The server is reached in two ways, by shell tools run as separate processes and by
 * one Xlib connection that is opened on first use and kept until the destructor. X handles
 * requests asynchronously, so methods sync the connection or poll before relying on an effect.
 * Processes from Start belong to the caller, who has to wait for them; the destructor ends only
 * the window manager and the server.
 */
#include "support/xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/helpers.h"

// Xlib last: its macros (None, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace kelvo_test {

using namespace std::chrono_literals;

bool Installed(const std::string& tool) {
  std::string out;
  return RunCommand("command -v " + tool, out) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A variable of extraEnv replaces the one of the same name (a later one an earlier one).
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& extra : extraEnv) {
    // The compared part includes the '=', so "DISPLAY=:5" matches on 8 characters and leaves
    // "DISPLAYX=1" alone. Each extra entry must therefore contain a '='.
    const std::size_t nameEnd = extra.find('=') + 1;
    std::erase_if(env, [&](const std::string& entry) {
      return entry.compare(0, nameEnd, extra, 0, nameEnd) == 0;
    });
    env.push_back(extra);
  }
  // These arrays point into the strings of args and env, so neither may change before the spawn
  // call returns. Both need a closing null pointer.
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
  // SIGKILL cannot be caught, so the blocking wait that follows ends soon and leaves no zombie.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

bool Running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

XServer::XServer(const std::string& screen) {
  // mkdtemp writes the final name into this array, so it cannot be a string literal. If it fails,
  // configHome_ stays empty and the destructor removes nothing.
  char config[] = "/tmp/kelvo-xconfig-XXXXXX";
  if (mkdtemp(config)) configHome_ = config;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = Spawn(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
      {}, "/dev/null");
  // The parent's copy of the write end has to go before reading. Otherwise a server that failed to
  // start would never produce an end of file, and the read below would block for good.
  close(fds[1]);
  // Xvfb writes the display number and a line end once it accepts clients.
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (number.empty()) return;
  // Connection only opens a non-empty display name, so this comes before the polling, which lasts
  // about 5 s (250 times 20 ms).
  display_ = ":" + number;
  // A busy machine may keep the new server from answering for a moment: wait until it
  // takes a connection, so that the programs started on it find their display.
  for (int i = 0; i < 250 && !Connection(); ++i) std::this_thread::sleep_for(20ms);
}

XServer::~XServer() {
  if (!configHome_.empty()) {
    std::string ignored;
    RunCommand("rm -rf " + Quote(configHome_), ignored);
  }
  if (windowManager_ > 0) {
    kill(windowManager_, SIGTERM);
    waitpid(windowManager_, nullptr, 0);
  }
  // The connection closes while the server still runs, because Xlib ends the whole process when it
  // finds its connection broken.
  if (connection_) XCloseDisplay(connection_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string XServer::Xdotool(const std::string& args) const {
  std::string out;
  RunCommand(DisplayVariable() + " xdotool " + args, out);
  return out;
}

bool XServer::StartWindowManager() {
  if (windowManager_ > 0) return true;
  if (display_.empty() || !Installed("openbox") || !Installed("wmctrl")) return false;
  windowManager_ = Start({"openbox"}, "/dev/null");
  // wmctrl -m answers once a window manager has taken the screen.
  return windowManager_ > 0 && WaitUntil([&] { return Wmctrl("-m") == 0; });
}

int XServer::Wmctrl(const std::string& args) const {
  std::string ignored;
  return RunCommand(DisplayVariable() + " wmctrl " + args + " 2>/dev/null", ignored);
}

pid_t XServer::Start(const std::vector<std::string>& args, const std::string& outputFile,
                     const std::vector<std::string>& extraEnv) const {
  std::vector<std::string> env = {DisplayVariable(),
                                  "LSAN_OPTIONS=print_suppressions=0:suppressions=" KELVO_SOURCE_DIR
                                  "/tests/host/lsan.supp",
                                  "XDG_CONFIG_HOME=" + configHome_, "XDG_PICTURES_DIR="};
  // Appended last, so that Spawn lets the caller's variables win over the defaults above.
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return Spawn(args, env, outputFile);
}

pid_t XServer::StartIn(const std::string& directory, const std::string& command) const {
  // exec replaces the shell, so the returned process id is the command's own and signals reach it
  // directly.
  return Start({"sh", "-c", "cd " + Quote(directory) + " && exec " + command},
               directory + "/out.txt");
}

unsigned long XServer::FocusWindow(const std::string& title) {
  const unsigned long window = FindWindow(title);
  if (window == 0 || !Focus(window)) return 0;
  return window;
}

unsigned long XServer::FindWindow(const std::string& title) const {
  for (int i = 0; i < 500; ++i) {
    // xdotool takes the name as a regular expression: the anchors make it match the whole title,
    // and special characters in title keep their pattern meaning.
    const std::string id = Xdotool("search --name " + Quote("^" + title + "$"));
    if (!id.empty()) return std::stoul(id);
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

void XServer::MapKeysyms(const std::vector<std::string>& names) {
  Display* x = Connection();
  if (!x) return;
  int first = 0, last = 0;
  XDisplayKeycodes(x, &first, &last);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(first), last - first + 1, &perCode);
  if (!map) return;
  // The map holds perCode keysyms for each keycode, starting at first. With first 8 and perCode 7,
  // code 10 owns entries 14 to 20.
  auto unused = [&](int code) {
    for (int k = 0; k < perCode; ++k)
      if (map[(code - first) * perCode + k] != NoSymbol) return false;
    return true;
  };
  int code = last;
  for (const std::string& name : names) {
    KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) continue;
    while (code >= first && !unused(code)) --code;
    if (code < first) break;
    XChangeKeyboardMapping(x, code, 1, &sym, 1);
    // map is a snapshot that does not show the change just made, so without this step the next
    // name would land on the same keycode.
    --code;
  }
  XFree(map);
  // xdotool talks to the server over a connection of its own, so the new mapping has to be in
  // force before this returns.
  XSync(x, False);
}

_XDisplay* XServer::Connection() {
  if (!connection_ && !display_.empty()) connection_ = XOpenDisplay(display_.c_str());
  return connection_;
}

namespace {

// Xlib's own handler ends the process on an error; a capture of a window that is gone
// (the program ended) is an empty one instead.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::vector<std::uint8_t> XServer::Capture(unsigned long window, int width, int height) {
  std::vector<std::uint8_t> rgb;
  Display* x = Connection();
  if (!x) return rgb;
  // Errors of earlier requests arrive here, while the previous handler is still set, and are not
  // swallowed with those of the capture.
  XSync(x, False);
  auto* const previous = XSetErrorHandler(IgnoreXError);
  XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSync(x, False);
  XSetErrorHandler(previous);
  if (!image) return rgb;
  // Counts the zero bits below a channel's mask: 0xFF0000 gives 16, so pixel 0x123456 yields red
  // 0x12. Values are not scaled, so full-range bytes need 8-bit channels.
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
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y)
    for (int xx = 0; xx < width; ++xx) {
      const unsigned long p = XGetPixel(image, xx, y);
      rgb.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> rs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> gs));
      rgb.push_back(static_cast<std::uint8_t>((p & image->blue_mask) >> bs));
    }
  XDestroyImage(image);
  return rgb;
}

bool XServer::Focus(unsigned long window) {
  const std::string id = std::to_string(window);
  return WaitUntil([&] {
    Xdotool("windowfocus --sync " + id);
    return Xdotool("getwindowfocus") == id + "\n";
  });
}

unsigned long XServer::OpenWindow(const std::string& title) {
  Display* x = Connection();
  if (!x) return 0;
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
  XStoreName(x, window, title.c_str());
  XMapWindow(x, window);
  XSync(x, False);
  // The title search could find another window of the same name, which counts as a failure here.
  return FindWindow(title) == window ? window : 0;
}

bool XServer::PointerGrabbed() {
  Display* x = Connection();
  if (!x) return false;
  const int status = XGrabPointer(x, DefaultRootWindow(x), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  // The test is to try a grab; one that succeeds is given back at once, or it would keep the
  // pointer from the programs being tested.
  if (status == GrabSuccess) XUngrabPointer(x, CurrentTime);
  XSync(x, False);
  return status == AlreadyGrabbed;
}

bool XServer::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so the condition runs at least once even with a zero timeout.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

void XServer::CloseWindow(unsigned long window) {
  Display* x = Connection();
  if (!x) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, which decides
  // itself whether to close. Nothing here waits for that.
  XSendEvent(x, window, False, NoEventMask, &e);
  XFlush(x);
}

}  // namespace kelvo_test
