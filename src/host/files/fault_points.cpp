#include "host/files/fault_points.h"

namespace host::file_faults {
namespace {
int failAt = 0;
int count = 0;
StepHook stepHook = nullptr;
std::string uniqueStem;
}  // namespace

void FailAt(int k) {
  failAt = k;
  count = 0;
}
int Count() {
  return count;
}
bool Next() {
  ++count;
  return failAt > 0 && count == failAt;
}

void OnStep(StepHook hook) {
  stepHook = hook;
}
bool AtStep(Step step) {
  return stepHook != nullptr && stepHook(step);
}

void PredictableUniqueNames(std::string stem) {
  uniqueStem = std::move(stem);
}
const std::string& UniqueNameStem() {
  return uniqueStem;
}

}  // namespace host::file_faults
