// The services a safe save needs: flushing, replacing a file in one step, flushing a
// directory, asking for a name in any case, and the hook that makes a file operation fail.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "folder_entries.h"
#include "host/host.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

using kelvo_test::Bytes;
using kelvo_test::Entries;
using kelvo_test::ScratchDirectory;

using kelvo_test::IsLink;

mode_t Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Writes contents through a replacement of path; the result of the commit.
int Replace(const std::string& path, std::string_view contents, bool mustBeNew = false,
            std::string_view temporaryName = "NAME.XXX") {
  int handle = -1;
  if (int begun = host::ReplaceBegin(path, temporaryName, handle); begun != host::kOk) return begun;
  std::size_t written = 0;
  if (int wrote = host::FileWrite(handle, Bytes(contents), written); wrote != host::kOk) {
    host::ReplaceAbort(handle);
    return wrote;
  }
  return host::ReplaceCommit(handle, mustBeNew);
}

TEST(FileReplace, ReplacesTheOldFileOfAnyCaseInOneRename) {
  ScratchDirectory dir("kelvo-replace");
  dir.Write("scene.ksz", "old");
  dir.Write("SCENE.XXX", "new");
  const std::string from = dir.path() + "\\SCENE.XXX", to = dir.path() + "\\SCENE.KSZ";
  EXPECT_TRUE(host::FileExists(to));
  EXPECT_EQ(host::FileReplace(from, to), host::kOk);
  EXPECT_EQ(dir.Read("scene.ksz"), "new");  // the name on disk keeps its case
  EXPECT_FALSE(host::FileExists(from));
  EXPECT_EQ(host::DirectoryFlush(dir.path()), host::kOk);

  // No file to replace: the file simply takes the name.
  dir.Write("NEXT.XXX", "next");
  EXPECT_EQ(host::FileReplace(dir.path() + "\\NEXT.XXX", dir.path() + "\\NEXT.KSZ"), host::kOk);
  EXPECT_EQ(dir.Read("NEXT.KSZ"), "next");

  EXPECT_EQ(host::FileReplace(dir.path() + "\\NONE.XXX", to), host::kFileNotFound);
  EXPECT_EQ(host::FileReplace(dir.path() + "\\NEXT.KSZ", dir.path() + "\\NO\\X.KSZ"),
            host::kPathNotFound);
  EXPECT_EQ(host::FileReplace(dir.path() + "\\NEXT.KSZ", dir.path()), host::kAccessDenied);
  EXPECT_EQ(dir.Read("NEXT.KSZ"), "next");
  EXPECT_EQ(host::DirectoryFlush(dir.path() + "\\NO"), host::kPathNotFound);
  EXPECT_EQ(host::FileFlush(99), host::kInvalidHandle);
}

TEST(FileFaults, TheChosenOperationFailsAndNothingElse) {
  ScratchDirectory dir("kelvo-faults");
  const std::string path = dir.path() + "\\F.TXT";
  int handle = -1;
  std::size_t written = 0;
  host::testing::FailFileOperation(3);  // create, write, then the flush fails
  ASSERT_EQ(host::FileCreate(path, handle), host::kOk);
  EXPECT_EQ(host::FileWrite(handle, Bytes("abc"), written), host::kOk);
  EXPECT_EQ(host::FileFlush(handle), host::kAccessDenied);
  EXPECT_EQ(host::FileFlush(handle), host::kOk);
  EXPECT_EQ(host::FileClose(handle), host::kOk);
  EXPECT_EQ(host::testing::FileOperationCount(), 5);

  // A failed close still gives the handle back; a failed write writes nothing.
  host::testing::FailFileOperation(2);
  ASSERT_EQ(host::FileOpen(path, host::OpenMode::Write, handle), host::kOk);
  EXPECT_EQ(host::FileClose(handle), host::kAccessDenied);
  EXPECT_EQ(host::FileClose(handle), host::kInvalidHandle);
  host::testing::FailFileOperation(2);
  ASSERT_EQ(host::FileOpen(path, host::OpenMode::Write, handle), host::kOk);
  EXPECT_EQ(host::FileWrite(handle, Bytes("xyz"), written), host::kAccessDenied);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(host::FileClose(handle), host::kOk);
  EXPECT_EQ(dir.Read("F.TXT"), "abc");

  host::testing::FailFileOperation(1);
  EXPECT_EQ(host::FileReplace(path, dir.path() + "\\G.TXT"), host::kAccessDenied);
  EXPECT_TRUE(host::FileExists(path));
  host::testing::FailFileOperation(0);
  EXPECT_EQ(host::FileDelete(path), host::kOk);
}

