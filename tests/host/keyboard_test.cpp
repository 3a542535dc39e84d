#include <gtest/gtest.h>

#include "host/host.h"
#include "host/testing.h"

namespace {

TEST(Keyboard, FedKeysArriveAsBiosWords) {
  host::testing::Feed("key a\nkey Right\nkey Enter\n");
  EXPECT_EQ(host::ReadKey(), 0x1E61);
  EXPECT_EQ(host::ReadKey(), 0x4D00);
  EXPECT_EQ(host::ReadKey(), 0x1C0D);
}

TEST(Keyboard, ReadKeyWithNothingLeftEndsLikeAClosedWindow) {
  EXPECT_EQ(host::testing::ExitCodeOf([] { host::ReadKey(); }), 0);
}

}  // namespace
