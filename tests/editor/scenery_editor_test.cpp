// The scenery selection screen's name handling.
#include "editor/scenery_editor.h"

#include <gtest/gtest.h>

#include <string>

TEST(StripPath, KeepsTheNameAfterTheLastSeparator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"C:\\KELVO\\STANDARD.KSZ", "STANDARD.KSZ"},
               {"/home/a/STANDARD.KSZ", "STANDARD.KSZ"},
               {"A:X.KSZ", "X.KSZ"},
               {"X.KSZ", "X.KSZ"},
               {"", ""}};
  for (const Case& c : cases) {
    std::string name = c.in;
    StripPath(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}
