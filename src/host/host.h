// The stand-in machine: the few services of the PC (BIOS video, timer, keyboard, real-time
// clock, the mouse driver, DOS files and console) that the program is written against.
//
// Everything above src/host talks to the machine only through this header. It holds plain
// types only; which backend runs behind it (an SDL2 window or the headless one with a
// virtual clock and scripted input) is decided by the host options at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// ---------------------------------------------------------------------------------------
// Start and end

// Takes the host options (all start with "--") out of argv, prints the host usage for
// --help or the version for --version and ends, or ends with an English message and
// exit code 2 for a bad host option. The remaining parameters are the program's own.
void Start(int argc, char** argv);

// The program's parameters (argv without the program name and the host options), as DOS
// hands them to a program: in code page 437.
const std::vector<std::string>& ProgramArgs();

// Ends the program: presents the last picture, closes the window, exits with code.
// (Under the test support it throws host::testing::ExitCalled instead, see testing.h.)
[[noreturn]] void Exit(int code);

// Closing the window. With asks on (the program holds work the user has not saved), the
// first close does not end the program: it waits as a request until the program takes it
// (TakeCloseRequest, which also tells whether one waits) and answers it; any further close
// ends the program as usual. SetCloseAsks starts afresh, with no close come. holdsEdits,
// when given, tells whether the work is unsaved right now: a host that cannot hold a close
// back (the browser's page) asks its user first only when CloseDropsEdits says so.
void SetCloseAsks(bool asks, bool (*holdsEdits)() = nullptr);
bool CloseDropsEdits();
bool CloseRequested();
bool TakeCloseRequest();

// The folder that holds the program's data files (font, pictures, sceneries): data/
// beside the program, or PREFIX/share/games/kelvo/ for a program installed as
// PREFIX/libexec/kelvo/kelvo (or in PREFIX/bin, PREFIX/games); ending in the host's
// separator; empty when it cannot be told.
std::string DataDirectory();

// ---------------------------------------------------------------------------------------
// Video (BIOS video services, the EGA/VGA adapter)

inline constexpr int kScreenWidth = 640;
inline constexpr int kMaxScreenHeight = 480;
inline constexpr std::uint8_t kTextMode = 0x03;

// What the adapter probe finds: 1 VGA, 2 EGA, 0 none (--adapter; none without a display).
std::uint8_t ProbeAdapter();

// BIOS service 00h: switches to mode (03h text, 10h EGA 640x350, 12h VGA 640x480), clears
// the screen to colour 0, loads the default palette and display start 0. The window opens
// at the first graphics mode.
void SetVideoMode(std::uint8_t mode);
std::uint8_t GetVideoMode();
int ScreenHeight();  // 480 in mode 12h, 350 in mode 10h, 0 in text mode

// The screen: kScreenWidth x kMaxScreenHeight colour indices (0..15), row after row.
// Writes show at the next presentation once their lines are marked as written.
std::uint8_t* Screen();
// One flag per line of screen memory (kMaxScreenHeight of them): whoever writes pixels of
// line y sets flag y to 1. The presentation looks only at the flagged lines (and clears
// the flags), so a picture that stays as it is costs nothing to show.
std::uint8_t* ScreenLinesWritten();

// Palette register reg (0..15) shows the 6-bit EGA colour value (bits: blue, green, red,
// then secondary blue, green, red).
void SetPaletteRegister(int reg, std::uint8_t egaValue);
std::uint8_t GetPaletteRegister(int reg);

// CRT display start address in bytes of screen memory (80 bytes per line): the shown
// picture begins that far into the screen.
void SetDisplayStart(std::uint16_t address);
std::uint16_t GetDisplayStart();

// ---------------------------------------------------------------------------------------
// Time

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// The BIOS tick count since midnight of the real-time clock.
std::uint32_t BiosTicks();

// Waits ms milliseconds (never busy-waiting), presenting the picture first.
void Delay(std::uint32_t ms);

// Milliseconds of the machine's monotonic time (virtual time in the headless backend).
double MonotonicMs();

struct DateTime {
  int year, month, day, hour, minute, second;
};
// The real-time clock: local date and time (or --clock and the time passed since).
DateTime ClockNow();

// The seed given with --seed; false when none was given.
bool SeedOption(std::uint32_t& seed);

// ---------------------------------------------------------------------------------------
// Keyboard (BIOS keyboard services and data area)

// Every call is an input poll: it takes the window's events, paces the program and
// presents the picture when it changed.
bool KeyAvailable();      // service 01h: a key word is waiting (it stays)
std::uint16_t ReadKey();  // service 00h: the next key word, waiting for one
void FlushKeyboard();     // head pointer := tail pointer

// The keyboard flags byte at 0040:0017.
inline constexpr std::uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                              kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;
std::uint8_t KeyboardFlags();
void SetKeyboardFlags(std::uint8_t flags);

