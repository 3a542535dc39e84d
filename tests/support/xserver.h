// Real-window tests: an Xvfb server of the test's own, programs started on it, xdotool
// and captures of a window. No Xlib type appears here.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace kelvo_test {

// Whether a program of that name is on the PATH.
bool Installed(const std::string& tool);

// Starts args[0] (searched on the PATH) with the environment and extraEnv (which replaces a
// variable of the same name, a later entry an earlier one), its standard
// output into outputFile (none: inherited); the process id, -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& outputFile);

// Waits for a child to end; its exit code, or -1 after an abnormal end or the timeout
// (the child is killed then).
int WaitFor(pid_t pid, std::chrono::milliseconds timeout);
// Whether a child is still running (it has not ended and been waited for).
bool Running(pid_t pid);

// An Xvfb server (1024 x 768, 24 bits, unless another screen is given as "WxHxD") on the
// first free display; stopped at the end of scope. display() is empty when it did not start.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // The variable that points a program at this server: "DISPLAY=:N".
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }
  // Starts args[0] (as Spawn does) on this server, with the leak reports of the libraries
  // behind the window suppressed, the desktop's configuration in a folder of this server's
  // own (configHome) and no pictures folder, plus extraEnv; the process id, -1 when it
  // cannot start.
  pid_t Start(const std::vector<std::string>& args, const std::string& outputFile,
              const std::vector<std::string>& extraEnv = {}) const;
  // The XDG_CONFIG_HOME of the programs started here (empty at first, removed at the end).
  const std::string& configHome() const { return configHome_; }
  // Runs the shell command line in directory on this server (as Start does), its standard
  // output into directory/out.txt.
  pid_t StartIn(const std::string& directory, const std::string& command) const;
  // Waits for the window of this title (as FindWindow does) and gives it the focus (as
  // Focus does); the window's id, 0 when none appeared or it did not take the focus.
  unsigned long FocusWindow(const std::string& title);
  // Runs xdotool with args on this server; its standard output.
  std::string Xdotool(const std::string& args) const;
  // Starts a window manager (openbox) on this server and waits until it manages windows,
  // as a desktop's would; false when it cannot (openbox or wmctrl missing, or no start in
  // 10 s). It is stopped with the server.
  bool StartWindowManager();
  // Runs wmctrl with args on this server (through the window manager); its exit code.
  int Wmctrl(const std::string& args) const;
  // Waits up to 10 s for a window with exactly this title; its id, 0 when none appeared.
  unsigned long FindWindow(const std::string& title) const;
  // The top left width x height pixels of the window as RGB bytes; empty when they
  // cannot be read.
  std::vector<std::uint8_t> Capture(unsigned long window, int width, int height);
  // Asks the window to close, as a window manager does for its close button.
  void CloseWindow(unsigned long window);
  // Gives the window the focus, trying until the server says it has it (a window that
  // was only just created may not be shown yet); false when it did not take it in 10 s.
  bool Focus(unsigned long window);
  // Opens a second window (100 x 100 at the top left) that can take the focus; its id, 0
  // when it cannot be opened. It lives as long as the server object.
  unsigned long OpenWindow(const std::string& title);
  // Whether a program holds the pointer (a grab of it, as relative mouse mode takes).
  bool PointerGrabbed();
  // Waits up to timeout for condition (looked at every 20 ms); its last answer.
  static bool WaitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Puts keysyms (X names such as "adiaeresis") on spare keycodes of the server's keymap,
  // so that xdotool types them on a key of their own instead of remapping one for a
  // moment, which a busy program may read after the mapping was undone.
  void MapKeysyms(const std::vector<std::string>& names);

 private:
  _XDisplay* Connection();

  pid_t pid_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;
  std::string configHome_;
  _XDisplay* connection_ = nullptr;
};

}  // namespace kelvo_test
