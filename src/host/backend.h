// The two backends the machine runs on: a window (real time, paced, the SDL2 window in
// sdl/) or headless (virtual time, input from the script only). One is chosen when the
// machine is reset and serves every call until the next reset.
#pragma once

namespace host::machine {

struct Backend {
  // Machine milliseconds since the reset.
  double (*nowMs)();
  // The same for the BIOS tick count and the real-time clock, which count in steps of
  // 55 ms and a second: it may lag nowMs by a few milliseconds and costs less to read.
  double (*tickMs)();
  // One input poll after the due script events; charge when the poll lets a quantum pass.
  void (*poll)(bool charge);
  // Lets the machine run until machine time deadlineMs.
  void (*runUntil)(double deadlineMs);
  // ReadKey found the buffer empty: lets time pass towards the next input.
  void (*awaitKey)();
  // True when there is something to show graphics modes on.
  bool (*displayFound)();
  // A graphics mode was set: the backend gets ready to show it.
  void (*enterGraphics)();
  // The program ends with exit code code: the last picture is shown and the backend closes.
  void (*shutDown)(int code);
  // The machine is reset: the backend's own state as at start.
  void (*reset)();
};

const Backend& HeadlessBackend();
const Backend& WindowBackend();

}  // namespace host::machine
