// A small program over the machine alone, for the tests that run a real program: it sets
// a graphics mode, draws a test picture into the screen and prints every key word it
// reads until Esc.
//
//   host_probe [HOST OPTIONS] [ega] [pointer] [stray] [game]
//     ega      mode 10h (640 x 350) instead of mode 12h
//     pointer  the mouse pointer is shown
//     late     the same once the program has ended, after the window has closed (the
//              last X errors reach the program while it shuts its connections down)
//     pad      a virtual game controller is attached; the key G then presses its buttons
//              one after the other (each let go once its key word is read): the d-pad's
//              four, the left stick left and down, A, Start, Back and B, which end as Esc;
//              with game, G presses A alone, which a frame then reads
//     game     plays a game's frames of 50 ms (GameRunning): each reads one key at most and
//              the mouse's motion; a key prints "key XXXX N" (N: the words still waiting),
//              P also "motion DX DY" (the motion summed since the start), and a focus loss
//              prints "pause" and waits for a key, as the game's pause does
//     stray    once the window is open, a message is sent to an X window that is already
//              gone, on a connection of its own (prints "stray" when the program lives on)
// Output: "adapter N", then "key XXXX" for every key word (hex), "bye" at Esc.
// The key P also prints "mouse X Y BUTTONS", T "seed N clock YYYY-MM-DD HH:MM:SS" (seed
// "-" when none was given).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/testing.h"
#include "host/window.h"

#ifdef HOST_PROBE_X11
#include <X11/Xlib.h>
#endif

namespace {

// Each line goes out at once: the window tests read the output while the probe runs.
void Print(const std::string& line) {
  host::ConsoleWriteLine(line);
  std::fflush(stdout);
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

void Draw(int height) {
  std::uint8_t* screen = host::Screen();
  auto put = [&](int x, int y, int c) {
    if (x >= 0 && x < host::kScreenWidth && y >= 0 && y < height)
      screen[y * host::kScreenWidth + x] = static_cast<std::uint8_t>(c & 15);
  };
  // Sixteen colour bars, a frame, diagonals and a fine checker board.
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < host::kScreenWidth; ++x) put(x, y, x / 40);
  for (int x = 0; x < host::kScreenWidth; ++x) {
    put(x, 0, 15);
    put(x, height - 1, 15);
  }
  for (int y = 0; y < height; ++y) {
    put(0, y, 15);
    put(host::kScreenWidth - 1, y, 15);
  }
  for (int i = 0; i < height / 2; ++i) {
    put(i, height / 2 + i, 14);
    put(host::kScreenWidth - 1 - i, height / 2 + i, 10);
  }
  for (int y = height / 2 + 20; y < height - 20; ++y)
    for (int x = 300; x < 340; ++x) put(x, y, ((x + y) & 1) ? 12 : 9);
  host::SetPaletteRegister(6, 0x06);  // brown turned into the plain EGA value
}

// What SDL's wakeup message meets when the server has already destroyed the window.
void SendToVanishedWindow() {
#ifdef HOST_PROBE_X11
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(x, gone);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = gone;
  e.xclient.format = 32;
  XSendEvent(x, gone, False, NoEventMask, &e);
  XSync(x, False);
  XCloseDisplay(x);
  Print("stray");
#endif
}

// One key word, as every mode prints it.
void PrintKey(std::uint16_t key, const std::string& more = "") {
  Print("key " + Hex(key) + more);
}

// Each of the virtual controller's buttons and the stick, held until its key word is read.
void PressPadButtons() {
  using host::window::PadButton;
  using host::window::SetVirtualPadButton;
  using host::window::SetVirtualPadStick;
  for (PadButton button : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) {
    SetVirtualPadButton(button, true);
    PrintKey(host::ReadKey());
    SetVirtualPadButton(button, false);
    host::Delay(20);
  }
  for (int axis : {0, 1}) {
    SetVirtualPadStick(axis, axis == 0 ? -32768 : 32767);
    PrintKey(host::ReadKey());
    SetVirtualPadStick(axis, 0);
    host::Delay(20);
  }
  for (PadButton button : {PadButton::A, PadButton::Start, PadButton::Back, PadButton::B}) {
    SetVirtualPadButton(button, true);
    const std::uint16_t key = host::ReadKey();
    PrintKey(key);
    SetVirtualPadButton(button, false);
    host::Delay(20);
    if (button == PadButton::B) {
      Print("bye");
      host::Exit(0);
    }
  }
}

[[noreturn]] void PlayFrames(bool pad) {
  int dxSum = 0, dySum = 0;
  host::GameRunning(true);
  for (;;) {
    host::Delay(50);
    int dx = 0, dy = 0;
    host::MouseGetMotion(dx, dy);
    dxSum += dx;
    dySum += dy;
    if (host::FocusLost()) {
      Print("pause");
      host::GameRunning(false);
      host::FlushKeyboard();
      PrintKey(host::ReadKey());
      host::GameRunning(true);
      continue;
    }
    if (!host::KeyAvailable()) continue;
    const std::uint16_t key = host::ReadKey();
    PrintKey(key, " " + std::to_string(host::testing::KeysWaiting()));
    if ((key >> 8) == 0x19) Print("motion " + std::to_string(dxSum) + " " + std::to_string(dySum));
    // G with a controller: its A, held until a frame has read its key.
    if ((key >> 8) == 0x22 && pad) {
      host::window::SetVirtualPadButton(host::window::PadButton::A, true);
      while (!host::KeyAvailable()) host::Delay(50);
      host::window::SetVirtualPadButton(host::window::PadButton::A, false);
    }
    if ((key >> 8) == 0x01) {
      Print("bye");
      host::Exit(0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  host::Start(argc, argv);
  bool ega = false, pointer = false, stray = false, late = false, game = false, pad = false;
  for (const std::string& arg : host::ProgramArgs()) {
    if (arg == "ega") ega = true;
    if (arg == "pointer") pointer = true;
    if (arg == "stray") stray = true;
    if (arg == "late") late = true;
    if (arg == "game") game = true;
    if (arg == "pad") pad = true;
  }
  std::uint8_t adapter = host::ProbeAdapter();
  Print("adapter " + std::to_string(adapter));
  if (adapter == 0) host::Exit(0);
  host::SetVideoMode(ega ? 0x10 : 0x12);
  Draw(host::ScreenHeight());
  if (host::MouseDriverInstalled()) {
    host::MouseReset();
    host::MouseSetYRange(0, host::ScreenHeight() - 1);
    if (pointer) host::MouseShow();
  }
  if (stray) SendToVanishedWindow();
  if (late) std::atexit(SendToVanishedWindow);
  if (pad && !host::window::AttachVirtualPad()) Print("no virtual pad");
  if (game) PlayFrames(pad);
  for (;;) {
    if (!host::KeyAvailable()) continue;
    std::uint16_t key = host::ReadKey();
    PrintKey(key);
    if ((key >> 8) == 0x19) {  // P
      int x = 0, y = 0, b = 0;
      host::MouseGetState(x, y, b);
      Print("mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b));
    }
    if ((key >> 8) == 0x14) {  // T
      std::uint32_t seed = 0;
      const bool haveSeed = host::SeedOption(seed);
      const host::DateTime t = host::ClockNow();
      char clock[32];
      std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                    t.hour, t.minute, t.second);
      Print("seed " + (haveSeed ? std::to_string(seed) : std::string("-")) + " clock " + clock);
    }
    if ((key >> 8) == 0x22 && pad) PressPadButtons();
    if ((key >> 8) == 0x01) {
      Print("bye");
      host::Exit(0);
    }
  }
}
