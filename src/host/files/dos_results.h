// What the pieces of the file layer share: the DOS result codes of host errors, and the
// names as the program sees them (code page 437, upper case as DOS compares them).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace host::files {

// The DOS result code of errno value error; parentFound tells a missing file (2) from a
// missing path (3).
int ErrnoResult(int error, bool parentFound);
// No room for the bytes: the disk, the user's quota or the largest file allowed is full.
bool DiskFullError(int error);

// A code page 437 name in upper case, umlauts included, as DOS compares names.
std::string UpperName(std::string_view cp);
// A host name the program can write: code page 437 holds every character of it.
bool RoundTrips(const std::string& hostName);

// The process's file creation mask.
mode_t CurrentUmask();

}  // namespace host::files
