/*
 * Keeps one operation counter, one step hook and one name counter for the whole process, which the
 * setters restart or replace.
 */
#include "host/files/fault_points.h"

#include <cstdio>

namespace host::file_faults {
namespace {
int failAt = 0;
int count = 0;
StepHook stepHook = nullptr;
std::string uniqueStem;
unsigned uniqueCount = 0;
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
  // After FailAt(2) the calls give false, true, false: the equality fails one operation, not the
  // later ones too.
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
  uniqueCount = 0;
}
std::string NextPredictableName() {
  if (uniqueStem.empty()) return "";
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06x", ++uniqueCount & 0xFFFFFF);
  return "." + uniqueStem + "-" + digits;
}

}  // namespace host::file_faults
