// Test support for the stand-in machine: start it headless with chosen options, give it
// input, look at the screen as it is shown and at what went to the console.
//
// How tests use it:
//  - It is the library kelvo_host_testing, which only tests and benchmarks link; the
//    program itself never contains it.
//  - Every test executable links kelvo_test_main, whose main starts the machine headless
//    and starts it afresh (StartHeadless with default Options) before every test. A test
//    that needs other options calls StartHeadless itself.
//  - Input: PushKey puts a key word into the keyboard buffer at once; SetMouse moves the
//    mouse and sets its buttons at once; Feed adds script lines (the --script format),
//    timed from the current machine time, that happen as the program polls and waits.
//  - The clock is virtual: every input poll advances it by a quarter millisecond, Delay
//    by its time; ReadKey with nothing to read jumps to the next fed event.
//  - host::Exit does not end the test executable: it throws ExitCalled with the code.
//    Use ExitCodeOf(function) or catch ExitCalled. The end of the input (ReadKey with an
//    empty buffer and nothing fed, or Options::maxVirtualMs passed) is like closing the
//    window: host::Exit(0), so a program waiting for keys that never come ends instead
//    of hanging the test.
//  - Console output is captured, not printed: ConsoleText() holds it (code page 437).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ega_palette.h"
#include "host/files/fault_points.h"
#include "host/host.h"
#include "host/texts.h"

namespace host::testing {

struct Options {
  std::uint8_t adapter = 1;  // what ProbeAdapter finds: 1 VGA, 2 EGA, 0 none
  bool mouse = true;         // a mouse driver is installed
  DateTime clock{2024, 6, 1, 12, 0, 0};
  bool haveSeed = true;
  std::uint32_t seed = 1;
  std::vector<std::string> args;    // ProgramArgs(), code page 437
  std::string shotsDirectory;       // where fed 'shot' events write; empty: current directory
  double maxVirtualMs = 3'600'000;  // the machine stops (Exit(0)) after an hour of its time
  texts::Language language = texts::Language::kGerman;
};

// Resets the whole machine: text mode, cleared screen, default palette, empty keyboard
// buffer and flags 0, mouse driver reset state, virtual clock at 0, no fed events, console
// capture emptied.
void StartHeadless(const Options& options = {});

// Thrown by host::Exit while the machine runs under the test support.
struct ExitCalled {
  int code;
};
// Runs function; the exit code it ended with through host::Exit, or -1 when it returned.
int ExitCodeOf(const std::function<void()>& function);

// Input.
void PushKey(std::uint16_t word);  // dropped when the 15-word buffer is full, like the BIOS
int KeysWaiting();
// Moves the mouse to (x, y) (with the mickeys of the move) and sets the buttons held
// (bit 0 left, 1 right, 2 middle); releasing a button counts a release at (x, y).
void SetMouse(int x, int y, int buttons);
// Script lines timed from now; a bad line fails with std::invalid_argument ("line N: ...").
void Feed(std::string_view script);
// Runs the due fed events and lets ms of machine time pass (like Delay, without a poll).
void Advance(double ms);

// The mouse driver's own state, for checks.
int MouseLevel();  // visibility level: 0 shown, below 0 hidden

// The screen as it is shown: through the display start with the pointer drawn over it.
// 640 x ShownHeight() pixels (480 in text mode).
int ShownHeight();
std::vector<std::uint8_t> ShownIndices();  // colour indices after the pointer
std::vector<std::uint8_t> ShownRgb();      // through the palette, 3 bytes a pixel
Rgb ShownPixel(int x, int y);
bool WriteShownPng(const std::string& path);
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height);

// Failures of the file services: the k-th file operation from now (1 = the next) fails
// with kAccessDenied, doing nothing (a failed close still gives its handle back); 0: none.
// Counted are FileOpen, FileCreate, FileRead, FileWrite, FileSeek, FileSize, FileClose,
// FileDelete, FileRename, FileFlush, FileReplace and DirectoryFlush. StartHeadless sets 0.
void FailFileOperation(int k);
// The file operations counted since the last FailFileOperation (or StartHeadless).
int FileOperationCount();
// A hook at the steps inside a safe replacement (host/files/fault_points.h: plant a file,
// hold a save while another program saves, or fail the step by returning true); nullptr:
// none. StartHeadless sets none.
using FileStep = file_faults::Step;
void OnFileStep(file_faults::StepHook hook);
// Unique temporary names ".STEM-000001", ".STEM-000002", ... from now on (empty: as usual).
void PredictableUniqueNames(const std::string& stem);

// Console output since the start (code page 437, lines ended by "\n").
const std::string& ConsoleText();
void ClearConsole();

}  // namespace host::testing
