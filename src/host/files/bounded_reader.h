// The one way the program reads a small file of its own accord (the window settings, the
// desktop's folder names, an input script): a regular file only, checked on the opened
// handle and opened without waiting (a FIFO never blocks the start), and never more than
// a limit that fits the kind of file (a link to an endless device never fills the memory).
#pragma once

#include <cstddef>
#include <string>

namespace host::files {

enum class ReadOutcome { kOk, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads the whole file at the host path into bytes (empty unless kOk).
ReadOutcome ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes);

// Why a read failed, for a message ("is not a regular file", ...).
std::string ReadOutcomeText(ReadOutcome outcome, std::size_t limit);

}  // namespace host::files
