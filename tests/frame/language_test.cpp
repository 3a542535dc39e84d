// The language the program speaks, chosen by --lang or the locale, seen in the help that
// /? prints (the program ends before it opens a window).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/helpers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";

struct Outcome {
  int code;
  std::string out;
};

// Runs the program with the locale variables given (and no others) and the host options.
Outcome RunWith(const std::string& locale, const std::string& options) {
  Outcome run;
  run.code = kelvo_test::RunCommand(
      "env -u LC_ALL -u LC_MESSAGES -u LANG -u DISPLAY -u WAYLAND_DISPLAY " + locale + " " +
          kelvo_test::Quote(kProgram.string()) + " " + options + " /? </dev/null",
      run.out, true);
  return run;
}

TEST(LanguageChoice, TheOptionElseTheLocaleElseGerman) {
  struct Case {
    std::string locale, options;
    bool english;
  } cases[] = {
      {"", "", false},
      {"LANG=C", "", false},
      {"LANG=POSIX", "", false},
      {"LANG=de_DE.UTF-8", "", false},
      {"LANG=en_US.UTF-8", "", true},
      {"LC_ALL=C LANG=en_US.UTF-8", "", false},
      {"LC_ALL= LC_MESSAGES=en_GB.UTF-8 LANG=de_DE.UTF-8", "", true},
      {"LC_MESSAGES=de_DE.UTF-8 LANG=en_US.UTF-8", "", false},
      {"LANG=en_US.UTF-8", "--lang de", false},
      {"LANG=en_US.UTF-8", "--lang=de", false},
      {"LANG=de_DE.UTF-8", "--lang en", true},
      // A headless run is German whatever the locale, unless told otherwise.
      {"LANG=en_US.UTF-8", "--headless", false},
      {"LANG=de_DE.UTF-8", "--headless --lang en", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.options);
    const Outcome run = RunWith(c.locale, c.options);
    EXPECT_EQ(run.code, 0) << run.out;
    const std::string line = c.english ? "Kelvo needs a VGA or EGA card !!!\n"
                                       : "Kelvo benötigt eine VGA- oder EGA-Karte !!!\n";
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

TEST(LanguageChoice, AnUnknownLanguageIsABadOption) {
  for (const std::string options : {"--lang fr", "--lang=EN", "--lang", "--lang="}) {
    const Outcome run = RunWith("LANG=en_US.UTF-8", options);
    EXPECT_EQ(run.code, 2) << options;
    EXPECT_NE(run.out.find("--lang"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Kelvo"), std::string::npos) << "nothing ran: " << run.out;
  }
}

}  // namespace
