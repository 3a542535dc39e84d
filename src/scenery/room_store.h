// The editor's room store: one scenery as the editor holds it while rooms are edited.
//
// The store keeps the header of the scenery file and a table of 200 room slots. Rooms are
// read lazily from the file, one record at a time, when they are first selected; a room
// that was never selected is copied straight from the old file when the scenery is saved.
// Room buffers grow by 10 element records at a time.
//
// How a caller uses it (the selection screen and the room editor):
//   ResetStore(); roomStore.directory = ...; roomStore.fileName = ...;
//   ReadSceneryHeader();                  // offsets of every room, nothing of the rooms
//   std::uint16_t n = 1; SelectEditRoom(n);  // n clamped and written back
//   PutElement / RemoveElement / ...      // on the current room
//   SaveScenery();                        // true when the new file is in place
// The current room is the room at position currentRoom while it is in memory; the
// procedures on the current room find it there each time, so no change of the room
// sequence, no save and no release leaves anything pointing at a room that went. A caller
// that wants the room it showed after SaveScenery, DeleteRoom, InsertRoom, AppendRoom,
// SwapRooms or ReleaseRoom selects it again.
//
// Paths: the store touches only files directly inside its directory, under the exact name
// it was given (fileName as the folder listing spelled it, extension included); a name that
// could step out of the directory is refused (host::ChildPath).
//
// The lock: every save takes the folder's writers' lock (host::ReplaceBegin) before it
// checks the file and holds it to the rename, so that no second Kelvo saves the scenery or
// writes its high scores in between; when another program holds the lock for a few seconds
// the save gives up (SaveFailure::Busy).
//
// The file held: ReadSceneryHeader keeps the file it read open until the store is reset,
// and every later read (a room selected for the first time, the copies of unread rooms in
// a save) comes from that file, whatever happens to the name meanwhile. A save first makes
// sure that the name still leads to that file and that nothing outside its high-score area
// changed since the header was read (a second Kelvo writes its list in place); otherwise it
// refuses (SaveFailure::ChangedElsewhere) and every edit stays. The high-score area is
// taken from the file as it is at the moment of the save.
//
// Saving never puts a scenery at risk. The new file is written completely under a
// temporary name (NAME.XXX beside the file, or a fresh unique name when that is taken) that
// is created exclusively and never is a link, flushed to the disk, and then moved over the
// old file in one rename (over a link's target, so that the link stays, with the old
// file's permission bits), after which the directory is flushed; at every moment the disk
// holds the old complete file or the new complete one. When any step fails, the old file is
// untouched, the temporary file is removed, the store is exactly as it was before (every
// edit and every buffer kept, so the author can try again) and SaveScenery returns false;
// LastSaveFailure() tells why. A new scenery (newFileName set) is only renamed into place
// when no file of that name exists in the directory, whatever the case of its name. A
// scenery that would be 65,536 bytes or larger (the game cannot load it) is not saved.
//
// Damaged files lose nothing that is still on disk:
//  - ReadSceneryHeader tells in headerStatus whether the store can hold the file. A file
//    with more than 200 rooms or a long name of more than 50 characters reads as far as
//    the store can hold it (the first 200 rooms), but SaveScenery refuses to run, so no
//    save can drop rooms or cut the name. A file that is missing or shorter than its room
//    table reads as no rooms, and SaveScenery refuses too.
//  - A room whose record is not completely in the file (the file ends inside it, or it
//    could not be read) is marked damaged. Selecting it shows what could be read: the
//    RoomInfo bytes that are missing come from defaultRoomInfo and only complete element
//    records count. While a damaged room is part of the scenery, SaveScenery refuses to run
//    (false), so the old file, with everything still in it, is never replaced by a
//    shortened copy. Deleting the damaged room is the author's explicit choice and makes
//    saving possible; so does reading it again completely (ReleaseRoom, then selecting it).
//  - A file of 64 KiB or more (which the game cannot load) reads as HeaderStatus::TooLarge
//    without being read past its header, and SaveScenery refuses.
//  - Nothing ever reads outside a buffer, whatever the file says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"
#include "scenery/format.h"

