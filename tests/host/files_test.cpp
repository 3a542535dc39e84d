/*
 * Runs the host's file, search and folder calls against real folders on disk and checks the DOS
 * manners they keep there: names found in any case, DOS result codes, code page 437 text. A test
 * builds a path with JoinPath or ChildPath, hands it to a host call, then compares both the result
 * code and what the scratch folder holds afterwards. The current folder and the host's open
 * handles belong to the whole process, not to one test. So a test has to close what it opened and
 * leave the folder it entered, or the tests after it start from a different state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "folder_entries.h"
#include "host/cp437.h"
#include "host/host.h"
#include "support/helpers.h"

namespace {

using kelvo_test::Entries;
using kelvo_test::ScratchDirectory;

using kelvo_test::Bytes;

// GoogleTest builds a new fixture object for each test, so each one starts with its own scratch
// folder and can delete or rewrite the files without disturbing the others. The names on disk are
// in lower or mixed case on purpose, while the tests mostly ask for them in capitals.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir.path() + "/Sub").c_str(), 0755);
    dir.Write("standard.ksz", "QX-data");
    dir.Write("Sub/Room.ksz", "inner");
    dir.Write("readme.txt", "text");
    // The leading dot is what makes a file hidden for FindFiles: it is listed when kAttrHidden is
    // asked for and left out of the other listings.
    dir.Write(".hidden", "");
  }
  // JoinPath lets separators inside the name through, so "sub\\room.ksz" reaches into the
  // subfolder; ChildPath would return an empty text for it.
  std::string Path(std::string_view name) const { return host::JoinPath(dir.path(), name); }
  ScratchDirectory dir;
};

TEST_F(Files, NamesAreFoundIgnoringCaseComponentByComponent) {
  int handle = -1;
  // Both separators are tried, and the folder part differs in case as well as the file part:
  // "SUB/ROOM.KSZ" has to find "Sub" first and then "Room.ksz" inside it.
  for (std::string name :
       {"STANDARD.KSZ", "standard.ksz", "Standard.Ksz", "SUB/ROOM.KSZ", "sub\\room.ksz"}) {
    ASSERT_EQ(host::FileOpen(Path(name), host::OpenMode::Read, handle), host::kOk) << name;
    std::array<std::uint8_t, 16> buffer{};
    std::size_t got = 0;
    EXPECT_EQ(host::FileRead(handle, buffer, got), host::kOk);
    EXPECT_GT(got, 0u);
    EXPECT_EQ(host::FileClose(handle), host::kOk);
  }
  // Creating over a name that exists in other case writes that file, not a second one.
  ASSERT_EQ(host::FileCreate(Path("README.TXT"), handle), host::kOk);
  std::size_t written = 0;
  EXPECT_EQ(host::FileWrite(handle, Bytes("new"), written), host::kOk);
  host::FileClose(handle);
  EXPECT_EQ(dir.Read("readme.txt"), "new");
}

TEST_F(Files, ResultCodesAreThoseOfDos) {
  int handle = -1;
  // The code tells which part of the path is missing: the last name gives kFileNotFound, a folder
  // before it kPathNotFound. A folder where a file is wanted gives kAccessDenied.
  EXPECT_EQ(host::FileOpen(Path("MISSING.KSZ"), host::OpenMode::Read, handle), host::kFileNotFound);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(host::FileOpen(Path("NODIR/X.KSZ"), host::OpenMode::Read, handle), host::kPathNotFound);
  EXPECT_EQ(host::FileOpen(Path("SUB"), host::OpenMode::Read, handle), host::kAccessDenied);
  EXPECT_EQ(host::FileCreate(Path("NODIR/X.KSZ"), handle), host::kPathNotFound);
  EXPECT_EQ(host::FileCreate(Path("SUB"), handle), host::kAccessDenied);
  EXPECT_EQ(host::FileDelete(Path("MISSING.KSZ")), host::kFileNotFound);
  EXPECT_EQ(host::FileDelete(Path("SUB")), host::kAccessDenied);
  EXPECT_EQ(host::FileRename(Path("MISSING"), Path("OTHER")), host::kFileNotFound);
  EXPECT_EQ(host::FileRename(Path("README.TXT"), Path("STANDARD.KSZ")), host::kAccessDenied);
  EXPECT_EQ(dir.Read("standard.ksz"), "QX-data");  // never replaced by a rename
  EXPECT_EQ(host::FileClose(42), host::kInvalidHandle);
  std::size_t got = 0;
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(host::FileRead(-1, buffer, got), host::kInvalidHandle);
  // Writing through a handle opened for reading is refused.
  ASSERT_EQ(host::FileOpen(Path("README.TXT"), host::OpenMode::Read, handle), host::kOk);
  EXPECT_EQ(host::FileWrite(handle, Bytes("x"), got), host::kAccessDenied);
  host::FileClose(handle);
  EXPECT_EQ(host::FileClose(handle), host::kInvalidHandle);  // closed twice
}

// What is not a regular file (a FIFO, a device) is refused at once, as a file that cannot
// be read; opening a FIFO would wait for a writer for ever.
TEST_F(Files, OnlyRegularFilesOpen) {
  // Both names are planted in lower case and asked for in capitals, so the refusal comes after the
  // name has been found; a failed lookup would give kFileNotFound instead. The second is a link,
  // which shows that the kind of the target counts.
  ASSERT_EQ(mkfifo((dir.path() + "/kpict.vga").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/zero.ksz").c_str()), 0);
  for (const char* name : {"KPICT.VGA", "ZERO.KSZ"})
    for (host::OpenMode mode :
         {host::OpenMode::Read, host::OpenMode::Write, host::OpenMode::ReadWrite}) {
      SCOPED_TRACE(name);
      // Starts at 0, not -1, so that the -1 checked below can only have been written by the failed
      // open.
      int handle = 0;
      EXPECT_EQ(host::FileOpen(Path(name), mode, handle), host::kAccessDenied);
      EXPECT_EQ(handle, -1);
    }
  // The counterpart: an ordinary file in the same folder still opens and yields its 7 bytes,
  // "QX-data".
  int handle = -1;
  ASSERT_EQ(host::FileOpen(Path("STANDARD.KSZ"), host::OpenMode::Read, handle), host::kOk);
  std::array<std::uint8_t, 16> buffer{};
  std::size_t got = 0;
  EXPECT_EQ(host::FileRead(handle, buffer, got), host::kOk);
  EXPECT_EQ(got, 7u);
  host::FileClose(handle);
}

TEST_F(Files, TooManyOpenFiles) {
  std::vector<int> handles;
  int handle = -1, result = host::kOk;
  // Opens the same file again and again until a call fails. Any failure ends the loop, so the code
  // is checked afterwards. The exact limit is left open; at least 10 handles must be had at once.
  while ((result = host::FileOpen(Path("README.TXT"), host::OpenMode::Read, handle)) == host::kOk)
    handles.push_back(handle);
  EXPECT_EQ(result, host::kTooManyFiles);
  EXPECT_GE(handles.size(), 10u);
  // Handles left open here would count against the limit for later tests in the same process.
  for (int h : handles) host::FileClose(h);
}

TEST_F(Files, ReadWriteSeekSizeAndRename) {
  int handle = -1;
  ASSERT_EQ(host::FileCreate(Path("NEW.XXX"), handle), host::kOk);
  std::size_t n = 0;
  host::FileWrite(handle, Bytes("0123456789"), n);
  // Overwrites two bytes in the middle: "0123456789" becomes "0123ab6789" and the size stays 10.
  // Reading from offset 2 then asks for 20 bytes and gets the 8 that are left, "23ab6789".
  EXPECT_EQ(host::FileSeek(handle, 4), host::kOk);
  host::FileWrite(handle, Bytes("ab"), n);
  std::uint32_t size = 0;
  EXPECT_EQ(host::FileSize(handle, size), host::kOk);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(host::FileSeek(handle, 2), host::kOk);
  std::array<std::uint8_t, 20> buffer{};
  EXPECT_EQ(host::FileRead(handle, buffer, n), host::kOk);
  EXPECT_EQ(n, 8u);  // a short read at the end is no error
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), "23ab6789");
  host::FileClose(handle);
  // The target has to go first, because FileRename refuses a name that is taken.
  EXPECT_EQ(host::FileDelete(Path("STANDARD.KSZ")), host::kOk);
  EXPECT_EQ(host::FileRename(Path("NEW.XXX"), Path("STANDARD.KSZ")), host::kOk);
  EXPECT_EQ(dir.Read("STANDARD.KSZ"), "0123ab6789");
}

TEST_F(Files, SearchMatchesPatternsAndAttributes) {
  std::vector<host::FoundFile> found;
  // Attribute 0 asks for ordinary files alone. The search stays in the one folder: Sub/Room.ksz
  // matches the pattern too but is not among the results.
  EXPECT_EQ(host::FindFiles(dir.path(), "*.KSZ", 0, found), host::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "standard.ksz");
  EXPECT_EQ(found[0].size, 7u);
  EXPECT_EQ(found[0].attributes & host::kAttrDirectory, 0);

  // kAttrDirectory adds folders to the ordinary files, it does not replace them. "*.*" also
  // matches a name without a dot, such as "Sub". The order ignores case: by byte value "Sub" would
  // come before "readme.txt".
  EXPECT_EQ(host::FindFiles(dir.path(), "*.*", host::kAttrDirectory, found), host::kOk);
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "readme.txt", "standard.ksz", "Sub"}));
  // The three are readme.txt, standard.ksz and .hidden; Sub and the dot entries drop out because
  // the directory bit is not set.
  EXPECT_EQ(host::FindFiles(dir.path(), "*.*", host::kAttrHidden, found), host::kOk);
  EXPECT_EQ(found.size(), 3u);  // .hidden too
  EXPECT_EQ(host::FindFiles(dir.path(), "S?ANDARD.*", 0, found), host::kOk);
  EXPECT_EQ(found.size(), 1u);
  // The vector still holds the match of the search before, so finding it empty shows that a search
  // without a match clears it.
  EXPECT_EQ(host::FindFiles(dir.path(), "*.EXE", 0, found), host::kNoMoreFiles);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(host::FindFiles(Path("NOWHERE"), "*.*", 0, found), host::kPathNotFound);
  EXPECT_EQ(host::FindFiles(Path("SUB"), "*.KSZ", 0, found), host::kOk);
  EXPECT_EQ(found.at(0).name, "Room.ksz");
}

TEST_F(Files, NamesOnDiskComeBackInCodePage437) {
  dir.Write("Übung.ksz", "");
  std::vector<host::FoundFile> found;
  // One "?" has to cover the "Ü", which is one byte in code page 437 but two in the UTF-8 name on
  // disk. The pattern is therefore matched against the converted name.
  ASSERT_EQ(host::FindFiles(dir.path(), "?BUNG.KSZ", 0, found), host::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, std::string("Übung.ksz"_cp));
  int handle = -1;
  EXPECT_EQ(host::FileOpen(Path("ÜBUNG.KSZ"_cp), host::OpenMode::Read, handle), host::kOk);
  host::FileClose(handle);
}

TEST_F(Files, TheRootIsTheEmptyText) {
  std::string here;
  // Kept so that the last line can go back; without that, later tests would run inside a scratch
  // folder that belongs to this one.
  ASSERT_EQ(host::GetCurrentDirectory(here), host::kOk);
  EXPECT_EQ(host::ChangeDirectory(""), host::kOk);
  std::string root = "unchanged";
  EXPECT_EQ(host::GetCurrentDirectory(root), host::kOk);
  EXPECT_EQ(root, "");
  EXPECT_EQ(host::JoinPath("", "TMP"), "/TMP");
  std::vector<host::FoundFile> found;
  EXPECT_EQ(host::FindFiles("", "*.*", host::kAttrDirectory, found), host::kOk);
  for (const auto& f : found) EXPECT_NE(f.name, "..");  // the root has no parent entry
  EXPECT_EQ(host::ChangeDirectory(dir.path()), host::kOk);
  std::string inside;
  host::GetCurrentDirectory(inside);
  EXPECT_EQ(inside, dir.path());
  EXPECT_EQ(host::ChangeDirectory("sub"), host::kOk);  // relative, any case
  EXPECT_EQ(host::ChangeDirectory(".."), host::kOk);
  EXPECT_EQ(host::ChangeDirectory("NOWHERE"), host::kPathNotFound);
  EXPECT_EQ(host::ChangeDirectory(here), host::kOk);
}

TEST(Paths, JoinPathAndDataDirectory) {
  EXPECT_EQ(host::JoinPath("/a/b", "C.KSZ"), "/a/b/C.KSZ");
  EXPECT_EQ(host::JoinPath("/a/b/", "C.KSZ"), "/a/b/C.KSZ");
  EXPECT_EQ(host::DataDirectory(), std::string(KELVO_BINARY_DIR) + "/bin/data/");
}

TEST(Paths, APlainNameStandsForAFileInTheFolderAndNothingElse) {
  // Only the exact names "." and ".." are refused for their dots, so "..KSZ" and ".hidden" pass.
  // Bytes above 0x7f pass too, as in "Übung.ksz".
  for (std::string_view name : {"STANDARD.KSZ", "a", "Übung.ksz", "..KSZ", ".hidden", "A B"})
    EXPECT_TRUE(host::IsPlainName(name)) << name;
  for (std::string_view name : {"", ".", "..", "..\\VICTIM.KSZ", "../VICTIM.KSZ", "SUB\\X", "\\",
                                "/", "A\nB", "A\x01", "A\x1f", "A\x7f"})
    EXPECT_FALSE(host::IsPlainName(name)) << name;
  EXPECT_EQ(host::ChildPath("/a/b", "C.KSZ"), "/a/b/C.KSZ");
  // The empty folder text is the root, so the result starts with a slash; an empty result, as in
  // the next two checks, means the name was refused.
  EXPECT_EQ(host::ChildPath("", "C.KSZ"), "/C.KSZ");
  EXPECT_EQ(host::ChildPath("/a/b", "..\\C.KSZ"), "");
  EXPECT_EQ(host::ChildPath("/a/b", ".."), "");
}

// A file literally named "..\VICTIM.KSZ" (and others a DOS name could not hold) is not
// listed, and no path can be made of it: the file outside the folder that its name would
// lead to is never reached.
TEST(Paths, ANameHoldingABackslashOrAControlCharacterIsNeitherListedNorJoined) {
  ScratchDirectory base("kelvo-outside");
  ASSERT_EQ(mkdir((base.path() + "/scenes").c_str(), 0755), 0);
  base.Write("VICTIM.KSZ", "victim");
  const std::string scenes = base.path() + "/scenes";
  for (const char* name : {"..\\VICTIM.KSZ", "TAB\tNAME.KSZ", "BELL\x07.KSZ", "DEL\x7f.KSZ"})
    base.Write(std::string("scenes/") + name, "trap");
  base.Write("scenes/GOOD.KSZ", "good");
  std::vector<host::FoundFile> found;
  ASSERT_EQ(host::FindFiles(scenes, "*.*", 0, found), host::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "GOOD.KSZ");
  const std::string path = host::ChildPath(scenes, "..\\VICTIM.KSZ");
  EXPECT_EQ(path, "");
  // ChildPath's empty result is harmless to pass on: file calls answer kPathNotFound, although
  // ChangeDirectory takes the same empty text as the root.
  EXPECT_EQ(host::FileDelete(path), host::kPathNotFound);
  int handle = -1;
  EXPECT_EQ(host::FileCreate(path, handle), host::kPathNotFound);
  EXPECT_EQ(base.Read("VICTIM.KSZ"), "victim");
  // The four planted names and GOOD.KSZ: nothing was removed and nothing was created.
  EXPECT_EQ(Entries(scenes).size(), 5u);
}

// Names equal ignoring case: the one spelt as written is taken, else none (never the first
// in the folder's order); a name code page 437 cannot write is never taken for its stand-in.
TEST_F(Files, CaseTwinsAndNamesWithoutCodeAreNeverGuessed) {
  dir.Write("TWIN.KSZ", "upper");
  dir.Write("twin.ksz", "lower");
  dir.Write("€X.KSZ", "euro");
  ASSERT_EQ(mkdir((dir.path() + "/DIR").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path() + "/dir").c_str(), 0755), 0);
  dir.Write("DIR/IN.KSZ", "");
  int handle = -1;
  std::array<std::uint8_t, 8> buffer{};
  std::size_t got = 0;
  for (auto [name, contents] : {std::pair{"TWIN.KSZ", "upper"}, std::pair{"twin.ksz", "lower"}}) {
    ASSERT_EQ(host::FileOpen(Path(name), host::OpenMode::Read, handle), host::kOk);
    host::FileRead(handle, buffer, got);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(got)), contents);
    host::FileClose(handle);
  }
  // "Twin.Ksz" fits two files and is spelt like neither. Opening and deleting report it as not
  // found, while calls that would make the name are denied and FileExists says it is there, so a
  // caller never takes it for a free name.
  EXPECT_EQ(host::FileOpen(Path("Twin.Ksz"), host::OpenMode::Read, handle), host::kFileNotFound);
  EXPECT_EQ(host::FileCreate(Path("Twin.Ksz"), handle), host::kAccessDenied);
  EXPECT_EQ(host::FileDelete(Path("Twin.Ksz")), host::kFileNotFound);
  EXPECT_EQ(host::FileRename(Path("README.TXT"), Path("Twin.Ksz")), host::kAccessDenied);
  EXPECT_EQ(host::ReplaceBegin(Path("Twin.Ksz"), "TWIN.XXX", handle), host::kAccessDenied);
  EXPECT_TRUE(host::FileExists(Path("Twin.Ksz")));
  // The rule holds for folders on the way as well: "Dir" fits both DIR and dir, and the path fails
  // even though just one of them holds IN.KSZ.
  EXPECT_EQ(host::FileOpen(Path("Dir/IN.KSZ"), host::OpenMode::Read, handle), host::kPathNotFound);
  EXPECT_EQ(dir.Read("TWIN.KSZ"), "upper");
  EXPECT_EQ(dir.Read("twin.ksz"), "lower");

  // For opening and deleting, "?" is an ordinary character and not a wildcard; it is also what the
  // euro sign turns into, which is why this spelling is tried.
  EXPECT_EQ(host::FileOpen(Path("?X.KSZ"), host::OpenMode::Read, handle), host::kFileNotFound);
  EXPECT_EQ(host::FileDelete(Path("?x.ksz")), host::kFileNotFound);
  EXPECT_EQ(dir.Read("€X.KSZ"), "euro");
}

// The folder text the host gives out for a folder whose name code page 437 cannot write
// stands for that folder, not for a sibling whose name is the stand-in text.
TEST(Paths, AFolderWhoseNameHasNoCodeIsTheFolderItsTextStandsFor) {
  struct Case {
    const char* real;   // the folder's name on disk
    const char* decoy;  // a sibling named like the text the program gets for it
  };
  // The two ways a name can lack a code: a character outside code page 437, whose three UTF-8
  // bytes become a single "?", and a lone byte 0xE9 that is not valid UTF-8.
  for (Case c : {Case{"€dir", "?dir"}, Case{"caf\xe9", "caf?"}}) {
    SCOPED_TRACE(c.decoy);
    ScratchDirectory base("kelvo-folders");
    const std::string real = base.path() + "/" + c.real, decoy = base.path() + "/" + c.decoy;
    ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(decoy.c_str(), 0755), 0);
    // The contents differ in length, 4 bytes against 5, so the size in a listing tells which of
    // the two folders was searched.
    base.Write(real + "/IN.KSZ", "real");
    base.Write(decoy + "/IN.KSZ", "decoy");
    kelvo_test::CurrentDirectory inside(real);

    std::string text;
    ASSERT_EQ(host::GetCurrentDirectory(text), host::kOk);
    EXPECT_EQ(text, base.path() + "/" + c.decoy);
    std::vector<host::FoundFile> found;
    ASSERT_EQ(host::FindFiles(text, "*.KSZ", 0, found), host::kOk);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 4u);  // "real"
    int handle = -1;
    // Creates, renames and deletes through the text alone. The real folder begins with IN.KSZ,
    // gains NEW.KSZ, which becomes REN.KSZ, and loses IN.KSZ, so REN.KSZ is what remains.
    ASSERT_EQ(host::FileCreate(text + "\\NEW.KSZ", handle), host::kOk);
    EXPECT_EQ(host::FileClose(handle), host::kOk);
    EXPECT_EQ(host::FileRename(text + "\\new.ksz", text + "\\REN.KSZ"), host::kOk);
    EXPECT_EQ(host::FileDelete(text + "\\in.ksz"), host::kOk);
    EXPECT_EQ(Entries(real), (std::set<std::string>{"REN.KSZ"}));
    // The parent's listing leaves out the sibling that cannot be told apart from it.
    ASSERT_EQ(host::FindFiles(base.path(), "*.*", host::kAttrDirectory, found), host::kOk);
    for (const auto& f : found) EXPECT_NE(f.name, c.decoy);
    // Away and back by the text: into the real folder again.
    ASSERT_EQ(host::ChangeDirectory(base.path()), host::kOk);
    ASSERT_EQ(host::ChangeDirectory(text), host::kOk);
    // Asks the standard library, not the host, since the host's text would read the same for both
    // folders.
    EXPECT_EQ(std::filesystem::current_path().string(), real);

    EXPECT_EQ(Entries(decoy), (std::set<std::string>{"IN.KSZ"}));
    EXPECT_EQ(base.Read(decoy + "/IN.KSZ"), "decoy");
  }
}

// When the host cannot tell the current folder, the call fails: the empty text it leaves
// must not be taken for the root.
TEST(Paths, ACurrentFolderThatCannotBeToldIsNoFolder) {
  ScratchDirectory base("kelvo-cwd");
  const std::string gone = base.path() + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  std::string text = "unchanged";
  {
    kelvo_test::CurrentDirectory inside(gone);
    // Linux lets a process remove the folder it is in; after that the current folder has no path
    // to report.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_EQ(host::GetCurrentDirectory(text), host::kPathNotFound);
    EXPECT_EQ(text, "");
  }

  // Deeper than the host's path limit: made and removed relative to the current folder.
  kelvo_test::CurrentDirectory inside(base.path());
  const std::string level(200, 'd');
  int depth = 0;
  // Each level adds 201 characters, the name and its slash. With PATH_MAX at 4096 and a base path
  // of 20 characters, 20 levels reach 4040 and the 21st goes past the limit. The steps are
  // relative because an absolute path of that length would be refused by mkdir and chdir
  // themselves.
  for (std::size_t length = base.path().size(); length <= PATH_MAX; length += level.size() + 1) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
    ++depth;
  }
  text = "unchanged";
  EXPECT_EQ(host::GetCurrentDirectory(text), host::kPathNotFound);
  EXPECT_EQ(text, "");
  // Goes up before removing, so each level is empty and no longer the current folder when rmdir
  // gets it.
  for (; depth > 0; --depth) {
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(level.c_str()), 0);
  }
  // Back at the base the call works again, so the failure came from the depth and left nothing
  // behind.
  EXPECT_EQ(host::GetCurrentDirectory(text), host::kOk);
  EXPECT_EQ(text, base.path());
}

}  // namespace