// ---------------------------------------------------------------------------------------
// Mouse driver (interrupt 33h services)
//
// The queries (03h, 06h, 0Bh) are input polls like KeyAvailable; a loop pass that reads
// the mouse and polls the keyboard is paced once.

bool MouseDriverInstalled();  // the interrupt vector is not 0000:0000 (--no-mouse: false)
int MouseReset();             // 00h: hidden, default arrow and ranges, centred; buttons (3)
void MouseShow();             // 01h
void MouseHide();             // 02h
void MouseGetState(int& x, int& y, int& buttons);  // 03h; bit 0 left, 1 right, 2 middle
void MouseSetPosition(int x, int y);               // 04h
// 06h: releases of button (0 left, 1 right, 2 middle) since the last call and where the
// last one happened; the count is reset.
void MouseGetRelease(int button, int& x, int& y, int& count);
void MouseSetXRange(int min, int max);  // 07h
void MouseSetYRange(int min, int max);  // 08h
// 09h: 16 words of screen mask, then 16 of cursor mask; bit 15 is the leftmost pixel.
void MouseSetPointer(int hotX, int hotY, const std::array<std::uint16_t, 32>& masks);
void MouseGetMotion(int& dx, int& dy);             // 0Bh: mickeys since the last call, reset
void MouseSetRatio(int horizontal, int vertical);  // 0Fh: mickeys per 8 pixels

// ---------------------------------------------------------------------------------------
// The window around a game

// The program says when a game's frames run: true when they start or go on after a pause,
// false at a pause and at the game's end. While they run, the window losing the focus or
// being minimised asks for a pause (FocusLost), a held key's repeats never queue up behind
// each other in the keyboard buffer, and a game that reads the mouse's motion (0Bh) holds
// the mouse, so that the motion keeps coming wherever the pointer would be.
void GameRunning(bool running);
// True once after the window lost the focus or was minimised while a game's frames ran
// (never headless).
bool FocusLost();

// ---------------------------------------------------------------------------------------
// Files and directories (DOS services)
//
// Paths are the program's texts (code page 437). Where the program joins with "\" the
// host joins with its own separator (JoinPath); a directory is kept without a trailing
// separator and the root directory as the empty text. A name that does not exist as
// written is looked up case-insensitively, one path component at a time, among the
// entries whose names code page 437 can write; when two such entries are equal ignoring
// case and neither is spelt as written, the name is taken for none of them (not found, and
// refused for a create or a rename onto it). A path that starts with a folder text
// GetCurrentDirectory gave out (or a leading part of it) goes to the very folder that text
// stood for, even where the text holds stand-ins for characters the code page lacks.
// Every call returns a DOS result code: 0 success, 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 6 invalid handle, 18 no more files, and the two
// of later DOS versions: 39 disk full, 80 file exists.

inline constexpr int kOk = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyFiles = 4,
                     kAccessDenied = 5, kInvalidHandle = 6, kNoMoreFiles = 18;
inline constexpr int kDiskFull =
    39;  // not every byte could be written (ENOSPC, EDQUOT, short write)
inline constexpr int kFileExists = 80;  // the name is taken (in any case)
// Another program held the folder's writers' lock longer than a writer waits (a few seconds).
inline constexpr int kLockViolation = 33;

enum class OpenMode { Read, Write, ReadWrite };  // Write and ReadWrite never truncate

int FileOpen(std::string_view path, OpenMode mode, int& handle);
int FileCreate(std::string_view path, int& handle);  // creates or truncates, read/write
int FileRead(int handle, std::span<std::uint8_t> buffer, std::size_t& got);
// Fails with kDiskFull when not every byte could be written (a full disk or quota), so that
// a file written to be renamed into place is never taken for complete; kAccessDenied for
// any other failure (a handle opened for reading).
int FileWrite(int handle, std::span<const std::uint8_t> data, std::size_t& written);
int FileSeek(int handle, std::uint32_t position);
int FileSize(int handle, std::uint32_t& size);
// Closes the handle; for a handle of ReplaceBegin it gives the replacement up as
// ReplaceAbort does.
int FileClose(int handle);
int FileDelete(std::string_view path);
int FileRename(std::string_view from, std::string_view to);
// Writes everything written to the file so far through to the disk.
int FileFlush(int handle);
// Puts the file from in the place of to in one step, replacing a file to (of any case)
// that exists: whatever happens, to names either the old file or the new one, complete.
// Both must lie in the same directory.
int FileReplace(std::string_view from, std::string_view to);
// Writes the directory's entries (names created, renamed or replaced in it) to the disk.
int DirectoryFlush(std::string_view directory);
// A file or directory of this name exists (the name compared ignoring case).
bool FileExists(std::string_view path);

