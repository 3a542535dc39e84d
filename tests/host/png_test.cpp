// Writing a picture file: complete or not at all, and never through a planted link.
#include "host/png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/helpers.h"

namespace {

TEST(Png, AWriteNeverFollowsALinkAtItsWorkingNameAndLeavesOnlyThePicture) {
  kelvo_test::ScratchDirectory dir;
  kelvo_test::ScratchDirectory elsewhere;
  elsewhere.Write("victim", "keep me");
  const std::string shot = dir.path() + "/shot.png";
  // Where a writer that works under the name + ".part" would write first.
  ASSERT_EQ(symlink((elsewhere.path() + "/victim").c_str(), (shot + ".part").c_str()), 0);

  const std::vector<std::uint8_t> rgb(4 * 3 * 3, 0x7F);
  ASSERT_TRUE(host::png::Write(shot, rgb, 4, 3));

  EXPECT_EQ(elsewhere.Read("victim"), "keep me");
  std::vector<std::uint8_t> back;
  int width = 0, height = 0;
  ASSERT_TRUE(host::png::Read(shot, back, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(back, rgb);
  struct stat st {};
  ASSERT_EQ(lstat(shot.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // Nothing else is left in the folder than the picture and the planted link.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);
}

}  // namespace
