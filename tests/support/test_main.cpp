// main of every test executable: the machine runs headless, fresh for every test.
#include <gtest/gtest.h>

#include "host/testing.h"

namespace {

class FreshMachine : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { host::testing::StartHeadless(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  host::testing::StartHeadless();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshMachine);
  return RUN_ALL_TESTS();
}
