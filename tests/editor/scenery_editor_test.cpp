// The selection screen's name handling: the path before a scenery's file name, and the
// check of a file name typed for a new scenery.
#include "editor/scenery_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "editor/editor_common.h"
#include "scenery/room_store.h"
#include "support/helpers.h"

// StripPath edits its argument in place. Slash, backslash and the drive's colon all count as
// separators and the last of them decides, so the mixed path "/tmp\X.KSZ" becomes "X.KSZ". A name
// without a separator and an empty string stay as they are.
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
  const SelectionScreen screen;
  ResetRoomStore();
  kelvo_test::ScratchDirectory dir("kelvo-names");
  dir.Write("taken.ksz", "no scenery");
  // Set after ResetRoomStore, so that the reset cannot undo it; the check for a taken name looks
  // into this folder.
  roomStore.directory = dir.path();
  struct Case {
    const char* typed;
    bool valid;
    // Null where the name left behind by a refusal does not matter. The blank row is refused too,
    // yet its name must come back empty. Eight characters pass and nine do not, and "TAKEN" is
    // refused although the file is written in lower case.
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
    // A copy, because the check writes the trimmed, upper-cased name back into its argument: "  ab
    // " goes in and "AB" comes out.
    std::string name = c.typed;
    EXPECT_EQ(IsValidNewFileName(screen, name), c.valid) << c.typed;
    if (c.normalised != nullptr) {
      EXPECT_EQ(name, c.normalised) << c.typed;
    }
  }
}

// Every refusal has its own reason, in rows that fit the message box (a row of more than
// kMessageColumns cells would run into its frame in either adapter).
TEST(SaveFailureRows, EveryReasonIsSaidInRowsThatFitTheBox) {
  // Kept by hand: a new SaveFailure value is tested for its width and its own wording only once it
  // is added here.
  const SaveFailure reasons[] = {SaveFailure::Unreadable,
                                 SaveFailure::TooManyRooms,
                                 SaveFailure::LongNameTooLong,
                                 SaveFailure::DamagedRoom,
                                 SaveFailure::ChangedElsewhere,
                                 SaveFailure::TooLarge,
                                 SaveFailure::DiskFull,
                                 SaveFailure::NotWritable,
                                 SaveFailure::NameTaken,
                                 SaveFailure::BadName,
                                 SaveFailure::Failed};
  std::set<std::string> said;
  for (std::string_view title : {kSaveFailedLine, kCreateFailedLine, kCannotEditLine}) {
    EXPECT_LE(title.size(), kMessageColumns) << title;
    for (SaveFailure why : reasons) {
      // The room number has three digits, so that a row naming the room is measured with a long
      // number.
      const MessageRows rows = SaveFailureRows(why, 200, title);
      SCOPED_TRACE(rows.detail[0]);
      EXPECT_EQ(rows.title, title);
      EXPECT_FALSE(rows.detail[0].empty());
      for (const std::string& row : rows.detail) EXPECT_LE(row.size(), kMessageColumns);
      // Collected under one title only, because the wording can depend on the title and other
      // variants would blur the count. Both detail rows are joined, so two reasons may share a
      // first row if the second differs.
      if (title == kSaveFailedLine) said.insert(rows.detail[0] + rows.detail[1]);
    }
  }
  // Eleven reasons must leave eleven entries; two with the same text would fall together in the
  // set and leave ten.
  EXPECT_EQ(said.size(), std::size(reasons)) << "no two reasons say the same";
  // A new scenery that could not be created never says that its file is unchanged.
  EXPECT_NE(SaveFailureRows(SaveFailure::Failed, 0, kCreateFailedLine).detail[0],
            kSaveFailedDetail);
  EXPECT_EQ(SaveFailureRows(SaveFailure::DamagedRoom, 17, kSaveFailedLine).detail[0],
            "Raum 17 ist unlesbar -");
}
