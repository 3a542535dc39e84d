#include "host/files/safe_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/cp437.h"
#include "host/files/dos_results.h"
#include "host/files/fault_points.h"
#include "host/files/folder_lock.h"
#include "host/files/folder_paths.h"
#include "host/host.h"

namespace host {
namespace files {
namespace {

using file_faults::AtStep;
using file_faults::Step;

constexpr int kUniqueDigits = 6;

// The hidden unique names of base (a host name): "." + base + "-" and six hexadecimal
// digits. Only a replacement makes such names, and only while it holds the folder's lock.
std::string UniquePrefix(const std::string& base) {
  return "." + (IsPlainName(base) ? base : std::string("KELVO")) + "-";
}

std::string UniqueName(const std::string& base) {
  if (std::string predictable = file_faults::NextPredictableName(); !predictable.empty())
    return predictable;
  static unsigned counter = 0;
  ++counter;
  char suffix[16];
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                      (static_cast<unsigned long>(getpid()) << 20) ^ (counter * 2654435761u);
  std::snprintf(suffix, sizeof suffix, "%06lx", mix & 0xFFFFFF);
  return UniquePrefix(base) + suffix;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Removes what replacements of base killed before their rename left in folder: regular
// files of this user under base's unique names. The caller holds the folder's lock, and
// every replacement holds it for its temporary file's whole life, so no such file belongs
// to a replacement under way.
void RemoveLeftovers(int folder, const std::string& base) {
  const std::string prefix = UniquePrefix(base);
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueDigits || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    bool hex = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) hex = hex && IsHexDigit(name[i]);
    struct stat st {};
    if (hex && fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == geteuid())
      leftovers.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : leftovers) unlinkat(folder, name.c_str(), 0);
}

// Writes a file through to the disk; a step that fails fails as a flush would.
int Flush(int fd, Step step) {
  if (AtStep(step)) return kAccessDenied;
  if (fsync(fd) != 0) return DiskFullError(errno) ? kDiskFull : kAccessDenied;
  return kOk;
}

// Puts a new file at name without replacing anything that is there.
int PlaceNew(int folder, const std::string& from, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (renameat2(folder, from.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno == EEXIST) return kFileExists;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return ErrnoResult(errno, true);
#endif
  // A file system without the exclusive rename: a hard link never replaces either.
  if (linkat(folder, from.c_str(), folder, name.c_str(), 0) != 0) {
    if (errno == EEXIST) return kFileExists;
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither, and no other process shares it: a look
    // before the rename is enough there.
    if (Exists(folder, name)) return kFileExists;
    if (renameat(folder, from.c_str(), folder, name.c_str()) == 0) return kOk;
#endif
    return ErrnoResult(errno, true);
  }
  unlinkat(folder, from.c_str(), 0);
  return kOk;
}

// What the unique temporary names of a replacement start from: the name asked for, else the
// file's own.
std::string TemporaryBase(const OpenFile& file, std::string_view temporaryName) {
  return temporaryName.empty() ? file.target : cp437::ToUtf8(temporaryName);
}

// Creates the temporary file exclusively: the name asked for when no entry has it in any
// case, else a unique one.
int CreateTemporary(OpenFile& file, std::string_view temporaryName) {
  int fd = -1;
  const std::string wanted = cp437::ToUtf8(temporaryName);
  if (IsPlainName(temporaryName) && !AnyEntryIgnoringCase(file.folder, ".", wanted)) {
    if (AtStep(Step::kTemporaryCreate)) return kAccessDenied;
    file.temporary = wanted;
    fd = openat(file.folder, wanted.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
    if (fd < 0 && errno != EEXIST) return ErrnoResult(errno, true);
  }
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    if (AtStep(Step::kUniqueCreate)) return kAccessDenied;
    file.temporary = UniqueName(TemporaryBase(file, temporaryName));
    fd = openat(file.folder, file.temporary.c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return ErrnoResult(errno, true);
  }
  if (fd < 0) return kAccessDenied;
  struct stat created {};
  fstat(fd, &created);
  file.fd = fd;
  file.replacing = true;
  file.temporaryDevice = created.st_dev;
  file.temporaryInode = created.st_ino;
  return kOk;
}

}  // namespace

int BeginReplacement(int at, const std::string& path, std::string_view temporaryName, bool lockNow,
                     OpenFile& file) {
  file = OpenFile{};
  std::string target;
  if (!FinalTarget(at, path, target)) return kAccessDenied;
  const int folder = openat(at, FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0)
    return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : ErrnoResult(errno, true);
  file.folder = folder;
  file.target = NameOf(target);
  file.throughLink = target != path;
  auto fail = [&file](int result) {
    CloseFile(file);
    return result;
  };
  struct stat st {};
  if (fstatat(folder, file.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode) || faccessat(folder, file.target.c_str(), W_OK, 0) != 0)
      return fail(kAccessDenied);
  } else if (errno != ENOENT) {
    return fail(ErrnoResult(errno, true));
  }
  if (faccessat(folder, ".", W_OK | X_OK, 0) != 0) return fail(kAccessDenied);
  if (lockNow) {
    if (const int locked = LockFolder(folder, file.lock); locked != kOk) return fail(locked);
    RemoveLeftovers(folder, TemporaryBase(file, temporaryName));
  }
  if (const int created = CreateTemporary(file, temporaryName); created != kOk)
    return fail(created);
  return kOk;
}

int CommitReplacement(OpenFile& file, bool mustBeNew) {
  if (!file.replacing || file.fd < 0) return kInvalidHandle;
  if (file.lock < 0)
    if (const int locked = LockFolder(file.folder, file.lock); locked != kOk) return locked;
  const int folder = file.folder;
  const std::string& target = file.target;
  if (mustBeNew) {
    if (AtStep(Step::kNewFileCheck)) return kAccessDenied;
    if (file.throughLink || Exists(folder, target) || AnyEntryIgnoringCase(folder, ".", target))
      return kFileExists;
  }
  struct stat old {};
  const bool exists = fstatat(folder, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  // Only a regular file hands on its permissions (what else took its place meanwhile is
  // replaced as it is, a link never followed).
  if (exists && !mustBeNew && S_ISREG(old.st_mode)) {
    // Owner and group only where the process may give them; the permission bits after, as
    // a change of owner may clear some of them.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0)
      (void)!fchown(file.fd, static_cast<uid_t>(-1), old.st_gid);
    if (fchmod(file.fd, old.st_mode & 07777) != 0) return kAccessDenied;
  } else if (fchmod(file.fd, file.newMode & ~CurrentUmask()) != 0) {
    return kAccessDenied;
  }
  if (const int flushed = Flush(file.fd, Step::kFileFlush); flushed != kOk) return flushed;
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0) return DiskFullError(errno) ? kDiskFull : kAccessDenied;
  if (AtStep(Step::kRename)) return kAccessDenied;
  int result = kOk;
  if (mustBeNew)
    result = PlaceNew(folder, file.temporary, target);
  else if (renameat(folder, file.temporary.c_str(), folder, target.c_str()) != 0)
    result = ErrnoResult(errno, true);
  if (result != kOk) return result;
  file.replacing = false;  // the temporary file is the file now
  return Flush(folder, Step::kFolderFlush);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, mode_t newMode) {
  OpenFile file;
  bool ok = BeginReplacement(AT_FDCWD, path, {}, true, file) == kOk;
  file.newMode = newMode;
  for (std::size_t written = 0; ok && written < bytes.size();) {
    const ssize_t n = write(file.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  ok = ok && CommitReplacement(file, false) == kOk;
  CloseFile(file);
  return ok;
}

}  // namespace files

using namespace files;

int ReplaceBegin(std::string_view path, std::string_view temporaryName, int& handle) {
  handle = -1;
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.parentFound) return kPathNotFound;
  if (r.twins) return kAccessDenied;
  int slotHandle = -1;
  OpenFile* slot = FreeSlot(slotHandle);
  if (!slot) return kTooManyFiles;
  OpenFile file;
  if (const int begun = BeginReplacement(r.at, r.path, temporaryName, true, file); begun != kOk)
    return begun;
  *slot = std::move(file);
  handle = slotHandle;
  return kOk;
}

int ReplaceCommit(int handle, bool mustBeNew) {
  const bool fail = file_faults::Next();
  OpenFile* f = Lookup(handle);
  if (!f || !f->replacing) return kInvalidHandle;
  int result = fail ? kAccessDenied : CommitReplacement(*f, mustBeNew);
  CloseFile(*f);
  return result;
}

void ReplaceAbort(int handle) {
  file_faults::Next();
  if (OpenFile* f = Lookup(handle)) CloseFile(*f);
}

}  // namespace host
