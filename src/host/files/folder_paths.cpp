#include "host/files/folder_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <vector>

#include "host/cp437.h"
#include "host/files/dos_results.h"
#include "host/host.h"

namespace host {
namespace files {
namespace {

// The folder texts GetCurrentDirectory gave out, and every leading part of them, with the
// host paths they stand for (a text may hold "?" for a character code page 437 lacks).
std::map<std::string, std::string> folderTexts;
constexpr std::size_t kMaxFolderTexts = 4096;

// The folder the program holds: its text (code page 437, "/" separators, no trailing one),
// the host path it had when it was taken, and its handle.
struct HeldFolder {
  std::string text;
  std::string hostPath;
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};
HeldFolder held;

void CloseHeld() {
  if (held.fd >= 0) close(held.fd);
  held = HeldFolder{};
}

// The directory (at, directory) opened for listing; nullptr when it cannot be.
DIR* OpenListing(int at, const std::string& directory) {
  const int fd = openat(at, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (!dir) close(fd);
  return dir;
}

enum class Match { None, One, Twins };

// The entry of (at, directory) whose name equals name when case is ignored, among the names
// the program can write; Twins when two of them do (match then holds the first).
Match FindIgnoringCase(int at, const std::string& directory, const std::string& name,
                       std::string& match) {
  match.clear();
  DIR* dir = OpenListing(at, directory);
  if (!dir) return Match::None;
  std::string wanted = UpperName(cp437::FromUtf8(name));
  Match result = Match::None;
  while (dirent* entry = readdir(dir)) {
    std::string entryName = entry->d_name;
    if (!RoundTrips(entryName) || UpperName(cp437::FromUtf8(entryName)) != wanted) continue;
    if (result == Match::One) {
      result = Match::Twins;
      break;
    }
    match = entryName;
    result = Match::One;
  }
  closedir(dir);
  return result;
}

// The longest leading part of text (separators "/") that is a remembered folder text:
// its host path in host, the length of the part in used. False when there is none.
bool RememberedFolder(const std::string& text, std::string& host, std::size_t& used) {
  // Only an absolute text can start with a folder text (they all start with "/").
  if (folderTexts.empty() || text.empty() || text[0] != '/') return false;
  for (std::size_t end = text.size(); end > 0 && end != std::string::npos;
       end = text.rfind('/', end - 1)) {
    auto it = folderTexts.find(text.substr(0, end));
    if (it != folderTexts.end()) {
      host = it->second;
      used = end;
      return true;
    }
  }
  return false;
}

// text with "/" separators and without a trailing one (the root: the empty text).
std::string NormalText(std::string_view programPath) {
  std::string text(programPath);
  std::replace(text.begin(), text.end(), '\\', '/');
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// The held folder itself, or a name directly in it, through the held handle.
bool ResolveInHeld(const std::string& text, Resolved& r) {
  if (held.fd < 0) return false;
  if (text == held.text && !text.empty()) {
    r.at = held.fd;
    r.path = ".";
    r.found = r.parentFound = r.held = true;
    return true;
  }
  const std::string prefix = held.text + "/";
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string leaf = text.substr(prefix.size());
  if (leaf.find('/') != std::string::npos || leaf == "." || leaf == "..") return false;
  r.at = held.fd;
  r.held = true;
  r.parentFound = true;
  r.path = cp437::ToUtf8(leaf);
  if (Exists(held.fd, r.path)) {
    r.found = true;
    return true;
  }
  std::string match;
  const Match lookup = FindIgnoringCase(held.fd, ".", r.path, match);
  if (lookup == Match::One) {
    r.path = match;
    r.found = true;
  }
  r.twins = lookup == Match::Twins;
  return true;
}

}  // namespace

bool Exists(int at, const std::string& path) {
  struct stat st {};
  return fstatat(at, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsDirectory(int at, const std::string& path) {
  struct stat st {};
  return fstatat(at, path.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool AnyEntryIgnoringCase(int at, const std::string& directory, const std::string& name) {
  DIR* dir = OpenListing(at, directory);
  if (!dir) return false;
  std::string wanted = UpperName(cp437::FromUtf8(name));
  bool any = false;
  while (dirent* entry = readdir(dir))
    if (UpperName(cp437::FromUtf8(entry->d_name)) == wanted) {
      any = true;
      break;
    }
  closedir(dir);
  return any;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Resolved Resolve(std::string_view programPath) {
  Resolved r;
  if (programPath.empty()) return r;
  const std::string text = NormalText(programPath);
  if (ResolveInHeld(text, r)) return r;
  if (text.empty()) {  // the root
    r.path = "/";
    r.found = r.parentFound = true;
    return r;
  }
  std::string base;
  std::size_t used = 0;
  if (!RememberedFolder(text, base, used)) base.clear(), used = 0;
  const std::string rest = text.substr(used);
  std::string hostText = base + cp437::ToUtf8(rest);
  if (Exists(AT_FDCWD, hostText)) {
    r.path = hostText;
    r.found = r.parentFound = true;
    return r;
  }
  std::vector<std::string> parts;
  std::size_t pos = 0;
  bool absolute = !base.empty() || text[0] == '/';
  while (pos <= rest.size()) {
    std::size_t end = rest.find('/', pos);
    if (end == std::string::npos) end = rest.size();
    if (end > pos) parts.push_back(cp437::ToUtf8(rest.substr(pos, end - pos)));
    pos = end + 1;
  }
  std::string result = base;  // the components found so far, as spelt on disk
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string sep = result.empty() && !absolute ? "" : "/";
    const std::string listed = result.empty() ? (absolute ? "/" : ".") : result;
    std::string candidate = result + sep + parts[i];
    if (!Exists(AT_FDCWD, candidate)) {
      std::string match;
      Match lookup = FindIgnoringCase(AT_FDCWD, listed, parts[i], match);
      if (lookup != Match::One) {
        r.parentFound = i + 1 == parts.size() && IsDirectory(AT_FDCWD, listed);
        r.twins = lookup == Match::Twins;
        r.path = candidate;
        for (std::size_t k = i + 1; k < parts.size(); ++k) r.path += "/" + parts[k];
        return r;
      }
      candidate = result + sep + match;
    }
    result = candidate;
  }
  r.path = result;
  r.found = r.parentFound = true;
  return r;
}

bool FinalTarget(int at, std::string path, std::string& target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (fstatat(at, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    ssize_t n = readlinkat(at, path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    link.resize(static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return false;
}

bool ShadowsRememberedFolder(const std::string& full) {
  auto it = folderTexts.find(cp437::FromUtf8(full));
  return it != folderTexts.end() && it->second != full;
}

void ForgetFolders() {
  folderTexts.clear();
  CloseHeld();
}

}  // namespace files

using files::Resolve;

int HoldFolder(std::string_view directory) {
  files::CloseHeld();
  const std::string text = files::NormalText(directory);
  files::Resolved r = Resolve(text);
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  // The folder as it is now, its last step never a link: whatever is put at its name later,
  // the handle stays with this folder.
  const int fd = open(r.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return errno == ELOOP || errno == ENOTDIR ? kPathNotFound : files::ErrnoResult(errno, true);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return kAccessDenied;
  }
  files::held = {text, r.path, fd, st.st_dev, st.st_ino};
  return kOk;
}

void ReleaseFolder() {
  files::CloseHeld();
}

bool HeldFolderMoved() {
  if (files::held.fd < 0) return false;
  struct stat st {};
  return stat(files::held.hostPath.c_str(), &st) != 0 || st.st_dev != files::held.device ||
         st.st_ino != files::held.inode;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || (out.back() != '/' && out.back() != '\\')) out.push_back('/');
  out.append(name);
  return out;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || b == '/' || b == '\\';
  });
}

std::string ChildPath(std::string_view directory, std::string_view name) {
  return IsPlainName(name) ? JoinPath(directory, name) : std::string();
}

// The text given out stands for the real folder from now on, and so does every leading
// part of it for the folder it names.
int GetCurrentDirectory(std::string& directory) {
  directory.clear();
  std::string buffer(256, '\0');
  while (!getcwd(buffer.data(), buffer.size())) {
    // A longer path than the host's limit could not be used as a path anyway.
    if (errno != ERANGE || buffer.size() >= PATH_MAX) return kPathNotFound;
    buffer.resize(std::min<std::size_t>(buffer.size() * 2, PATH_MAX));
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  // Linux marks a folder outside the process's root as "(unreachable)".
  if (buffer.empty() || buffer[0] != '/') return kPathNotFound;
  if (buffer == "/") return kOk;
  if (files::folderTexts.size() > files::kMaxFolderTexts) files::folderTexts.clear();
  for (std::size_t end = buffer.find('/', 1);; end = buffer.find('/', end + 1)) {
    std::string part = buffer.substr(0, end);
    files::folderTexts[cp437::FromUtf8(part)] = part;
    if (end == std::string::npos) break;
  }
  directory = cp437::FromUtf8(buffer);
  return kOk;
}

int ChangeDirectory(std::string_view directory) {
  files::Resolved r = Resolve(directory.empty() ? std::string_view("/") : directory);
  if (!r.found || !files::IsDirectory(r.at, r.path)) return kPathNotFound;
  // The held folder is entered through its handle, wherever it went.
  if (r.held && r.path == ".") return fchdir(r.at) == 0 ? kOk : kPathNotFound;
  if (chdir(r.path.c_str()) != 0) return kPathNotFound;
  return kOk;
}

}  // namespace host
