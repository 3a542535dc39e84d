// Made-up failures of the file services, for tests of what the program does when the disk
// fails it (host::testing::FailFileOperation). Inside the host only.
#pragma once

namespace host::file_faults {

// The k-th file operation from now (1 = the next one) fails; 0: none fails. Restarts the
// count.
void FailAt(int k);
// File operations since the last FailAt.
int Count();
// Counts one operation; true when it is the one to fail.
bool Next();

}  // namespace host::file_faults