// Whatever holds the temporary name (a link to a file outside, in any case, or a file of
// someone else's) stays as it is; the replacement takes a fresh name and leaves nothing.
TEST(SafeReplace, WhatHoldsTheTemporaryNameIsNeitherFollowedNorRemoved) {
  struct Case {
    const char* planted;
    bool link;
  };
  for (Case c : {Case{"NAME.XXX", true}, Case{"name.xxx", true}, Case{"Name.Xxx", false}}) {
    SCOPED_TRACE(c.planted);
    ScratchDirectory dir("kelvo-replace"), outside("kelvo-outside");
    outside.Write("victim", "precious");
    dir.Write("NAME.KSZ", "old");
    const std::string planted = dir.path() + "/" + c.planted;
    if (c.link)
      ASSERT_EQ(symlink((outside.path() + "/victim").c_str(), planted.c_str()), 0);
    else
      dir.Write(c.planted, "unrelated");
    EXPECT_EQ(Replace(dir.path() + "\\NAME.KSZ", "new"), host::kOk);
    EXPECT_EQ(dir.Read("NAME.KSZ"), "new");
    EXPECT_EQ(outside.Read("victim"), "precious");
    EXPECT_EQ(IsLink(planted), c.link);
    EXPECT_EQ(dir.Read(c.planted), c.link ? "precious" : "unrelated");
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"NAME.KSZ", c.planted}));
  }
}

// The new file keeps the permission bits of the old one; a new file gets FileCreate's.
TEST(SafeReplace, TheNewFileKeepsThePermissionsOfTheOld) {
  ScratchDirectory dir("kelvo-replace");
  for (mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    dir.Write("F.KSZ", "old");
    ASSERT_EQ(chmod((dir.path() + "/F.KSZ").c_str(), mode), 0);
    EXPECT_EQ(Replace(dir.path() + "/F.KSZ", "new"), host::kOk);
    EXPECT_EQ(Mode(dir.path() + "/F.KSZ"), mode);
    EXPECT_EQ(dir.Read("F.KSZ"), "new");
  }
  const mode_t mask = umask(022);
  EXPECT_EQ(Replace(dir.path() + "/NEW.KSZ", "fresh", true), host::kOk);
  umask(mask);
  EXPECT_EQ(Mode(dir.path() + "/NEW.KSZ"), 0644u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"F.KSZ", "NEW.KSZ"}));
}

// A file the user may not write, or a folder the user may not write in, is refused and
// stays as it was.
void CheckWhatTheUserMayNotWrite(const ScratchDirectory& dir) {
  dir.Write("RO.KSZ", "old");
  ASSERT_EQ(chmod((dir.path() + "/RO.KSZ").c_str(), 0444), 0);
  int handle = -1;
  EXPECT_EQ(host::ReplaceBegin(dir.path() + "/ro.ksz", "RO.XXX", handle), host::kAccessDenied);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(dir.Read("RO.KSZ"), "old");
  EXPECT_EQ(Mode(dir.path() + "/RO.KSZ"), 0444u);

  ASSERT_EQ(mkdir((dir.path() + "/locked").c_str(), 0755), 0);
  dir.Write("locked/F.KSZ", "old");
  ASSERT_EQ(chmod((dir.path() + "/locked").c_str(), 0555), 0);
  EXPECT_EQ(Replace(dir.path() + "/locked/F.KSZ", "new"), host::kAccessDenied);
  EXPECT_EQ(Replace(dir.path() + "/locked/NEW.KSZ", "new", true), host::kAccessDenied);
  EXPECT_EQ(dir.Read("locked/F.KSZ"), "old");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"RO.KSZ", "locked"}));
}

// Root may write every file, so there the checks run in a process of the user nobody.
[[noreturn]] void CheckAsNobody(const ScratchDirectory& dir) {
  constexpr uid_t kNobody = 65534;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) std::_Exit(3);
  CheckWhatTheUserMayNotWrite(dir);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(SafeReplaceDeathTest, WhatTheUserMayNotWriteIsRefused) {
  ScratchDirectory dir("kelvo-replace");
  if (geteuid() != 0) {
    CheckWhatTheUserMayNotWrite(dir);
    return;
  }
  ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
  EXPECT_EXIT(CheckAsNobody(dir), ::testing::ExitedWithCode(0), "");
}

