// The advisory lock that every writer of a folder's sceneries takes: a save from its check
// to its rename, a high-score write from its read to its write, a delete and a rename. Two
// Kelvos (or a Kelvo and its second window) so write one after the other.
#pragma once

namespace host::files {

// How long a writer waits for another one before it gives up.
inline constexpr int kLockWaitMs = 3000;

// Takes the lock of the folder open as folderFd (a handle of the folder itself); lock is
// what UnlockFolder takes. A folder this process holds locked already is locked once more.
// kOk, or kLockViolation when another program held it for all of kLockWaitMs. A file system
// that has no such locks counts as locked.
int LockFolder(int folderFd, int& lock);
void UnlockFolder(int lock);
// Lets every lock of the process go (a machine reset).
void UnlockAllFolders();

}  // namespace host::files
