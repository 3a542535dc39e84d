// What every fuzz harness shares: the headless machine started once, a working folder of
// its own that is the current directory, the fuzzer's bytes written there as a file, and
// the program's ends (host::Exit) caught so that a refused file is an ordinary outcome.
//
// A harness is one file NAME_fuzz.cpp that defines LLVMFuzzerTestOneInput and calls
// StartFuzzMachine() once (from LLVMFuzzerInitialize); fuzz/CMakeLists.txt builds it with
// one kelvo_fuzzer(NAME ...) line that names its libraries and its seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// Starts the machine headless (VGA, mouse, seed 1, a virtual clock that never runs out),
// makes a fresh temporary folder the current directory and points the data-file folder at
// the build's data files (KFONT, KPICT), so the harness can draw with the real font.
void StartFuzzMachine();

// Chooses the VGA adapter and mode, loads the pictures and the font and sets the mouse up,
// switched off: what a harness that draws screens needs before its first input.
void StartDrawing();

// The bytes as a file of that name in the working folder.
void WriteInput(std::string_view name, std::span<const std::uint8_t> bytes);

// Runs function; true when it returned, false when the program ended (host::Exit) inside
// it, as it does for a font or picture file it refuses.
bool Survives(const std::function<void()>& function);

// For the VGA and then the EGA adapter: the bytes as that adapter's file (vgaName or
// egaName), load run on it, and draw run when load returned.
void ForBothAdapters(std::span<const std::uint8_t> bytes, std::string_view vgaName,
                     std::string_view egaName, void (*load)(), void (*draw)());

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, size};
}
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
