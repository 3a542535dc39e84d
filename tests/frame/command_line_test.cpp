/*
 * Checks how parameters become a scenery name and switches, and the helpers for upper case and
 * random numbers. The table cases pass plain lists straight to SceneryNameFrom and HasSwitchIn,
 * and CommandLineName turns the same lists into test names. One rule ties the two functions
 * together: a parameter taken as the scenery must not also count as a switch, so the test with
 * absolute paths asks both about the same list.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "program/program.h"
#include "support/helpers.h"

namespace {

// A readable test name for a command line: its parameters joined by "_", each spelt with
// letters and digits only ("/V" is SlashV), "None" for no parameter at all.
std::string CommandLineName(const std::vector<std::string>& parameters) {
  // No parameters and one empty parameter are different cases, and both are in the tables: {}
  // gives None, {""} gives Empty. GoogleTest refuses two equal names in one suite.
  if (parameters.empty()) return "None";
  std::string name;
  for (const std::string& parameter : parameters) {
    // This finds the first parameter because each one adds at least some text, an empty one its
    // Empty: {"", "b"} gives Empty_b.
    if (!name.empty()) name += "_";
    if (parameter.empty()) name += "Empty";
    for (char ch : parameter) {
      // isalnum is undefined for negative values other than EOF, and a plain char such as \x84 can
      // be negative.
      const auto byte = static_cast<unsigned char>(ch);
      // The 0x80 limit keeps out bytes a locale may count as letters, which do not belong in a
      // test name. So m\x84rz_1 becomes mX132rzX951, where 95 is the underscore.
      if (std::isalnum(byte) != 0 && byte < 0x80)
        name += ch;
      else if (ch == '/')
        name += "Slash";
      else if (ch == '-')
        name += "Dash";
      else if (ch == '.')
        name += "Dot";
      else if (ch == '\\')
        name += "Backslash";
      else if (ch == '?')
        name += "Question";
      else
        name += "X" + std::to_string(byte);
    }
  }
  return name;
}

struct NameCase {
  std::vector<std::string> parameters;
  std::string expected;
};

class SceneryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SceneryNameTest, TakesTheFirstNameCutAndWithItsExtension) {
  const NameCase& c = GetParam();
  EXPECT_EQ(SceneryNameFrom(c.parameters, "STANDARD.KSZ"), c.expected);
}

// The cut counts a typed extension too: ABCDEFGHIJKLMNOPQ.KSZ has 21 characters, loses its Z, no
// longer ends in .KSZ and gets a second extension, while the 20 of ABCDEFGHIJKLMNOP.KSZ just fit.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SceneryNameTest,
    ::testing::Values(NameCase{{}, "STANDARD.KSZ"}, NameCase{{"EXTRA"}, "EXTRA.KSZ"},
                      NameCase{{"extra.ksz"}, "EXTRA.KSZ"},
                      NameCase{{"EXTRA.KSZ", "/V"}, "EXTRA.KSZ"}, NameCase{{"/V"}, "STANDARD.KSZ"},
                      NameCase{{"/V", "-e", "/x"}, "STANDARD.KSZ"},
                      NameCase{{"/V", "extra"}, "EXTRA.KSZ"}, NameCase{{"A", "B"}, "A.KSZ"},
                      NameCase{{"-h", "A", "/V", "B"}, "A.KSZ"},
                      // Cut to 20 characters before the extension is looked for.
                      NameCase{{"abcdefghijklmnopqrstuvwxyz"}, "ABCDEFGHIJKLMNOPQRST.KSZ"},
                      NameCase{{"ABCDEFGHIJKLMNOP.KSZ"}, "ABCDEFGHIJKLMNOP.KSZ"},
                      NameCase{{"ABCDEFGHIJKLMNOPQ.KSZ"}, "ABCDEFGHIJKLMNOPQ.KS.KSZ"},
                      // Only a to z change case; other characters stay.
                      NameCase{{"m\x84rz_1"}, "M\x84RZ_1.KSZ"},
                      NameCase{{"..\\sz\\extra"}, "..\\SZ\\EXTRA.KSZ"},
                      // An empty parameter is not there.
                      NameCase{{""}, "STANDARD.KSZ"}, NameCase{{"", "b"}, "B.KSZ"}),
    [](const auto& p) { return CommandLineName(p.param.parameters); });

TEST(SceneryNameTest, NoParametersLeaveTheNameAsItIs) {
  EXPECT_EQ(SceneryNameFrom({}, "EIGEN"), "EIGEN");
  // The extension is added as soon as there is a parameter, even if it is only a switch and the
  // default name is used.
  EXPECT_EQ(SceneryNameFrom(std::vector<std::string>{"/V"}, "EIGEN"), "EIGEN.KSZ");
}

// An absolute path that names a file is the scenery, whole and as written, and counts as
// no switch (its second character would otherwise make /home/... the help switch); a path
// that names nothing is an unknown switch, ignored as ever.
TEST(SceneryNameTest, AnAbsolutePathToAFileIsTheSceneryNotASwitch) {
  kelvo_test::ScratchDirectory scratch("kelvo-hx");
  // An empty file is enough: the name is accepted with nothing in the file to read.
  scratch.Write("Mein.ksz", "");
  const std::string file = scratch.path() + "/Mein.ksz";
  ASSERT_EQ(file.front(), '/');
  const std::string missing = scratch.path() + "/Fehlt.ksz";
  const char letter = file[1];  // t of /tmp/...
  struct Case {
    std::vector<std::string> parameters;
    std::string name;
    bool hasLetterSwitch;
  } cases[] = {
      {{file}, file, false},
      {{"/V", file, "B"}, file, false},
      {{"A", file}, "A.KSZ", false},
      {{missing}, "STANDARD.KSZ", true},
      {{missing, "B"}, "B.KSZ", true},
      {{std::string("/") + letter}, "STANDARD.KSZ", true},  // two characters: a switch
      {{scratch.path()}, "STANDARD.KSZ", true},             // a folder is no scenery
      {{scratch.path() + "/*.ksz"}, "STANDARD.KSZ", true},  // nor a pattern
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.parameters));
    EXPECT_EQ(SceneryNameFrom(c.parameters, "STANDARD.KSZ"), c.name);
    EXPECT_EQ(HasSwitchIn(c.parameters, letter), c.hasLetterSwitch);
  }
}

struct SwitchCase {
  std::vector<std::string> parameters;
  char letter;
  bool expected;
};

class HasSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(HasSwitchTest, ComparesTheSecondCharacterUpperCased) {
  const SwitchCase& c = GetParam();
  EXPECT_EQ(HasSwitchIn(c.parameters, c.letter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HasSwitchTest,
    ::testing::Values(SwitchCase{{"/H"}, 'H', true}, SwitchCase{{"/h"}, 'H', true},
                      SwitchCase{{"-H"}, 'H', true}, SwitchCase{{"-h"}, 'h', true},
                      SwitchCase{{"/HELP"}, 'H', true}, SwitchCase{{"/VGA"}, 'V', true},
                      SwitchCase{{"/?"}, '?', true}, SwitchCase{{"EXTRA", "/e"}, 'E', true},
                      SwitchCase{{"/V", "/E"}, 'E', true}, SwitchCase{{"/V", "/E"}, 'V', true},
                      SwitchCase{{"H"}, 'H', false}, SwitchCase{{"/"}, 'H', false},
                      SwitchCase{{"//H"}, 'H', false}, SwitchCase{{"X/H"}, 'H', false},
                      SwitchCase{{}, 'H', false}, SwitchCase{{""}, 'H', false}),
    [](const auto& p) {
      // The letter belongs in the name because /V /E is asked for both E and V. It goes through
      // CommandLineName too, as a bare ? is not allowed there.
      return CommandLineName(p.param.parameters) + "_Has" +
             CommandLineName({std::string(1, p.param.letter)});
    });

TEST(UpperCaseTextTest, ChangesOnlyLettersAToZ) {
  std::string text = "aZ09 \x81\x84\xe1-xyz";
  UpperCaseText(text);
  EXPECT_EQ(text, "AZ09 \x81\x84\xe1-XYZ");
}

TEST(RandomTest, StaysInRangeAndGivesZeroForNoChoice) {
  SeedRandom(12345);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 7000; ++i) {
    int r = Random(7);
    // ASSERT, since r is an index into seen below.
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    ++seen[static_cast<std::size_t>(r)];
  }
  // 7000 draws over 7 values average 1000 each, and the fixed seed makes the counts the same on
  // each run.
  for (int count : seen) EXPECT_GT(count, 800);
  EXPECT_EQ(Random(1), 0);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  std::vector<int> first, second;
  SeedRandom(99);
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  SeedRandom(99);
  for (int i = 0; i < 20; ++i) second.push_back(Random(1000));
  EXPECT_EQ(first, second);
}

}  // namespace
