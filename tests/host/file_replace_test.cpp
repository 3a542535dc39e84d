// The services a safe save needs: flushing, replacing a file in one step, flushing a
// directory, asking for a name in any case, and the hook that makes a file operation fail.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/host.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

using kelvo_test::ScratchDirectory;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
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

}  // namespace