// A file reached through a link (a chain of two, one of them relative) is replaced at its
// target, in the target's folder: the links stay links.
TEST(SafeReplace, ALinkedFileIsReplacedAtItsTarget) {
  ScratchDirectory dir("kelvo-replace"), other("kelvo-target");
  other.Write("real.ksz", "old");
  ASSERT_EQ(symlink("real.ksz", (other.path() + "/hop.ksz").c_str()), 0);
  ASSERT_EQ(symlink((other.path() + "/hop.ksz").c_str(), (dir.path() + "/LINK.KSZ").c_str()), 0);
  EXPECT_EQ(Replace(dir.path() + "\\link.ksz", "new"), host::kOk);
  EXPECT_TRUE(IsLink(dir.path() + "/LINK.KSZ"));
  EXPECT_TRUE(IsLink(other.path() + "/hop.ksz"));
  EXPECT_EQ(other.Read("real.ksz"), "new");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"LINK.KSZ"}));
  EXPECT_EQ(Entries(other.path()), (std::set<std::string>{"real.ksz", "hop.ksz"}));

  // A link put in the file's place while it is written is replaced itself, never followed,
  // and hands on no permissions of its own.
  dir.Write("F.KSZ", "old");
  ASSERT_EQ(chmod((dir.path() + "/F.KSZ").c_str(), 0600), 0);
  int handle = -1;
  ASSERT_EQ(host::ReplaceBegin(dir.path() + "/F.KSZ", "F.XXX", handle), host::kOk);
  ASSERT_EQ(unlink((dir.path() + "/F.KSZ").c_str()), 0);
  ASSERT_EQ(symlink((other.path() + "/real.ksz").c_str(), (dir.path() + "/F.KSZ").c_str()), 0);
  const mode_t mask = umask(022);
  EXPECT_EQ(host::ReplaceCommit(handle, false), host::kOk);
  umask(mask);
  EXPECT_FALSE(IsLink(dir.path() + "/F.KSZ"));
  EXPECT_EQ(Mode(dir.path() + "/F.KSZ"), 0644u);
  EXPECT_EQ(other.Read("real.ksz"), "new");  // as the first replacement left it
}

// A new file never takes the place of anything of its name, in any case: not of a file
// that was there, not of a link (dangling or not), not of a file made meanwhile.
TEST(SafeReplace, ANewFileNeverReplacesAnything) {
  ScratchDirectory outside("kelvo-outside");
  struct Case {
    const char* existing;  // what holds the name before the replacement begins
    bool link;
  };
  for (Case c : {Case{"NEU.KSZ", false}, Case{"neu.ksz", false}, Case{"NEU.KSZ", true},
                 Case{"Neu.Ksz", true}}) {
    SCOPED_TRACE(c.existing);
    ScratchDirectory dir("kelvo-replace");
    const std::string existing = dir.path() + "/" + c.existing;
    if (c.link)
      ASSERT_EQ(symlink((outside.path() + "/nowhere").c_str(), existing.c_str()), 0);
    else
      dir.Write(c.existing, "theirs");
    EXPECT_EQ(Replace(dir.path() + "\\NEU.KSZ", "mine", true, "NEU.XXX"), host::kFileExists);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{c.existing}));
    EXPECT_EQ(IsLink(existing), c.link);
    if (!c.link) {
      EXPECT_EQ(dir.Read(c.existing), "theirs");
    }
  }
  EXPECT_TRUE(Entries(outside.path()).empty());

  // Made between the beginning and the commit, in another case.
  ScratchDirectory dir("kelvo-replace");
  int handle = -1;
  ASSERT_EQ(host::ReplaceBegin(dir.path() + "/NEU.KSZ", "NEU.XXX", handle), host::kOk);
  dir.Write("neu.ksz", "theirs");
  EXPECT_EQ(host::ReplaceCommit(handle, true), host::kFileExists);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"neu.ksz"}));
  EXPECT_EQ(dir.Read("neu.ksz"), "theirs");
  // And with nothing there, the new file takes the name.
  EXPECT_EQ(Replace(dir.path() + "/OTHER.KSZ", "mine", true), host::kOk);
  EXPECT_EQ(dir.Read("OTHER.KSZ"), "mine");
}