std::string JoinPath(std::string_view directory, std::string_view name);

// True for a name that can stand for a file directly inside a folder: not empty, not "." or
// "..", and holding no "\", no "/", no control character (below 20h, 7Fh).
bool IsPlainName(std::string_view name);
// directory + separator + name for a plain name, the name taken exactly as it stands (never
// split, never looked up ignoring case when it exists as written); empty for a name that is
// not plain.
std::string ChildPath(std::string_view directory, std::string_view name);

// The folder the program works in, held by a handle. From HoldFolder on, the folder itself
// and every name directly in it (a path that starts with directory's text and a separator)
// go to this very folder, whatever is done to its path meanwhile (renamed, a link put in its
// place): listed, read, created, renamed, deleted and replaced there and nowhere else. The
// folder is opened as it is now, its last step never a symbolic link. One folder is held at
// a time; holding another lets the first go. kPathNotFound when it is no folder (or a link).
int HoldFolder(std::string_view directory);
void ReleaseFolder();
// True when the held folder's path no longer leads to it (renamed, removed, replaced).
bool HeldFolderMoved();

// The writers' lock of the folder that holds path's file (a link's target): every writer of
// a scenery takes it, every save from its check to its rename (ReplaceBegin to
// ReplaceCommit), every delete and rename; so does a high-score write, with these two.
// kLockViolation when another program does not let it go within a few seconds.
int LockFolderOf(std::string_view path, int& lock);
void UnlockFolderOf(int lock);

// Which file a handle or a path is: device and inode, with size and modification time.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool SameFile(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
  bool operator==(const FileIdentity&) const = default;
};
int HandleIdentity(int handle, FileIdentity& id);
int PathIdentity(std::string_view path,
                 FileIdentity& id);  // the file path names now, links followed

// Safe replacement of a file. ReplaceBegin creates a new temporary file for path: in the
// folder of path's final target when path is a symbolic link (so the link stays and the
// target gets the new contents), else beside path; named temporaryName when no entry of that
// name exists in any case, else a fresh unique (hidden) name; created exclusively, never an
// existing file or a link. kAccessDenied when path exists and may not be written by the user
// (no write permission on the file), is no regular file, or the folder may not be written;
// kPathNotFound when the folder does not exist. It takes the folder's writers' lock
// (kLockViolation when another program holds it too long) until the commit or abort, and
// removes what saves of the same temporary name that were killed before their rename left
// behind (hidden regular files of this user under its unique names: no save under way has
// one while the lock is taken). The handle is written with FileWrite like any other.
int ReplaceBegin(std::string_view path, std::string_view temporaryName, int& handle);
// Writes the temporary file through to the disk, closes it, gives it the permission bits
// (and owner and group where the process may set them) of the file it replaces (a new file
// gets those of FileCreate), and puts it in the place of path's final target in one rename;
// then flushes the folder. With mustBeNew (a new file) it never replaces anything:
// kFileExists when an entry of path's name exists in any case, also one created meanwhile.
// On any failure the temporary file is removed, path's file is untouched and the handle is
// closed; only a failed flush of the folder (kAccessDenied) comes after the new file is in
// place, where a crash might still undo it. kInvalidHandle for a handle not of ReplaceBegin
// (which stays open).
int ReplaceCommit(int handle, bool mustBeNew);
// Closes the handle and removes its temporary file (only the file ReplaceBegin created). It
// counts as a file operation but never fails.
void ReplaceAbort(int handle);

inline constexpr std::uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                              kAttrDirectory = 0x10, kAttrArchive = 0x20;
struct FoundFile {
  std::string name;  // the name as it is on disk, code page 437
  std::uint8_t attributes;
  std::uint32_t size;
};
// Directory search: the entries of directory whose names match pattern (DOS wildcards
// "*" and "?", compared case-insensitively; "*.*" matches every name) and whose
// attributes are allowed by attributes (directories only with kAttrDirectory), sorted by
// name with "." and ".." first (a root directory has neither). Names a DOS name could not
// hold (a character code page 437 lacks, "\", a control character) are left out, and so is
// a name whose path is a text GetCurrentDirectory gave out for another folder. kNoMoreFiles
// when nothing matches, kPathNotFound when the directory does not exist.
int FindFiles(std::string_view directory, std::string_view pattern, std::uint8_t attributes,
              std::vector<FoundFile>& found);

// The current directory (the empty text for the root). kPathNotFound, with an empty text
// that must not be taken for the root, when the host cannot tell it (a folder deeper than
// the host's path limit, a folder removed meanwhile).
int GetCurrentDirectory(std::string& directory);
int ChangeDirectory(std::string_view directory);

// ---------------------------------------------------------------------------------------
// Console

// Writes text (code page 437) to standard output as UTF-8; WriteLine adds the line end.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);

}  // namespace host
