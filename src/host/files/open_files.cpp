// DOS file services over the host's file system.
#include "host/files/open_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "host/files/dos_results.h"
#include "host/files/fault_points.h"
#include "host/files/folder_lock.h"
#include "host/files/folder_paths.h"
#include "host/host.h"

namespace host {
namespace files {
namespace {

// DOS keeps handles 0..4 for the standard devices; the program's files get 5 and up.
constexpr int kFirstHandle = 5;
// With fifteen slots, handles run from 5 to 19. A slot counts as free while its fd is negative;
// nothing else marks it.
constexpr int kMaxOpenFiles = 15;
std::array<OpenFile, kMaxOpenFiles> openFiles;

// Takes over fd: it ends up either in a slot or closed, so a caller simply returns this result.
// When no slot is free, handle keeps the -1 the caller put there.
int NewHandle(int fd, int& handle) {
  if (OpenFile* slot = FreeSlot(handle)) {
    slot->fd = fd;
    return kOk;
  }
  close(fd);
  return kTooManyFiles;
}

// Takes the writers' lock of the folder (at, folder).
int LockFolderAt(int at, const std::string& folder, int& lock) {
  // Set before the first step that can fail, so that a caller sees -1 unless LockFolder gives out
  // a lock.
  lock = -1;
  const int fd = openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrnoResult(errno, true);
  const int result = LockFolder(fd, lock);
  // The descriptor served only to name the folder to LockFolder; it is closed whether or not the
  // lock was taken, and lock alone is kept for UnlockFolder.
  close(fd);
  return result;
}

void FillIdentity(const struct stat& st, FileIdentity& id) {
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  // Widened to 64 bits before multiplying, so that seconds times a billion does not overflow a
  // narrower type: 2 s and 5 ns give 2000000005.
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

// Gives the lowest free slot: with the first two taken, index 2 and so handle 7. Nothing is
// reserved until the caller stores an fd in the slot, so a second call before that returns the
// same one. With no free slot, handle is left as it was.
OpenFile* FreeSlot(int& handle) {
  for (std::size_t i = 0; i < openFiles.size(); ++i) {
    if (openFiles[i].fd < 0) {
      handle = kFirstHandle + static_cast<int>(i);
      return &openFiles[i];
    }
  }
  return nullptr;
}

OpenFile* Lookup(int handle) {
  int i = handle - kFirstHandle;
  if (i < 0 || i >= kMaxOpenFiles || openFiles[i].fd < 0) return nullptr;
  return &openFiles[i];
}

bool CloseFile(OpenFile& file) {
  // A negative fd counts as closed: CommitReplacement closes the file itself before its rename,
  // and when a later step fails the temporary file, folder and lock still have to be cleared here.
  bool closed = file.fd < 0 || close(file.fd) == 0;
  if (file.replacing) {
    struct stat st {};
    if (fstatat(file.folder, file.temporary.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == file.temporaryDevice && st.st_ino == file.temporaryInode)
      unlinkat(file.folder, file.temporary.c_str(), 0);
  }
  // The folder must outlast the unlinkat above, which names the temporary file relative to it. The
  // lock goes last, so that the next writer to get it does not meet a temporary file still being
  // removed.
  if (file.folder >= 0) close(file.folder);
  if (file.lock >= 0) UnlockFolder(file.lock);
  // Back to fd -1, which makes the slot free again for FreeSlot.
  file = OpenFile{};
  return closed;
}

void CloseAllFiles() {
  for (OpenFile& file : openFiles)
    if (file.fd >= 0) CloseFile(file);
  // Only after the loop, as closing a replacement gives back its own lock; UnlockAllFolders then
  // lets go of those held without a handle, as from LockFolderOf.
  ForgetFolders();
  UnlockAllFolders();
}

}  // namespace files

using namespace files;

int FileOpen(std::string_view path, OpenMode mode, int& handle) {
  handle = -1;
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  // Tells a missing file from a missing folder: for A/B.DAT, kFileNotFound when A exists and
  // kPathNotFound when it does not.
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  if (IsDirectory(r.at, r.path)) return kAccessDenied;
  // Without waiting (a FIFO would wait for its other end), and only a regular file: what
  // else has the name counts as a file that cannot be read.
  int fd = openat(r.at, r.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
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
  // With Save.dat and SAVE.DAT on disk, save.dat could mean either, so it is refused rather than
  // one of them truncated or a third file made.
  if (r.twins || (r.found && IsDirectory(r.at, r.path))) return kAccessDenied;
  int fd = openat(r.at, r.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoResult(errno, true);
  return NewHandle(fd, handle);
}

int FileRead(int handle, std::span<std::uint8_t> buffer, std::size_t& got) {
  got = 0;
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  // read may return less than asked, so it is repeated until the buffer is full or the file ends.
  // A 10-byte file read into 16 bytes gives 10, then 0, and so kOk with got at 10; the end of the
  // file is no error.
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
    // A write of 0 bytes counts as a full disk, as repeating it might never end. On failure,
    // written still tells how many bytes went out before; empty data never reaches this loop and
    // succeeds.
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
  // A size beyond 32 bits is held at the largest value instead of wrapping: 5 GiB would otherwise
  // read as 1 GiB.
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
  // errno tells about the close only for an ordinary file. For a replacement, CloseFile goes on to
  // remove the temporary file and close the folder, which may change errno, so its failure is
  // plainly kAccessDenied.
  int result = CloseFile(*f) ? kOk : DiskFullError(errno) && !replacing ? kDiskFull : kAccessDenied;
  return fail ? kAccessDenied : result;
}

int FileDelete(std::string_view path) {
  if (file_faults::Next()) return kAccessDenied;
  Resolved r = Resolve(path);
  if (!r.found) return r.parentFound ? kFileNotFound : kPathNotFound;
  if (IsDirectory(r.at, r.path)) return kAccessDenied;
  int lock = -1;
  if (const int locked = LockFolderAt(r.at, FolderOf(r.path), lock); locked != kOk) return locked;
  // unlinkat does not follow a link: deleting a linked name removes the link and leaves its file.
  const int result = unlinkat(r.at, r.path.c_str(), 0) == 0 ? kOk : ErrnoResult(errno, true);
  UnlockFolder(lock);
  return result;
}

int FileRename(std::string_view from, std::string_view to) {
  if (file_faults::Next()) return kAccessDenied;
  Resolved source = Resolve(from);
  if (!source.found) return source.parentFound ? kFileNotFound : kPathNotFound;
  Resolved target = Resolve(to);
  if (!target.parentFound) return kPathNotFound;
  // DOS never replaces an existing file by renaming onto it.
  if (target.twins || (target.found && (target.at != source.at || target.path != source.path)))
    return kAccessDenied;
  int lock = -1;
  if (const int locked = LockFolderAt(source.at, FolderOf(source.path), lock); locked != kOk)
    return locked;
  // A found target gets here only when it is the source itself. With a.txt as the sole match,
  // renaming it to A.TXT resolves both to a.txt, and renameat onto the same name succeeds and
  // changes nothing.
  const int result = renameat(source.at, source.path.c_str(), target.at, target.path.c_str()) == 0
                         ? kOk
                         : ErrnoResult(errno, true);
  UnlockFolder(lock);
  return result;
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
  if (IsDirectory(source.at, source.path)) return kAccessDenied;
  Resolved target = Resolve(to);
  if (!target.parentFound) return kPathNotFound;
  if (target.found && IsDirectory(target.at, target.path)) return kAccessDenied;
  // A target that is a symbolic link is itself replaced, whereas CommitReplacement renames onto
  // the file at the link's end.
  if (renameat(source.at, source.path.c_str(), target.at, target.path.c_str()) != 0)
    return ErrnoResult(errno, true);
  return kOk;
}

int DirectoryFlush(std::string_view directory) {
  if (file_faults::Next()) return kAccessDenied;
  // An empty name stands for the root. Flushing the folder is what makes a rename in it last
  // through a power loss; flushing the file covers only its contents.
  Resolved r = Resolve(directory.empty() ? std::string_view("/") : directory);
  if (!r.found || !IsDirectory(r.at, r.path)) return kPathNotFound;
  int fd = openat(r.at, r.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrnoResult(errno, true);
  int result = fsync(fd) == 0 ? kOk : kAccessDenied;
  close(fd);
  return result;
}

bool FileExists(std::string_view path) {
  Resolved r = Resolve(path);
  // Twins count as existing, in step with FileCreate, which refuses such a name.
  return r.found || r.twins;
}

int HandleIdentity(int handle, FileIdentity& id) {
  id = {};
  if (file_faults::Next()) return kAccessDenied;
  OpenFile* f = Lookup(handle);
  if (!f) return kInvalidHandle;
  struct stat st {};
  // Asks the open file, not its name, so the identity stays with the file after a rename;
  // comparing it with PathIdentity shows whether a path still leads to that file.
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
  // Follows a link, so a link and its file have the same identity.
  if (fstatat(r.at, r.path.c_str(), &st, 0) != 0) return ErrnoResult(errno, true);
  FillIdentity(st, id);
  return kOk;
}

int LockFolderOf(std::string_view path, int& lock) {
  lock = -1;
  Resolved r = Resolve(path);
  if (!r.parentFound) return kPathNotFound;
  std::string target;
  // The lock belongs to the folder where the file really lies, the one BeginReplacement locks too:
  // for saves/a.dat linking to ../store/a.dat, that is store. The file itself need not exist yet,
  // only its folder. The caller gives the lock back through UnlockFolderOf.
  if (!FinalTarget(r.at, r.path, target)) return kAccessDenied;
  return LockFolderAt(r.at, FolderOf(target), lock);
}

void UnlockFolderOf(int lock) {
  UnlockFolder(lock);
}

}  // namespace host
