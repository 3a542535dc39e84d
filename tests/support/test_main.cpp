// main of every test executable: the machine runs headless, and it and every module of
// the program are fresh for every test.
#include <gtest/gtest.h>

#include "support/resets.h"

namespace {

class FreshProgram : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { kelvo_test::ResetProgramModules(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kelvo_test::ResetProgramModules();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgram);
  return RUN_ALL_TESTS();
}
