// Finding and reading the program's own data files (font and pictures).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest block of memory the loaders take for a file; a larger file is refused with
// the memory message.
inline constexpr std::uint32_t kLargestFreeBlock = 0xFFFF;

// The folder the loaders fall back on, ending in the host's separator: the host's data
// directory beside the program unless another one was set (nullopt: the host's again).
std::string DataFileFolder();
void SetDataFileFolder(std::optional<std::string> folder);

// Opens name for reading: from the current directory, or, when it is not there, from the
// data directory beside the program. The result code is that of the current directory
// unless the file was not found there; then it is that of the data directory.
int OpenDataFile(std::string_view name, int& handle);

// Ends the program with the line for too little memory.
[[noreturn]] void StopForMemory();

// Puts the module back in its state at program start (for tests that run in any order).
void ResetDataFileState();
