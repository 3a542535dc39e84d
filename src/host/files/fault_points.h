// Made-up failures and pauses of the file services, for tests of what the program does when
// the disk fails it or another program acts between two steps (host::testing). Inside the
// host only.
#pragma once

#include <string>

namespace host::file_faults {

// The k-th file operation from now (1 = the next one) fails; 0: none fails. Restarts the
// count.
void FailAt(int k);
// File operations since the last FailAt.
int Count();
// Counts one operation; true when it is the one to fail.
bool Next();

// The steps inside a safe replacement where a test may act (plant a file, hold the save
// while a second program saves) or make the step fail.
enum class Step {
  kTemporaryCreate,  // after the look for the temporary name, before its exclusive create
  kUniqueCreate,     // before each create under a unique name
  kFileFlush,        // before the new file is written through to the disk
  kNewFileCheck,     // a new file: before the look whether its name was taken meanwhile
  kRename,           // before the new file is put in place
  kFolderFlush,      // after the rename, before the folder is written through
  kCount
};
// Called at step (nullptr: nothing); fails the step when it returns true.
using StepHook = bool (*)(Step);
void OnStep(StepHook hook);
// Runs the hook of step; true when the step is to fail.
bool AtStep(Step step);

// The unique temporary names are "." + stem + "-000001", "-000002", ... from now on instead
// of names from the time and the process (empty: as usual), so that a test can plant a file
// at the name.
void PredictableUniqueNames(std::string stem);
// The next predictable name; empty while there are none.
std::string NextPredictableName();

}  // namespace host::file_faults
