// kelvo-assets as a program: what a build sees when a source is broken, and the gallery.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/helpers.h"
#include "tools_support.h"

namespace {

using kelvo_test::Quote;
using kelvo_test::ScratchDirectory;

// Runs the tool; output gets what it writes to stdout and stderr.
int Tool(const std::string& arguments, std::string& output) {
  // Callers quote each path themselves, because arguments goes into the command line as it is. The
  // last true adds stderr to output, which is where the tool prints its failures.
  return kelvo_test::RunCommand(Quote(KELVO_ASSETS_TOOL) + " " + arguments, output, true);
}

TEST(AssetTool, ABrokenSourceStopsWithFileLineAndMessageAndWritesNothing) {
  ScratchDirectory dir;
  dir.Write("bad.txt", "height 6\ngroup worm\npicture 1\n########\n#######\n");
  dir.Write("bad-scenery.txt", "room\nstartBalls lots\n");
  const std::string out = dir.path() + "/KPICT.EGA";
  std::string output;
  EXPECT_EQ(Tool("pictures " + Quote(dir.path() + "/bad.txt") + " " + Quote(out), output), 1);
  // The whole output is compared, so a second message or a stray warning would fail the test too.
  EXPECT_EQ(output,
            "kelvo-assets: " + dir.path() + "/bad.txt:5: grid row has 7 characters, expected 8\n");
  // The name and the same name with .part added must both be absent, so a failed run leaves
  // neither a result nor a partial one.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));

  EXPECT_EQ(
      Tool("scenery " + Quote(dir.path() + "/bad-scenery.txt") + " " + Quote(dir.path() + "/X.KSZ"),
           output),
      1);
  // Only the end of the path is searched for, since the message begins with the scratch
  // directory's own path.
  EXPECT_NE(output.find("bad-scenery.txt:2: startBalls must be a number 0..255"), std::string::npos)
      << output;
  EXPECT_EQ(Tool("pictures " + Quote(dir.path() + "/missing.txt") + " " + Quote(out), output), 1);
  EXPECT_NE(output.find("missing.txt: cannot open the file"), std::string::npos) << output;
  // The command is font, so fonts matches nothing and ends in the usage with status 2, not the 1
  // of a failed source.
  EXPECT_EQ(Tool("fonts a b", output), 2);
  EXPECT_NE(output.find("usage:"), std::string::npos);
}

// Asked for its usage or version, the tool writes it to standard output and ends with 0;
// a command line it does not take gets the usage on the error stream and 2.
TEST(AssetTool, HelpAndVersionGoToStandardOutputAndABadCommandLineToTheErrors) {
  const struct {
    std::string arguments;
    int status;
    std::string standardOutput;
  } cases[] = {
      {"--help", 0, "usage: kelvo-assets font SRC OUT\n"},
      {"--version", 0, "kelvo-assets 1.01\n"},
      {"--help extra", 2, ""},
      {"--version --help", 2, ""},
      {"", 2, ""},
  };
  for (const auto& c : cases) {
    std::string output;
    // The shell discards stderr, so output holds standard output alone. A usage text sent to the
    // wrong stream would show up here.
    EXPECT_EQ(kelvo_test::RunCommand(Quote(KELVO_ASSETS_TOOL) + " " + c.arguments + " 2>/dev/null",
                                     output),
              c.status)
        << c.arguments;
    // Only the beginning is compared, because the help goes on after its first line. An empty
    // expectation matches any output this way, hence the stricter check that follows.
    EXPECT_EQ(output.substr(0, c.standardOutput.size()), c.standardOutput) << c.arguments;
    if (c.standardOutput.empty()) {
      EXPECT_EQ(output, "") << c.arguments;
    }
  }
}

TEST(AssetTool, AHeightThatDoesNotFitTheFileNameIsRefused) {
  ScratchDirectory dir;
  std::string output;
  // The source has height 6 and compiles; it is the .VGA ending of the output name that gets it
  // refused.
  EXPECT_EQ(Tool("pictures " + Quote(SourcePath("assets/pictures/kpict-ega.txt")) + " " +
                     Quote(dir.path() + "/KPICT.VGA"),
                 output),
            1);
  EXPECT_NE(output.find("height 6 does not belong in a .VGA file"), std::string::npos) << output;
}

TEST(AssetTool, SceneryToTextAndBackGivesTheSameFile) {
  ScratchDirectory dir;
  std::string output;
  // The second run reads the text this one writes, so the test stops here if it fails.
  ASSERT_EQ(Tool("unscenery " + Quote(DataPath("STANDARD.KSZ")) + " " +
                     Quote(dir.path() + "/standard.txt"),
                 output),
            0)
      << output;
  ASSERT_EQ(Tool("scenery " + Quote(dir.path() + "/standard.txt") + " " +
                     Quote(dir.path() + "/AGAIN.KSZ"),
                 output),
            0)
      << output;
  EXPECT_EQ(FileBytes(dir.path() + "/AGAIN.KSZ"), FileBytes(DataPath("STANDARD.KSZ")));
}

TEST(AssetTool, GalleryDrawsBothAdaptersTheSameEveryTime) {
  // The skip leaves the test before any data file is opened.
  if (!KELVO_HAVE_FONT) GTEST_SKIP() << "the font sources are not there yet";
  ScratchDirectory dir;
  for (const char* adapter : {"VGA", "EGA"}) {
    SCOPED_TRACE(adapter);
    const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.png";
    // Font first, then pictures, as the gallery command takes them; the trailing space lets the
    // output name be appended directly.
    const std::string files = Quote(DataPath(std::string("KFONT.") + adapter)) + " " +
                              Quote(DataPath(std::string("KPICT.") + adapter)) + " ";
    std::string output;
    ASSERT_EQ(Tool("gallery " + files + Quote(a), output), 0) << output;
    ASSERT_EQ(Tool("gallery " + files + Quote(b), output), 0) << output;
    const auto png = FileBytes(a);
    // The PNG signature takes 8 bytes and the IHDR chunk 25, 33 together. Stopping here keeps the
    // indexing below, up to byte 25, inside the data.
    ASSERT_GT(png.size(), 33u);
    // Byte 0 of the signature is not a letter, so the name is read from bytes 1 to 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // IHDR: 640 pixels wide, 4-bit palette.
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 640);
    EXPECT_EQ(png[24], 4);
    // Colour type 3 means that pixels are palette indices.
    EXPECT_EQ(png[25], 3);
    EXPECT_EQ(png, FileBytes(b));
    // A font of the other height does not fit the pictures.
    const char* other = std::string(adapter) == "VGA" ? "EGA" : "VGA";
    // The mixed pair is tried in both directions as the loop goes round: an EGA font with VGA
    // pictures, then the reverse.
    EXPECT_EQ(Tool("gallery " + Quote(DataPath(std::string("KFONT.") + other)) + " " +
                       Quote(DataPath(std::string("KPICT.") + adapter)) + " " + Quote(a),
                   output),
              1);
    EXPECT_NE(output.find("not a font file of"), std::string::npos) << output;
  }
}

}  // namespace
