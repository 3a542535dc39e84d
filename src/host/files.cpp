// DOS file and directory services over the host's file system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "host/cp437.h"
#include "host/file_faults.h"
#include "host/host.h"
#include "host/machine.h"

namespace host {

namespace file_faults {
namespace {
int failAt = 0;
int count = 0;
}  // namespace

void FailAt(int k) {
  failAt = k;
  count = 0;
}
int Count() {
  return count;
}
bool Next() {
  ++count;
  return failAt > 0 && count == failAt;
}
}  // namespace file_faults

namespace {

// DOS keeps handles 0..4 for the standard devices; the program's files get 5 and up.
constexpr int kFirstHandle = 5;
constexpr int kMaxOpenFiles = 15;

struct OpenFile {
  int fd = -1;
};
std::array<OpenFile, kMaxOpenFiles> openFiles;

std::string UpperName(std::string_view cp) {
  std::string out(cp);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 'a' + 'A');
    else if (b == 0x84)
      c = static_cast<char>(0x8E);  // ä
    else if (b == 0x94)
      c = static_cast<char>(0x99);  // ö
    else if (b == 0x81)
      c = static_cast<char>(0x9A);  // ü
  }
  return out;
}

// The program's text as a host path (UTF-8, "/" between components).
std::string HostText(std::string_view path) {
  std::string utf8 = cp437::ToUtf8(path);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of directory whose name equals name when case is ignored; empty if none.
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return {};
  std::string wanted = UpperName(cp437::FromUtf8(name));
  std::string match;
  while (dirent* entry = readdir(dir)) {
    std::string entryName = entry->d_name;
    if (UpperName(cp437::FromUtf8(entryName)) == wanted) {
      match = entryName;
      break;
    }
  }
  closedir(dir);
  return match;
}

struct Resolved {
  std::string path;          // the host path, found components spelt as on disk
  bool found = false;        // the whole path exists
  bool parentFound = false;  // everything but the last component exists (as a directory)
};

