// A small program over the machine alone, for the tests that run a real program: it sets
// a graphics mode, draws a test picture into the screen and prints every key word it
// reads until Esc.
//
//   host_probe [HOST OPTIONS] [ega] [pointer]
//     ega      mode 10h (640 x 350) instead of mode 12h
//     pointer  the mouse pointer is shown
//     stray    once the window is open, a message is sent to an X window that is already
//              gone, on a connection of its own (prints "stray" when the program lives on)
// Output: "adapter N", then "key XXXX" for every key word (hex), "bye" at Esc.
// The key P also prints "mouse X Y BUTTONS", T "seed N clock YYYY-MM-DD HH:MM:SS" (seed
// "-" when none was given).
#include <cstdio>
#include <string>

#include "host/host.h"

#ifdef HOST_PROBE_X11
#include <X11/Xlib.h>
#endif

namespace {

void Print(const std::string& line) {
  host::ConsoleWriteLine(line);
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

}  // namespace

int main(int argc, char** argv) {
  host::Start(argc, argv);
  bool ega = false, pointer = false, stray = false;
  for (const std::string& arg : host::ProgramArgs()) {
    if (arg == "ega") ega = true;
    if (arg == "pointer") pointer = true;
    if (arg == "stray") stray = true;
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
  for (;;) {
    if (!host::KeyAvailable()) continue;
    std::uint16_t key = host::ReadKey();
    Print("key " + Hex(key));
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
    if ((key >> 8) == 0x01) {
      Print("bye");
      host::Exit(0);
    }
  }
}
