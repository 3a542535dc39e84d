#include "host/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/helpers.h"

namespace {

using host::machine::ConfigFolder;
using host::machine::PicturesFolder;
using kelvo_test::ScratchDirectory;

// Sets (or, with nullopt, unsets) an environment variable until the end of scope.
class Variable {
 public:
  // The old value is copied before the change, since setenv and unsetenv may invalidate what
  // getenv returned. The name is kept as a pointer only, so it must outlive the object; the
  // callers pass literals.
  Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that was not set before is removed again, not left behind as an empty one.
  ~Variable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The home holds Bilder/ and Fotos/ but not Gone/; HOME in the texts stands for it.
TEST(UserFolders, ThePicturesFolderIsTheOneXdgUserDirNamesIfItExists) {
  struct Case {
    const char* name;
    std::optional<std::string> dirsLine;  // the line of .config/user-dirs.dirs; none: no file
    std::optional<std::string> variable;  // XDG_PICTURES_DIR
    // The folder without a slash at its end, or empty when there is none.
    std::string want;
  };
  // A line the reader does not accept counts as no line: the unquoted one falls through to the
  // variable, which gives HOME/Fotos. With $HOMEr the name goes on after HOME, so it is not the
  // player's home.
  const Case cases[] = {
      {"FromTheFile", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", std::nullopt, "HOME/Bilder"},
      {"AbsoluteInTheFile", "XDG_PICTURES_DIR=\"HOME/Bilder/\"", std::nullopt, "HOME/Bilder"},
      {"TheFileBeforeTheVariable", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "HOME/Fotos",
       "HOME/Bilder"},
      {"TheHomeItselfIsNone", "XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt, ""},
      {"AMissingFolderIsNone", "XDG_PICTURES_DIR=\"$HOME/Gone\"", std::nullopt, ""},
      {"NotQuotedIsNone", "XDG_PICTURES_DIR=$HOME/Bilder", "HOME/Fotos", "HOME/Fotos"},
      {"AnotherUserIsNone", "XDG_PICTURES_DIR=\"$HOMEr/Bilder\"", std::nullopt, ""},
      {"TheVariableWithoutFile", std::nullopt, "HOME/Fotos", "HOME/Fotos"},
      {"ARelativeVariableIsNone", std::nullopt, "Fotos", ""},
      {"NothingAtAll", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each case, so that a case without a file does not find the one written before
    // it.
    ScratchDirectory home;
    std::filesystem::create_directories(home.path() + "/Bilder");
    std::filesystem::create_directories(home.path() + "/Fotos");
    std::filesystem::create_directories(home.path() + "/.config");
    // Puts the scratch path in for HOME, but leaves $HOME alone, because expanding that is the
    // reader's work under test. The test for position 0 comes first, as there is no character
    // before it to look at.
    auto expand = [&](std::string text) {
      if (const std::size_t at = text.find("HOME");
          at != std::string::npos && (at == 0 || text[at - 1] != '$'))
        text.replace(at, 4, home.path());
      return text;
    };
    if (c.dirsLine)
      home.Write(".config/user-dirs.dirs",
                 "# written by xdg-user-dirs-update\n" + expand(*c.dirsLine) + "\n");
    Variable homeVariable("HOME", home.path());
    // Unset, so that the file is looked for in .config below the HOME set above.
    Variable config("XDG_CONFIG_HOME", std::nullopt);
    Variable pictures("XDG_PICTURES_DIR",
                      c.variable ? std::optional(expand(*c.variable)) : std::nullopt);
    EXPECT_EQ(PicturesFolder(), expand(c.want));
  }
}

// An absolute XDG_CONFIG_HOME comes first; a relative one is passed over for .config in the home.
// If the home is missing or relative as well, the answer is empty.
TEST(UserFolders, TheConfigFolderFollowsXdgConfigHome) {
  struct Case {
    std::optional<std::string> home, config;
    std::string want;
  };
  const Case cases[] = {
      {"/home/spieler", "/tmp/konfig", "/tmp/konfig/kelvo"},
      {"/home/spieler", std::nullopt, "/home/spieler/.config/kelvo"},
      {"/home/spieler", "konfig", "/home/spieler/.config/kelvo"},
      {std::nullopt, std::nullopt, ""},
      {"spieler", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Variable home("HOME", c.home);
    Variable config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(ConfigFolder(), c.want);
  }
}

// The window's last state: what is written reads back; a file that holds anything else
// than the two lines is ignored as a whole.
TEST(UserFolders, TheRememberedWindowReadsBackAndADamagedFileIsIgnored) {
  ScratchDirectory config;
  Variable variable("XDG_CONFIG_HOME", config.path());
  // The start values differ from the 3 and true written below, so reading back must really change
  // them.
  host::machine::RememberedWindow got{7, false};
  EXPECT_FALSE(host::machine::ReadRememberedWindow(got));  // no file yet (nor folder)
  ASSERT_TRUE(host::machine::WriteRememberedWindow({3, true}));
  EXPECT_EQ(config.Read("kelvo/window"), "scale 3\nfullscreen 1\n");
  ASSERT_TRUE(host::machine::ReadRememberedWindow(got));
  EXPECT_EQ(got.scale, 3);
  EXPECT_TRUE(got.fullscreen);

  struct Case {
    std::string text;
    bool read;
  };
  // Scales up to 16 are taken, 0 and 17 are not. The two lines may come in either order, but each
  // exactly once. The length of 22 keeps the zero byte inside the last text.
  const Case cases[] = {
      {"fullscreen 0\nscale 16\n", true},
      {"scale 2\nfullscreen 0", true},  // no line end at the end
      {"scale 0\nfullscreen 0\n", false},
      {"scale 17\nfullscreen 0\n", false},
      {"scale 2x\nfullscreen 0\n", false},
      {"scale -1\nfullscreen 0\n", false},
      {"scale 2\nfullscreen 2\n", false},
      {"scale 2\n", false},
      {"scale 2\nscale 3\n", false},
      {"scale 2\nfullscreen 1\nfullscreen 1\n", false},
      {"scale 2\r\nfullscreen 1\r\n", false},
      {"", false},
      {std::string("scale 2\0\nfullscreen 1\n", 22), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    config.Write("kelvo/window", c.text);
    // No case holds a scale of 7, so finding it afterwards shows that a refused file changed
    // nothing.
    host::machine::RememberedWindow remembered{7, true};
    EXPECT_EQ(host::machine::ReadRememberedWindow(remembered), c.read);
    if (!c.read) {
      EXPECT_EQ(remembered.scale, 7);  // left as it was
    }
  }
}

// What is at the settings file's name is read only when it is a small regular file (a FIFO
// never blocks the start, a device never fills the memory), and written by the safe writer:
// a link (a player's dotfiles) is written at its target and stays a link, and nothing that
// lies at a temporary name is followed.
TEST(UserFolders, TheSettingsFileIsReadAndWrittenOnlyAsAFile) {
  ScratchDirectory config;
  Variable variable("XDG_CONFIG_HOME", config.path());
  const std::string folder = config.path() + "/kelvo";
  std::filesystem::create_directories(folder);
  host::machine::RememberedWindow got{7, false};

  ASSERT_EQ(mkfifo((folder + "/window").c_str(), 0600), 0);
  EXPECT_FALSE(host::machine::ReadRememberedWindow(got));
  std::filesystem::remove(folder + "/window");
  ASSERT_EQ(symlink("/dev/zero", (folder + "/window").c_str()), 0);
  EXPECT_FALSE(host::machine::ReadRememberedWindow(got));
  EXPECT_EQ(got.scale, 7);
  std::filesystem::remove(folder + "/window");
  config.Write("kelvo/window", "scale 2\nfullscreen 0\n" + std::string(8000, '#'));
  EXPECT_FALSE(host::machine::ReadRememberedWindow(got)) << "a settings file of 8 KiB is damaged";

  std::filesystem::create_directories(config.path() + "/dotfiles");
  config.Write("dotfiles/window", "scale 2\nfullscreen 0\n");
  config.Write("planted", "someone's");
  std::filesystem::remove(folder + "/window");
  ASSERT_EQ(symlink((config.path() + "/dotfiles/window").c_str(), (folder + "/window").c_str()), 0);
  ASSERT_EQ(symlink((config.path() + "/planted").c_str(), (folder + "/window.part").c_str()), 0);
  ASSERT_TRUE(host::machine::WriteRememberedWindow({4, true}));
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/window"));
  EXPECT_EQ(config.Read("dotfiles/window"), "scale 4\nfullscreen 1\n");
  EXPECT_EQ(config.Read("planted"), "someone's");
  ASSERT_TRUE(host::machine::ReadRememberedWindow(got));
  EXPECT_EQ(got.scale, 4);
}

}  // namespace