// Finds path on disk: as written, or else one component at a time ignoring case.
Resolved Resolve(std::string_view programPath) {
  Resolved r;
  std::string text = HostText(programPath);
  if (text.empty()) return r;
  if (Exists(text)) {
    r.path = text;
    r.found = r.parentFound = true;
    return r;
  }
  std::vector<std::string> parts;
  std::size_t pos = 0;
  bool absolute = text[0] == '/';
  while (pos <= text.size()) {
    std::size_t end = text.find('/', pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string result;  // the components found so far, as spelt on disk
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string sep = result.empty() && !absolute ? "" : "/";
    const std::string listed = result.empty() ? (absolute ? "/" : ".") : result;
    std::string candidate = result + sep + parts[i];
    if (!Exists(candidate)) {
      std::string match = FindIgnoringCase(listed, parts[i]);
      if (match.empty()) {
        r.parentFound = i + 1 == parts.size() && IsDirectory(listed);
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

int ErrnoResult(int error, bool parentFound) {
  switch (error) {
    case ENOENT:
      return parentFound ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EBADF:
      return kInvalidHandle;
    default:
      return kAccessDenied;
  }
}

int NewHandle(int fd, int& handle) {
  for (std::size_t i = 0; i < openFiles.size(); ++i) {
    if (openFiles[i].fd < 0) {
      openFiles[i].fd = fd;
      handle = kFirstHandle + static_cast<int>(i);
      return kOk;
    }
  }
  close(fd);
  return kTooManyFiles;
}

OpenFile* Lookup(int handle) {
  int i = handle - kFirstHandle;
  if (i < 0 || i >= kMaxOpenFiles || openFiles[i].fd < 0) return nullptr;
  return &openFiles[i];
}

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

// The machine starts with no file of the program open.
void machine::CloseAllFiles() {
  for (OpenFile& file : openFiles) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
  }
}

int FileOpen(std::string_view path, OpenMode mode, int& handle) {
  handle = -1;
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  if (IsDirectory(r.path)) return kAccessDenied;
  // Without waiting (a FIFO would wait for its other end), and only a regular file: what
  // else has the name counts as a file that cannot be read.
  int fd = open(r.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErrnoResult(errno, r.parentFound);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return kAccessDenied;
  }
  return NewHandle(fd, handle);
}

int FileCreate(std::string_view path, int& handle) {
  handle = -1;
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.parentFound) return kPathNotFound;
  if (r.found && IsDirectory(r.path)) return kAccessDenied;
  int fd = open(r.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoResult(errno, true);
  return NewHandle(fd, handle);
}

int FileRead(int handle, std::span<std::uint8_t> buffer, std::size_t& got) {
  got = 0;
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  while (got < buffer.size()) {
    ssize_t n = read(f->fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoResult(errno, true);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kOk;
}

// A write that cannot write every byte (a full disk) is reported as a failure, so that
// a caller writing a file it will rename into place can tell.
int FileWrite(int handle, std::span<const std::uint8_t> data, std::size_t& written) {
  written = 0;
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  while (written < data.size()) {
    ssize_t n = write(f->fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kAccessDenied;
    written += static_cast<std::size_t>(n);
  }
  return kOk;
}

int FileSeek(int handle, std::uint32_t position) {
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  if (lseek(f->fd, static_cast<off_t>(position), SEEK_SET) < 0) return kAccessDenied;
  return kOk;
}

int FileSize(int handle, std::uint32_t& size) {
  size = 0;
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  struct stat st {};
  if (fstat(f->fd, &st) != 0) return kAccessDenied;
  size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                     : static_cast<std::uint32_t>(st.st_size);
  return kOk;
}

int FileClose(int handle) {
  // A failed close still gives the handle back, as close(2) does.
  const bool fail = file_faults::Next();
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  int result = close(f->fd) == 0 && !fail ? kOk : kAccessDenied;
  f->fd = -1;
  return result;
}

int FileDelete(std::string_view path) {
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  if (IsDirectory(r.path)) return kAccessDenied;
  if (unlink(r.path.c_str()) != 0) return ErrnoResult(errno, true);
  return kOk;
}

int FileRename(std::string_view from, std::string_view to) {
  if (file_faults::Next()) return kAccessDenied;
  Resolved source = Resolve(from);
  if (!source.found) return source.parentFound ? kFileNotFound : kPathNotFound;
  Resolved target = Resolve(to);
  if (!target.parentFound) return kPathNotFound;
  // DOS never replaces an existing file by renaming onto it.
  if (target.found && target.path != source.path) return kAccessDenied;
  if (rename(source.path.c_str(), target.path.c_str()) != 0) return ErrnoResult(errno, true);
  return kOk;
}

int FileFlush(int handle) {
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  if (fsync(f->fd) != 0) return kAccessDenied;
  return kOk;
}

// rename(2) replaces the target atomically: there is no moment without a file of that name.
int FileReplace(std::string_view from, std::string_view to) {
  if (file_faults::Next()) return kAccessDenied;
  Resolved source = Resolve(from);
  if (!source.found) return source.parentFound ? kFileNotFound : kPathNotFound;
  if (IsDirectory(source.path)) return kAccessDenied;
  Resolved target = Resolve(to);
  if (!target.parentFound) return kPathNotFound;
  if (target.found && IsDirectory(target.path)) return kAccessDenied;
  if (rename(source.path.c_str(), target.path.c_str()) != 0) return ErrnoResult(errno, true);
  return kOk;
}

int DirectoryFlush(std::string_view directory) {
  if (file_faults::Next()) return kAccessDenied;
  std::string path = "/";
  if (!directory.empty()) {
    Resolved r = Resolve(directory);
    if (!r.found || !IsDirectory(r.path)) return kPathNotFound;
    path = r.path;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrnoResult(errno, true);
  int result = fsync(fd) == 0 ? kOk : kAccessDenied;
  close(fd);
  return result;
}

bool FileExists(std::string_view path) {
  return Resolve(path).found;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || (out.back() != '/' && out.back() != '\\')) out.push_back('/');
  out.append(name);
  return out;
}

int FindFiles(std::string_view directory, std::string_view pattern, std::uint8_t attributes,
              std::vector<FoundFile>& found) {
  found.clear();
  std::string dirPath;
  bool root = directory.empty() || directory == "/" || directory == "\\";
  if (root) {
    dirPath = "/";
  } else {
    Resolved r = Resolve(directory);
    if (!r.found || !IsDirectory(r.path)) return kPathNotFound;
    dirPath = r.path;
  }
  DIR* dir = opendir(dirPath.c_str());
  if (!dir) return kPathNotFound;
  std::string upperPattern = UpperName(pattern);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (root && (name == "." || name == "..")) continue;
    std::string cpName = cp437::FromUtf8(name);
    if (cp437::ToUtf8(cpName) != name) continue;  // a name the program could not write
    struct stat st {};
    std::string full = dirPath == "/" ? "/" + name : dirPath + "/" + name;
    if (stat(full.c_str(), &st) != 0) continue;
    std::uint8_t attr = 0;
    if (S_ISDIR(st.st_mode))
      attr = kAttrDirectory;
    else if (S_ISREG(st.st_mode))
      attr = kAttrArchive;
    else
      continue;
    if (name[0] == '.' && name != "." && name != "..") attr |= kAttrHidden;
    if (access(full.c_str(), W_OK) != 0 && !S_ISDIR(st.st_mode)) attr |= kAttrReadOnly;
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

int GetCurrentDirectory(std::string& directory) {
  directory.clear();
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return kPathNotFound;
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  directory = buffer == "/" ? std::string() : cp437::FromUtf8(buffer);
  return kOk;
}

int ChangeDirectory(std::string_view directory) {
  std::string target;
  if (directory.empty()) {
    target = "/";
  } else {
    Resolved r = Resolve(directory);
    if (!r.found || !IsDirectory(r.path)) return kPathNotFound;
    target = r.path;
  }
  if (chdir(target.c_str()) != 0) return kPathNotFound;
  return kOk;
}

}  // namespace host