// Giving up, a failed commit and a close remove the temporary file, but only the one the
// replacement made: a file put at its name meanwhile stays.
TEST(SafeReplace, GivingUpRemovesOnlyTheOwnTemporaryFile) {
  ScratchDirectory dir("kelvo-replace");
  dir.Write("F.KSZ", "old");
  const std::string path = dir.path() + "/F.KSZ";
  int handle = -1;
  ASSERT_EQ(host::ReplaceBegin(path, "F.XXX", handle), host::kOk);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"F.KSZ", "F.XXX"}));
  host::ReplaceAbort(handle);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"F.KSZ"}));
  EXPECT_EQ(host::FileClose(handle), host::kInvalidHandle);

  ASSERT_EQ(host::ReplaceBegin(path, "F.XXX", handle), host::kOk);
  EXPECT_EQ(host::FileClose(handle), host::kOk);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"F.KSZ"}));

  ASSERT_EQ(host::ReplaceBegin(path, "F.XXX", handle), host::kOk);
  dir.Write("OTHER", "someone else's");
  ASSERT_EQ(rename((dir.path() + "/OTHER").c_str(), (dir.path() + "/F.XXX").c_str()), 0);
  host::ReplaceAbort(handle);
  EXPECT_EQ(dir.Read("F.XXX"), "someone else's");

  // Every step of a replacement can fail; then the old file is as it was.
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    host::testing::FailFileOperation(step);
    EXPECT_NE(Replace(path, "new", false, "F.XXX"), host::kOk);
    host::testing::FailFileOperation(0);
    EXPECT_EQ(dir.Read("F.KSZ"), "old");
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"F.KSZ", "F.XXX"}));
  }
  EXPECT_EQ(host::ReplaceCommit(99, false), host::kInvalidHandle);
  // A handle that is no replacement is not committed, and stays open.
  ASSERT_EQ(host::FileOpen(path, host::OpenMode::Read, handle), host::kOk);
  EXPECT_EQ(host::ReplaceCommit(handle, false), host::kInvalidHandle);
  EXPECT_EQ(host::FileClose(handle), host::kOk);
}

// Which file a path names, and which file a handle holds: a file replaced by a rename is
// another file, one rewritten in place the same file with another size and time.
TEST(FileIdentity, TellsAReplacedFileFromOneRewrittenInPlace) {
  ScratchDirectory dir("kelvo-identity");
  dir.Write("F.KSZ", "first");
  const std::string path = dir.path() + "\\f.ksz";
  int handle = -1;
  ASSERT_EQ(host::FileOpen(path, host::OpenMode::Read, handle), host::kOk);
  host::FileIdentity opened, named;
  ASSERT_EQ(host::HandleIdentity(handle, opened), host::kOk);
  ASSERT_EQ(host::PathIdentity(path, named), host::kOk);
  EXPECT_EQ(opened, named);
  EXPECT_EQ(opened.size, 5u);

  // Rewritten in place, with a modification time set apart from the first.
  dir.Write("F.KSZ", "second, longer");
  const timespec later[2] = {{0, UTIME_OMIT}, {named.modifiedNs / 1000000000 + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir.path() + "/F.KSZ").c_str(), later, 0), 0);
  host::FileIdentity rewritten;
  ASSERT_EQ(host::PathIdentity(path, rewritten), host::kOk);
  EXPECT_TRUE(rewritten.SameFile(opened));
  EXPECT_NE(rewritten, opened);
  EXPECT_EQ(rewritten.size, 14u);
  EXPECT_NE(rewritten.modifiedNs, opened.modifiedNs);

  // Replaced by a rename: another file at the name, the handle still on the old one.
  dir.Write("NEW", "second, longer");
  ASSERT_EQ(rename((dir.path() + "/NEW").c_str(), (dir.path() + "/F.KSZ").c_str()), 0);
  host::FileIdentity replaced, held;
  ASSERT_EQ(host::PathIdentity(path, replaced), host::kOk);
  ASSERT_EQ(host::HandleIdentity(handle, held), host::kOk);
  EXPECT_FALSE(replaced.SameFile(opened));
  EXPECT_TRUE(held.SameFile(opened));
  EXPECT_EQ(host::FileClose(handle), host::kOk);

  // Through a link: the file it leads to.
  ASSERT_EQ(symlink("F.KSZ", (dir.path() + "/LINK").c_str()), 0);
  host::FileIdentity linked;
  ASSERT_EQ(host::PathIdentity(dir.path() + "/LINK", linked), host::kOk);
  EXPECT_EQ(linked, replaced);
  EXPECT_EQ(host::PathIdentity(dir.path() + "/NONE", linked), host::kFileNotFound);
  EXPECT_EQ(linked, host::FileIdentity{});
  EXPECT_EQ(host::HandleIdentity(99, linked), host::kInvalidHandle);
}

// Writes more than the file size limit allows (which stands for a full disk here) in a
// process of its own; exit code 0 when the write said the disk is full after the bytes that
// fitted.
[[noreturn]] void WriteBeyondTheLimit(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  int handle = -1;
  if (host::FileCreate(path, handle) != host::kOk) std::_Exit(3);
  const std::string data(10000, 'x');
  std::size_t written = 0;
  const int result = host::FileWrite(handle, Bytes(data), written);
  std::_Exit(result == host::kDiskFull && written == 4096 ? 0 : 1);
}

TEST(FileWriteDeathTest, AWriteThatCannotWriteEveryByteSaysTheDiskIsFull) {
  ScratchDirectory dir("kelvo-full");
  EXPECT_EXIT(WriteBeyondTheLimit(dir.path() + "/F.KSZ"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
