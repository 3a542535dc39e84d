// DOS file and directory services over the host's file system.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <map>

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
  // A handle of ReplaceBegin: the temporary file it created (host path and identity), the
  // entry it replaces (path as resolved, perhaps a link) and that entry's final target.
  bool replacing = false;
  std::string temporary, entry, target;
  dev_t temporaryDevice = 0;
  ino_t temporaryInode = 0;
};
std::array<OpenFile, kMaxOpenFiles> openFiles;

// The folder texts GetCurrentDirectory gave out, and every leading part of them, with the
// host paths they stand for (a text may hold "?" for a character code page 437 lacks).
std::map<std::string, std::string> folderTexts;
constexpr std::size_t kMaxFolderTexts = 4096;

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

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A host name the program can write: code page 437 holds every character of it.
bool RoundTrips(const std::string& hostName) {
  return cp437::ToUtf8(cp437::FromUtf8(hostName)) == hostName;
}

enum class Match { None, One, Twins };

// The entry of directory whose name equals name when case is ignored, among the names the
// program can write; Twins when two of them do (match then holds the first).
Match FindIgnoringCase(const std::string& directory, const std::string& name, std::string& match) {
  match.clear();
  DIR* dir = opendir(directory.c_str());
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

// Whether any entry of directory (whatever its characters) has name when case is ignored.
bool AnyEntryIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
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

// The folder of a host path and the name in it.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

struct Resolved {
  std::string path;          // the host path, found components spelt as on disk
  bool found = false;        // the whole path exists
  bool parentFound = false;  // everything but the last component exists (as a directory)
  bool twins = false;        // a component matched two entries ignoring case, none exactly
};

// Finds path on disk: as written, or else one component at a time ignoring case, starting
// from the real folder of a remembered folder text it begins with.
Resolved Resolve(std::string_view programPath) {
  Resolved r;
  std::string text(programPath);
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty()) return r;
  std::string base;
  std::size_t used = 0;
  if (!RememberedFolder(text, base, used)) base.clear(), used = 0;
  const std::string rest = text.substr(used);
  std::string hostText = base + cp437::ToUtf8(rest);
  if (Exists(hostText)) {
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
    if (!Exists(candidate)) {
      std::string match;
      Match lookup = FindIgnoringCase(listed, parts[i], match);
      if (lookup != Match::One) {
        r.parentFound = i + 1 == parts.size() && IsDirectory(listed);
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
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kAccessDenied;
  }
}

// No room for the bytes: the disk, the user's quota or the largest file allowed is full.
bool DiskFullError(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

OpenFile* FreeSlot(int& handle) {
  for (std::size_t i = 0; i < openFiles.size(); ++i) {
    if (openFiles[i].fd < 0) {
      handle = kFirstHandle + static_cast<int>(i);
      return &openFiles[i];
    }
  }
  return nullptr;
}

// Closes a handle's file; a replacement's temporary file is removed, but only while the
// name still holds the very file ReplaceBegin created.
bool CloseFile(OpenFile& file) {
  bool closed = file.fd < 0 || close(file.fd) == 0;
  if (file.replacing) {
    struct stat st {};
    if (lstat(file.temporary.c_str(), &st) == 0 && st.st_dev == file.temporaryDevice &&
        st.st_ino == file.temporaryInode)
      unlink(file.temporary.c_str());
  }
  file = OpenFile{};
  return closed;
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
  for (OpenFile& file : openFiles)
    if (file.fd >= 0) CloseFile(file);
  folderTexts.clear();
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
  if (r.twins || (r.found && IsDirectory(r.path))) return kAccessDenied;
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

// A write that cannot write every byte (a full disk) is reported as such, so that a caller
// writing a file it will rename into place can tell.
int FileWrite(int handle, std::span<const std::uint8_t> data, std::size_t& written) {
  written = 0;
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  while (written < data.size()) {
    ssize_t n = write(f->fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (n < 0 && DiskFullError(errno))) return kDiskFull;
    if (n < 0) return kAccessDenied;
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
  const bool replacing = f->replacing;
  int result = CloseFile(*f) ? kOk : DiskFullError(errno) && !replacing ? kDiskFull : kAccessDenied;
  return fail ? kAccessDenied : result;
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
  if (target.twins || (target.found && target.path != source.path)) return kAccessDenied;
  if (rename(source.path.c_str(), target.path.c_str()) != 0) return ErrnoResult(errno, true);
  return kOk;
}

int FileFlush(int handle) {
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  if (fsync(f->fd) != 0) return DiskFullError(errno) ? kDiskFull : kAccessDenied;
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
  Resolved r = Resolve(path);
  return r.found || r.twins;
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

namespace {
void FillIdentity(const struct stat& st, FileIdentity& id) {
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
}  // namespace

int HandleIdentity(int handle, FileIdentity& id) {
  id = {};
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  struct stat st {};
  if (fstat(f->fd, &st) != 0) return kAccessDenied;
  FillIdentity(st, id);
  return kOk;
}

int PathIdentity(std::string_view path, FileIdentity& id) {
  id = {};
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  struct stat st {};
  if (stat(r.path.c_str(), &st) != 0) return ErrnoResult(errno, true);
  FillIdentity(st, id);
  return kOk;
}

namespace {

// The file a chain of symbolic links ends at (path itself when it is none); false for a
// loop or an unreadable link.
bool FinalTarget(std::string path, std::string& target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    link.resize(static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return false;
}

mode_t CurrentUmask() {
#ifdef __EMSCRIPTEN__
  return 022;  // the browser's file system has no umask of its own (it answers 0777)
#else
  mode_t mask = umask(0);
  umask(mask);
  return mask;
#endif
}

// A name for a temporary file that no program would take for one of its own.
std::string UniqueName(std::string_view base) {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                      (static_cast<unsigned long>(getpid()) << 20) ^ (++counter * 2654435761u);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%06lx", mix & 0xFFFFFF);
  return "." + cp437::ToUtf8(IsPlainName(base) ? base : "KELVO") + suffix;
}

}  // namespace

int ReplaceBegin(std::string_view path, std::string_view temporaryName, int& handle) {
  handle = -1;
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.parentFound) return kPathNotFound;
  if (r.twins) return kAccessDenied;
  std::string target;
  if (!FinalTarget(r.path, target)) return kAccessDenied;
  const std::string folder = FolderOf(target);
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return kAccessDenied;
  } else if (errno != ENOENT) {
    return ErrnoResult(errno, true);
  }
  if (!IsDirectory(folder)) return kPathNotFound;
  if (access(folder.c_str(), W_OK | X_OK) != 0) return kAccessDenied;
  int slotHandle = -1;
  OpenFile* slot = FreeSlot(slotHandle);
  if (!slot) return kTooManyFiles;

  std::string temporary;
  int fd = -1;
  const std::string wanted = cp437::ToUtf8(temporaryName);
  if (IsPlainName(temporaryName) && !AnyEntryIgnoringCase(folder, wanted)) {
    temporary = folder + "/" + wanted;
    fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return ErrnoResult(errno, true);
  }
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder + "/" + UniqueName(temporaryName);
    fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return ErrnoResult(errno, true);
  }
  if (fd < 0) return kAccessDenied;
  struct stat created {};
  fstat(fd, &created);
  slot->fd = fd;
  slot->replacing = true;
  slot->temporary = temporary;
  slot->entry = r.path;
  slot->target = target;
  slot->temporaryDevice = created.st_dev;
  slot->temporaryInode = created.st_ino;
  handle = slotHandle;
  return kOk;
}

namespace {

// Puts a new file at name without replacing anything that is there.
int PlaceNew(const std::string& from, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno == EEXIST) return kFileExists;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return ErrnoResult(errno, true);
#endif
  // A file system without the exclusive rename: a hard link never replaces either.
  if (link(from.c_str(), name.c_str()) != 0) {
    if (errno == EEXIST) return kFileExists;
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither, and no other process shares it: a look
    // before the rename is enough there.
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0) return kFileExists;
    if (rename(from.c_str(), name.c_str()) == 0) return kOk;
#endif
    return ErrnoResult(errno, true);
  }
  unlink(from.c_str());
  return kOk;
}

int Commit(OpenFile& file, bool mustBeNew) {
  const std::string& target = file.target;
  struct stat old {};
  const bool exists = lstat(target.c_str(), &old) == 0;
  if (mustBeNew && (exists || file.entry != target || Exists(file.entry) ||
                    AnyEntryIgnoringCase(FolderOf(file.entry), NameOf(file.entry))))
    return kFileExists;
  // Only a regular file hands on its permissions (what else took its place meanwhile is
  // replaced as it is, a link never followed).
  if (exists && !mustBeNew && S_ISREG(old.st_mode)) {
    // Owner and group only where the process may give them; the permission bits after, as
    // a change of owner may clear some of them.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0)
      (void)!fchown(file.fd, static_cast<uid_t>(-1), old.st_gid);
    if (fchmod(file.fd, old.st_mode & 07777) != 0) return kAccessDenied;
  } else if (fchmod(file.fd, 0644 & ~CurrentUmask()) != 0) {
    return kAccessDenied;
  }
  if (fsync(file.fd) != 0) return DiskFullError(errno) ? kDiskFull : kAccessDenied;
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0) return DiskFullError(errno) ? kDiskFull : kAccessDenied;
  int result = kOk;
  if (mustBeNew)
    result = PlaceNew(file.temporary, target);
  else if (rename(file.temporary.c_str(), target.c_str()) != 0)
    result = ErrnoResult(errno, true);
  if (result != kOk) return result;
  file.replacing = false;  // the temporary file is the file now
  int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return kAccessDenied;
  result = fsync(dir) == 0 ? kOk : kAccessDenied;
  close(dir);
  return result;
}

}  // namespace

int ReplaceCommit(int handle, bool mustBeNew) {
  const bool fail = file_faults::Next();
  OpenFile* f = Lookup(handle);
  if (!f || !f->replacing) return kInvalidHandle;
  int result = fail ? kAccessDenied : Commit(*f, mustBeNew);
  CloseFile(*f);
  return result;
}

void ReplaceAbort(int handle) {
  file_faults::Next();
  if (OpenFile* f = Lookup(handle)) CloseFile(*f);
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
    if (!RoundTrips(name)) continue;  // a name the program could not write
    if (name != "." && name != ".." && !IsPlainName(cpName)) continue;
    std::string full = dirPath == "/" ? "/" + name : dirPath + "/" + name;
    // The text of a folder GetCurrentDirectory gave out for another one: this entry could
    // not be told apart from it.
    if (auto it = folderTexts.find(cp437::FromUtf8(full));
        it != folderTexts.end() && it->second != full)
      continue;
    struct stat st {};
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
  if (folderTexts.size() > kMaxFolderTexts) folderTexts.clear();
  for (std::size_t end = buffer.find('/', 1);; end = buffer.find('/', end + 1)) {
    std::string part = buffer.substr(0, end);
    folderTexts[cp437::FromUtf8(part)] = part;
    if (end == std::string::npos) break;
  }
  directory = cp437::FromUtf8(buffer);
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
