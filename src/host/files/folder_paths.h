// How the program's paths find the host's files: the folder texts GetCurrentDirectory gave
// out, the folder the program holds by handle, and the look-up of names ignoring case.
//
// A path is resolved to a folder handle and a host path relative to it: the handle of the
// held folder for the folder itself and for a name directly in it (so that a rename of the
// folder, or a link put in its place, redirects nothing), else the current directory, for
// which a host path may also be absolute.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>

namespace host::files {

struct Resolved {
  int at = AT_FDCWD;         // the folder path is relative to
  std::string path;          // the host path, found components spelt as on disk
  bool found = false;        // the whole path exists
  bool parentFound = false;  // everything but the last component exists (as a directory)
  bool twins = false;        // a component matched two entries ignoring case, none exactly
  bool held = false;         // the held folder itself, or a name directly in it
};

// Finds path on disk: as written, or else one component at a time ignoring case, starting
// from the held folder or from the real folder of a remembered folder text it begins with.
Resolved Resolve(std::string_view programPath);

// Whether (at, path) names an entry (not following a link in the last step), a directory
// (following it).
bool Exists(int at, const std::string& path);
bool IsDirectory(int at, const std::string& path);

// Whether any entry of the folder (at, directory), whatever its characters, has name when
// case is ignored.
bool AnyEntryIgnoringCase(int at, const std::string& directory, const std::string& name);

// The folder of a host path ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The entry a chain of symbolic links starting at (at, path) ends at, relative to at (path
// itself when it is none); false for a loop or an unreadable link.
bool FinalTarget(int at, std::string path, std::string& target);

// Whether the folder entry full (a host path) has a text GetCurrentDirectory gave out for
// another folder, so that it could not be told apart from it.
bool ShadowsRememberedFolder(const std::string& full);

// Forgets the held folder and the folder texts (a machine reset).
void ForgetFolders();

}  // namespace host::files
