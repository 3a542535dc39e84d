/*
 * Collects reset functions from static objects into one list and runs them in the order of
 * registration, after the machine has been started headless.
 */
#include "support/resets.h"

#include <initializer_list>
#include <vector>

#include "host/testing.h"

namespace kelvo_test {
namespace {

std::vector<ResetFunction>& Registry() {
  // Built on first use, because the order in which static objects of different files are
  // constructed is not fixed.
  static std::vector<ResetFunction> resets;
  return resets;
}

}  // namespace

ResetRegistration::ResetRegistration(std::string_view,
                                     std::initializer_list<ResetFunction> resets) {
  Registry().insert(Registry().end(), resets.begin(), resets.end());
}

void ResetProgramModules(const host::testing::Options& options) {
  host::testing::StartHeadless(options);
  for (ResetFunction reset : Registry()) reset();
}

}  // namespace kelvo_test