// The bounds of the editor's field: columns 0..69, rows 0..39.
inline constexpr int kLastFieldColumn = kPlayfieldColumns - 1;
inline constexpr int kLastFieldRow = kPlayfieldRows - 1;
// A buffer that grows leaves room for this many more element records.
inline constexpr std::uint16_t kRoomBufferStep = 10;

// The most element records a room holds (a file's room table that counts more is damaged).
inline constexpr std::uint16_t kMaxRoomElements = 32767;

// A room's record in the scenery file the store read.
struct FileRecord {
  std::uint32_t offset = 0;        // where it starts in the file
  std::uint16_t elementCount = 0;  // its element records, as the room table counts them

  bool operator==(const FileRecord&) const = default;
};

// One room of the sequence. Where its content is:
//  - in memory (buffer not empty): the buffer, whatever the file holds;
//  - else in its record in the file (record set): read when the room is first selected, or
//    copied from the file by a save;
//  - else nowhere yet: a new room, which is the default RoomInfo without elements.
struct RoomSlot {
  // 100 + 3 x capacity bytes: the RoomInfo, then the element records. Empty while the room
  // is not in memory.
  std::vector<std::uint8_t> buffer;
  std::uint16_t capacity = 0;        // element records the buffer holds; 0 without one
  std::uint16_t elementCount = 0;    // its elements in memory; else as last known (the record's)
  std::optional<FileRecord> record;  // none: a new room (or a slot above roomCount)
  bool damaged = false;              // its record is not completely in the file

  bool InMemory() const { return !buffer.empty(); }
  bool operator==(const RoomSlot&) const = default;
};

enum class HeaderStatus : std::uint8_t {
  Ok,               // the store holds the whole scenery
  Unreadable,       // missing, or shorter than its header and room table: no rooms read
  TooManyRooms,     // more than 200 rooms: only the first 200 are held
  LongNameTooLong,  // a long name of more than 50 characters
  TooLarge,         // 64 KiB or more, which the game cannot load: nothing read past its header
};

struct RoomStore {
  std::string directory;    // without a trailing "\"; the root directory is ""
  std::string fileName;     // the scenery's file name exactly as listed, with its extension
  std::string newFileName;  // set for a new scenery: saved as newFileName + ".KSZ"

  // The header, held as read and written back as held (code page 437 long name); a save
  // writes the editor's format version 5180.
  std::uint16_t formatVersion = 0;
  std::string longName;
  std::array<std::uint8_t, kLastClearDateSize> lastClearDate{};
  std::array<std::uint8_t, kHighScoreBlockSize> highScores{};
  std::uint16_t startRoomCount = 0;  // as read; the store always writes 0
  std::uint16_t roomCount = 0;       // 0..200
  HeaderStatus headerStatus = HeaderStatus::Ok;

  // Slots 1..200; slots[0] is never used.
  std::array<RoomSlot, kMaxEditorRooms + 1> slots{};

  std::uint16_t currentRoom = 0;  // the selected room's position, 0 before the first selection

  // The file ReadSceneryHeader read, held open (-1: none), as it was then: its identity,
  // its size, a digest of every byte outside its high-score area and its long name's length
  // (where that area lies).
  int heldHandle = -1;
  host::FileIdentity heldIdentity{};
  std::uint32_t heldSize = 0;
  std::uint64_t heldDigest = 0;
  std::size_t heldNameLength = 0;

  bool operator==(const RoomStore&) const = default;
};

// The one store of the program.
extern RoomStore roomStore;

// The background pattern RedrawEditField fills the field with (a pattern picture number);
// the room editor sets it to the room's pattern.
extern int editFieldPattern;

// The store's start-up state: every buffer freed, every field as at program start.
void ResetRoomStore();

// Every slot 1..200 empty (no buffer, capacity 0, no elements, no record, not damaged), no
// room selected, the header status Ok and the held file closed; roomCount, the header
// fields and the names stay.
void ResetStore();

