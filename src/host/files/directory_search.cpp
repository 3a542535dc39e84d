// The DOS directory search over the host's folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "host/cp437.h"
#include "host/files/dos_results.h"
#include "host/files/folder_paths.h"
#include "host/host.h"

namespace host {
namespace {

bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Backtracking match of '*' (any run) and '?' (one character).
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "NAME.*" also matches a name without an extension, as DOS has it.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

}  // namespace

int FindFiles(std::string_view directory, std::string_view pattern, std::uint8_t attributes,
              std::vector<FoundFile>& found) {
  using namespace files;
  found.clear();
  const bool root = directory.empty() || directory == "/" || directory == "\\";
  Resolved r = Resolve(root ? std::string_view("/") : directory);
  if (!r.found || !IsDirectory(r.at, r.path)) return kPathNotFound;
  // The folder is listed, and its entries looked at, through one handle of its own.
  const int fd = openat(r.at, r.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kPathNotFound;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return kPathNotFound;
  }
  // The host path the folder's texts stand for (the held folder: where it was when taken).
  const std::string dirPath = r.at == AT_FDCWD ? r.path : std::string();
  std::string upperPattern = UpperName(pattern);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (root && (name == "." || name == "..")) continue;
    std::string cpName = cp437::FromUtf8(name);
    if (!RoundTrips(name)) continue;  // a name the program could not write
    if (name != "." && name != ".." && !IsPlainName(cpName)) continue;
    // The text of a folder GetCurrentDirectory gave out for another one: this entry could
    // not be told apart from it.
    if (!dirPath.empty() &&
        ShadowsRememberedFolder(dirPath == "/" ? "/" + name : dirPath + "/" + name))
      continue;
    struct stat st {};
    if (fstatat(fd, name.c_str(), &st, 0) != 0) continue;
    std::uint8_t attr = 0;
    if (S_ISDIR(st.st_mode))
      attr = kAttrDirectory;
    else if (S_ISREG(st.st_mode))
      attr = kAttrArchive;
    else
      continue;
    if (name[0] == '.' && name != "." && name != "..") attr |= kAttrHidden;
    if (faccessat(fd, name.c_str(), W_OK, 0) != 0 && !S_ISDIR(st.st_mode)) attr |= kAttrReadOnly;
    // Plain files always match; hidden ones and directories only when asked for.
    std::uint8_t special = attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
    if ((special & ~attributes) != 0) continue;
    if (!Matches(upperPattern, UpperName(cpName))) continue;
    std::uint32_t size = 0;
    if (S_ISREG(st.st_mode))
      size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                         : static_cast<std::uint32_t>(st.st_size);
    found.push_back({cpName, attr, size});
  }
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    std::string ua = UpperName(a.name), ub = UpperName(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return found.empty() ? kNoMoreFiles : kOk;
}

}  // namespace host
