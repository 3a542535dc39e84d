// The selection screen's name handling: the path before a scenery's file name, and the
// check of a file name typed for a new scenery.
#include "editor/scenery_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenery/room_store.h"
#include "support/helpers.h"

TEST(StripPath, KeepsTheNameAfterTheLastSeparator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"C:\\KELVO\\STANDARD.KSZ", "STANDARD.KSZ"},
               {"/home/a/STANDARD.KSZ", "STANDARD.KSZ"},
               {"/tmp\\X.KSZ", "X.KSZ"},
               {"A:X.KSZ", "X.KSZ"},
               {"\\X.KSZ", "X.KSZ"},
               {"X.KSZ", "X.KSZ"},
               {"", ""}};
  for (const Case& c : cases) {
    std::string name = c.in;
    StripPath(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

TEST(IsValidNewFileName, TrimsUpperCasesAndRefusesWhatADosNameCannotHoldOrATakenName) {
  ResetSceneryEditor();
  ResetRoomStore();
  kelvo_test::ScratchDirectory dir("kelvo-names");
  dir.Write("taken.ksz", "no scenery");
  roomStore.directory = dir.path();
  struct Case {
    const char* typed;
    bool valid;
    const char* normalised;
  } cases[] = {
      {"  ab    ", true, "AB"},       {"Kelvo-2", true, "KELVO-2"}, {"ZW\x99LF", true, "ZW\x99LF"},
      {"12345678", true, "12345678"}, {"        ", false, ""},      {"a.b", false, nullptr},
      {"a?", false, nullptr},         {"*", false, nullptr},        {"a:b", false, nullptr},
      {"a/b", false, nullptr},        {"a\\b", false, nullptr},     {"..", false, nullptr},
      {"a b", false, nullptr},        {"a\tb", false, nullptr},     {"a\x01", false, nullptr},
      {"a<b", false, nullptr},        {"a|b", false, nullptr},      {"123456789", false, nullptr},
      {"TAKEN", false, nullptr},      {"Taken ", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string name = c.typed;
    EXPECT_EQ(IsValidNewFileName(name), c.valid) << c.typed;
    if (c.normalised != nullptr) {
      EXPECT_EQ(name, c.normalised) << c.typed;
    }
  }
}
