// The one way the program writes a whole file: a new file of its own beside the old one
// (created exclusively, never an existing file nor a link), written, flushed, renamed into
// place in one step and the folder flushed; the old file or the new one, complete, at every
// moment. A name that is a symbolic link is written at the link's final target (the link
// stays). The writers' lock of the folder is held from the start (or the commit) to the
// rename. Sceneries (ReplaceBegin), high scores, the window settings, a recording and a
// picture are all written so.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/files/open_files.h"

namespace host::files {

// Starts the replacement of the host file (at, path) in file (a slot of its own; its fd is
// the new file, written with write(2)). temporaryName: the temporary file's name (code page
// 437) when no entry of that name exists in any case; else, and when it is empty, a unique
// hidden name. With lockNow the folder's lock is taken here (and the leftovers of killed
// replacements of the same name removed), else at the commit.
int BeginReplacement(int at, const std::string& path, std::string_view temporaryName, bool lockNow,
                     OpenFile& file);
// Puts the new file in place (mustBeNew: never over anything); the file stays to be closed
// with CloseFile, which lets the folder and the lock go.
int CommitReplacement(OpenFile& file, bool mustBeNew);

// Writes bytes as the whole file at the host path (its mode: the old file's, a new one
// newMode without the umask); true when it is in place.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    mode_t newMode = 0644);

}  // namespace host::files
