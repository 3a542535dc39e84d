#include "host/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/host.h"

namespace host::files {
namespace {

struct HeldLock {
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;  // the handle the lock is on; -1 where the file system has no locks
  int count = 0;
};
std::vector<HeldLock> locks;  // index + 1 is the lock's number

void Pause(int ms) {
  timespec pause{0, ms * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

int LockFolder(int folderFd, int& lock) {
  lock = -1;
  struct stat st {};
  if (fstat(folderFd, &st) != 0) return kAccessDenied;
  for (std::size_t i = 0; i < locks.size(); ++i) {
    if (locks[i].count > 0 && locks[i].device == st.st_dev && locks[i].inode == st.st_ino) {
      ++locks[i].count;
      lock = static_cast<int>(i) + 1;
      return kOk;
    }
  }
  // A handle of its own: the lock belongs to it, not to the caller's.
  int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kAccessDenied;
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {  // no such locks here: nothing to wait for
      close(fd);
      fd = -1;
      break;
    }
    if (waited >= kLockWaitMs) {
      close(fd);
      return kLockViolation;
    }
    Pause(kStepMs);
  }
  std::size_t slot = 0;
  while (slot < locks.size() && locks[slot].count > 0) ++slot;
  if (slot == locks.size()) locks.emplace_back();
  locks[slot] = {st.st_dev, st.st_ino, fd, 1};
  lock = static_cast<int>(slot) + 1;
  return kOk;
}

void UnlockFolder(int lock) {
  if (lock < 1 || static_cast<std::size_t>(lock) > locks.size()) return;
  HeldLock& held = locks[static_cast<std::size_t>(lock) - 1];
  if (held.count <= 0 || --held.count > 0) return;
  if (held.fd >= 0) close(held.fd);  // closing the handle lets the lock go
  held = HeldLock{};
}

void UnlockAllFolders() {
  for (HeldLock& held : locks)
    if (held.count > 0 && held.fd >= 0) close(held.fd);
  locks.clear();
}

}  // namespace host::files
