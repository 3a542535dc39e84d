#include "host/user_folders.h"

#include <gtest/gtest.h>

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
  Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~Variable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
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
    std::string want;
  };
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
    ScratchDirectory home;
    std::filesystem::create_directories(home.path() + "/Bilder");
    std::filesystem::create_directories(home.path() + "/Fotos");
    std::filesystem::create_directories(home.path() + "/.config");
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
    Variable config("XDG_CONFIG_HOME", std::nullopt);
    Variable pictures("XDG_PICTURES_DIR",
                      c.variable ? std::optional(expand(*c.variable)) : std::nullopt);
    EXPECT_EQ(PicturesFolder(), expand(c.want));
  }
}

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

}  // namespace