// Reads header and room table of the file fileName in directory, computes every room's
// offset and holds the file. The magic is not checked. The result is also left in
// roomStore.headerStatus.
HeaderStatus ReadSceneryHeader();

// True when the store holds edits that are not in the file: the room sequence differs from
// the file's, or a room in memory differs from its record.
bool StoreHasEdits();

// Makes room n current. n above roomCount becomes roomCount; when it is then 0 (or above
// 200) it becomes 0 and nothing changes. A room seen for the first time gets a buffer: a
// new room defaultRoomInfo and no elements, any other its record from the file.
void SelectEditRoom(std::uint16_t& n);

// Frees slot n's buffer (capacity 0); its elementCount stays.
void ReleaseRoom(std::uint16_t n);

// The current room's elements, positions 1-based.
// Position of the first element on the cell, 0 when none lies there.
std::uint16_t FindElement(int column, int row);
// Puts an element: on an occupied cell only the kind changes; otherwise it is appended.
// The result is its position (0 when no room is selected or the list is full).
std::uint16_t PutElement(WallElement element);
// Removes the first element on the cell; later ones move down one place, order kept.
void RemoveElement(int column, int row);
// The current room loses every element; its buffer and RoomInfo stay.
void ClearRoom();
// The element at position 1..elementCount of the current room ({0, 0, 0} outside), and
// its change (columns and rows may leave the field, as shifting does).
WallElement EditElement(std::uint16_t position);
void SetEditElement(std::uint16_t position, WallElement element);
// The current room's element count (0 when no room is selected).
std::uint16_t EditElementCount();
// The current room's RoomInfo (empty when no room is selected).
std::span<std::uint8_t> CurrentEditInfo();

// The room sequence. Each moves a slot whole, so a moved room still loads its own record.
void InsertRoom(std::uint16_t a);  // a new room at a (1..199); nothing with 200 rooms
void AppendRoom();                 // a new room at the end; nothing with 200 rooms
void DeleteRoom(std::uint16_t a);  // a in 1..roomCount; the last slot becomes empty
void SwapRooms(std::uint16_t a, std::uint16_t b);  // both in 1..roomCount

// Why the last SaveScenery refused or failed (None after one that succeeded).
enum class SaveFailure : std::uint8_t {
  None,
  Unreadable,        // the header could not be read: nothing to save from
  TooManyRooms,      // more than 200 rooms in the file
  LongNameTooLong,   // a long name of more than 50 characters
  DamagedRoom,       // LastSaveFailureRoom() could not be read completely
  ChangedElsewhere,  // the file at the name is no longer the one read, or it changed
  TooLarge,          // the new file would be 65,536 bytes or larger
  DiskFull,          // not every byte could be written
  NotWritable,       // the file or the directory may not be written
  NameTaken,         // a new scenery's name is taken by a file (in any case)
  Busy,              // another program held the folder's writers' lock too long
  FileTooLarge,      // the file is 64 KiB or more (the game cannot load it)
  NoRooms,           // the file holds no room (the editor does not open it)
  BadName,           // the name could step out of the directory
  Failed,            // any other failing file operation
};
SaveFailure LastSaveFailure();
std::uint16_t LastSaveFailureRoom();  // the damaged room of SaveFailure::DamagedRoom

// What keeps the store from saving the scenery as it stands (None when nothing does):
// the header status, the name and the damaged rooms (the first one in
// LastSaveFailureRoom()), without touching a file.
SaveFailure SaveBlocker();

// Writes the scenery as described at the top. True when the new file is in place; then
// every buffer is released and, for an existing scenery, the store is reset and reads the
// new file's header (for a new scenery it is not read back). False when it refused or any
// step failed: the store is as before and no file changed.
bool SaveScenery();

// Draws element i of the current room at its cell (not when it lies outside the field).
void DrawEditElement(std::uint16_t i);
// The whole field of the current room: pattern, then the elements in list order.
void RedrawEditField();
