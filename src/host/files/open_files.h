// The program's open files: DOS handles 5 and up over the host's file descriptors. A handle
// of a safe replacement also holds the folder it writes in, its temporary file and its lock.
#pragma once

#include <sys/types.h>

#include <string>

namespace host::files {

struct OpenFile {
  int fd = -1;
  // A handle of ReplaceBegin: the folder of the replaced file (held open), the temporary
  // file's name in it and identity, the replaced file's name in it, whether the name the
  // program gave was a link to it, and the folder's lock.
  bool replacing = false;
  int folder = -1;
  std::string temporary, target;
  bool throughLink = false;
  dev_t temporaryDevice = 0;
  ino_t temporaryInode = 0;
  int lock = -1;
  mode_t newMode = 0644;  // a new file's permissions, before the umask
};

// A free slot and its handle; nullptr when every handle is taken.
OpenFile* FreeSlot(int& handle);
// The open file of a handle; nullptr for a handle that is not open.
OpenFile* Lookup(int handle);
// Closes a handle's file; a replacement's temporary file is removed, but only while its
// name still holds the very file ReplaceBegin created, and its folder and lock are let go.
bool CloseFile(OpenFile& file);

// Closes the files the program left open, lets the held folder and every lock go (the file
// table's state at start).
void CloseAllFiles();

}  // namespace host::files
