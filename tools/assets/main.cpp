// kelvo-assets: compiles the game's data files from their text sources and draws the gallery.
//
//   kelvo-assets font SRC OUT              font source -> KFONT.VGA / KFONT.EGA
//   kelvo-assets pictures SRC OUT          picture source -> KPICT.VGA / KPICT.EGA
//   kelvo-assets scenery SRC OUT           scenery text -> .KSZ
//   kelvo-assets unscenery IN OUT          .KSZ -> scenery text
//   kelvo-assets check FILE.KSZ|FILE.txt   what makes a scenery damaged or unplayable
//   kelvo-assets text SRC OUT              UTF-8 text -> code page 437 with CR LF (KELVO.TXT)
//   kelvo-assets gallery FONT PICT OUT.png [--scale N]
//   kelvo-assets icon KPICT.VGA OUT SIZE   the program's icon: OUT.png SIZE pixels square
//                                          (32 to 256), or OUT.svg (scalable, SIZE unused)

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "assets/dos_text.h"
#include "assets/font_compiler.h"
#include "assets/gallery.h"
#include "assets/picture_compiler.h"
#include "assets/scenery_check.h"
#include "assets/scenery_text.h"
#include "assets/source.h"

namespace {

using assets::Failure;

// Returns the status as well as printing, so a command can end with return Fail(failure). Status 1
// means the work failed; 2 is kept for command lines that are not understood.
int Fail(const Failure& failure) {
  std::fprintf(stderr, "kelvo-assets: %s\n", assets::Describe(failure).c_str());
  return 1;
}

// Shared by --help, which prints it to standard output, and Usage(), which prints it to the error
// stream.
constexpr const char* kUsage =
    "usage: kelvo-assets font SRC OUT\n"
    "       kelvo-assets pictures SRC OUT\n"
    "       kelvo-assets scenery SRC OUT\n"
    "       kelvo-assets unscenery IN.KSZ OUT.txt\n"
    "       kelvo-assets check FILE.KSZ|FILE.txt\n"
    "       kelvo-assets text SRC.txt OUT.TXT\n"
    "       kelvo-assets gallery FONT PICT OUT.png [--scale N]\n"
    "       kelvo-assets icon KPICT.VGA OUT.png|OUT.svg SIZE   (32 to 256 pixels)\n"
    "       kelvo-assets --help | --version\n";

// A command line the tool does not take: the usage on the error stream, status 2.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// An output named *.VGA or *.EGA must get the matching height.
bool CheckAdapterName(const std::string& out, int height, int vgaHeight, Failure& failure) {
  // The endings are compared without regard to case. A name with neither ending passes with any
  // height.
  const bool vgaName = assets::EndsWithNoCase(out, ".VGA");
  const bool egaName = assets::EndsWithNoCase(out, ".EGA");
  // With vgaHeight 8, height 6 is refused for .VGA and height 8 for .EGA. An .EGA name accepts
  // every height but the VGA one, so the compilers have to limit the heights themselves.
  if ((vgaName && height != vgaHeight) || (egaName && height == vgaHeight)) {
    failure = {out, 0,
               "height " + std::to_string(height) + " does not belong in a " +
                   (vgaName ? ".VGA" : ".EGA") + " file"};
    return false;
  }
  return true;
}

// Fonts and pictures share these steps and differ only in the compiler called and in the height
// that counts as VGA.
int CompileGrid(bool font, const std::string& sourceName, const std::string& out) {
  Failure failure;
  assets::Source source;
  if (!assets::ReadSource(sourceName, source, failure)) return Fail(failure);
  std::vector<std::uint8_t> bytes;
  int height = 0;
  const bool compiled = font ? assets::CompileFont(source, bytes, height, failure)
                             : assets::CompilePictures(source, bytes, height, failure);
  // The order matters: height is known only after compiling, and the name is checked before
  // writing, so a mismatch never reaches the output file. The VGA height is 16 for fonts and 8 for
  // pictures.
  if (!compiled || !CheckAdapterName(out, height, font ? 16 : 8, failure) ||
      !assets::WriteBinary(out, bytes, failure))
    return Fail(failure);
  return 0;
}

int CompileScenery(const std::string& sourceName, const std::string& out) {
  Failure failure;
  assets::Source source;
  if (!assets::ReadSource(sourceName, source, failure)) return Fail(failure);
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings;
  if (!assets::CompileScenery(source, bytes, warnings, failure)) return Fail(failure);
  // Warnings go to the error stream and leave the status alone: a scenery that compiles with
  // warnings is still written and ends with 0.
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "kelvo-assets: warning: %s\n", warning.c_str());
  if (!assets::WriteBinary(out, bytes, failure)) return Fail(failure);
  return 0;
}

int DecompileScenery(const std::string& in, const std::string& out) {
  Failure failure;
  std::vector<std::uint8_t> bytes;
  if (!assets::ReadBinary(in, bytes, failure)) return Fail(failure);
  std::string text;
  // The input name is passed along so that a failure can say which file it concerns.
  if (!assets::DecompileScenery(bytes, in, text, failure)) return Fail(failure);
  // WriteBinary takes bytes, so the text's own storage is handed over as a pointer and a length,
  // without a copy in between.
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!assets::WriteBinary(out, {data, text.size()}, failure)) return Fail(failure);
  return 0;
}

int CompileText(const std::string& sourceName, const std::string& out) {
  Failure failure;
  assets::Source source;
  std::vector<std::uint8_t> bytes;
  // Each step runs only if the one before it succeeded, so failure describes the first thing that
  // went wrong and nothing is written after a bad line.
  if (!assets::ReadSource(sourceName, source, failure) ||
      !assets::CompileDosText(source, bytes, failure) || !assets::WriteBinary(out, bytes, failure))
    return Fail(failure);
  return 0;
}

// Exit code 0 for a clean scenery, 1 for problems (each on its own line of the output).
int CheckSceneryFile(const std::string& name) {
  Failure failure;
  std::vector<std::uint8_t> bytes;
  // A .txt source is compiled in memory first, so both kinds of input reach CheckScenery as the
  // bytes of a scenery file. A source that does not compile ends here with its own failure.
  if (assets::EndsWithNoCase(name, ".txt")) {
    assets::Source source;
    std::vector<std::string> warnings;
    if (!assets::ReadSource(name, source, failure) ||
        !assets::CompileScenery(source, bytes, warnings, failure))
      return Fail(failure);
  } else if (!assets::ReadBinary(name, bytes, failure)) {
    return Fail(failure);
  }
  const std::vector<std::string> problems = assets::CheckScenery(bytes);
  // A scenery without problems still gets one line, so the output is never empty after a completed
  // check.
  if (problems.empty())
    std::printf("%s: %s\n", name.c_str(), assets::CleanSceneryLine(bytes).c_str());
  for (const std::string& problem : problems)
    std::printf("%s: %s\n", name.c_str(), problem.c_str());
  return problems.empty() ? 0 : 1;
}

int Gallery(const std::string& fontName, const std::string& pictureName, const std::string& out,
            int scale) {
  Failure failure;
  std::vector<std::uint8_t> font, pictures;
  // Both files are read before anything is drawn. The names go on to RenderGallery only for its
  // messages.
  if (!assets::ReadBinary(fontName, font, failure) ||
      !assets::ReadBinary(pictureName, pictures, failure))
    return Fail(failure);
  assets::IndexedImage image;
  if (!assets::RenderGallery(font, fontName, pictures, pictureName, image, failure))
    return Fail(failure);
  // Scaling comes last, on the finished image, so the drawing itself does not depend on scale.
  if (!assets::WritePng(out, assets::ScaleImage(image, scale), failure)) return Fail(failure);
  return 0;
}

bool WriteSvg(const std::string& out, const std::string& svg, Failure& failure) {
  // Copies the characters into a byte vector, the form WriteBinary is given elsewhere.
  const std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
  return assets::WriteBinary(out, bytes, failure);
}

int Icon(const std::string& pictureName, const std::string& out, int size) {
  Failure failure;
  std::vector<std::uint8_t> pictures;
  assets::IndexedImage image;
  // Reading, drawing and writing form one chain that stops at the first failure. The ending of out
  // picks the format: .svg ignores size, anything else becomes a PNG. At size 100 the 32 pixel
  // icon is enlarged three times to 96, leaving a clear margin of 2 on each side.
  if (!assets::ReadBinary(pictureName, pictures, failure) ||
      !assets::RenderIcon(pictures, pictureName, image, failure) ||
      !(assets::EndsWithNoCase(out, ".svg")
            ? WriteSvg(out, assets::IconSvg(image), failure)
            : assets::WriteIconPng(out, assets::IconAtSize(image, size), failure)))
    return Fail(failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped but the command stays as args[0], so a size of 3 below means a
  // command and two operands.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // A view into args[0], valid as long as args is not changed.
  const std::string_view command = args[0];
  // Asked for: standard output, status 0.
  if ((command == "--help" || command == "--version") && args.size() == 1) {
    if (command == "--help")
      std::fputs(kUsage, stdout);
    else
      std::printf("kelvo-assets %s\n", KELVO_VERSION);
    // Output may still sit in the buffer, so it is flushed before the status is chosen; a failed
    // write then gives 1 instead of passing for success.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  // Each command also checks its number of arguments. A known command with the wrong number
  // matches no branch and reaches the usage at the end.
  if (command == "font" && args.size() == 3) return CompileGrid(true, args[1], args[2]);
  if (command == "pictures" && args.size() == 3) return CompileGrid(false, args[1], args[2]);
  if (command == "scenery" && args.size() == 3) return CompileScenery(args[1], args[2]);
  if (command == "unscenery" && args.size() == 3) return DecompileScenery(args[1], args[2]);
  if (command == "icon" && args.size() == 4) {
    auto size = assets::ParseNumber(args[3]);
    // The number is tested for presence before its value is used. The limits come to 32 and 8 * 32
    // = 256, and they hold for an .svg output too, although its drawing does not use the size.
    if (!size || *size < assets::kIconSize || *size > 8 * assets::kIconSize) return Usage();
    return Icon(args[1], args[2], static_cast<int>(*size));
  }
  if (command == "text" && args.size() == 3) return CompileText(args[1], args[2]);
  if (command == "check" && args.size() == 2) return CheckSceneryFile(args[1]);
  // Four means no option, six adds --scale and its value. Five, a --scale without a number, falls
  // through to the usage.
  if (command == "gallery" && (args.size() == 4 || args.size() == 6)) {
    int scale = 1;
    if (args.size() == 6) {
      auto value = assets::ParseNumber(args[5]);
      // The range 1 to 8 is settled before the cast to int, and ScaleImage therefore never gets a
      // zero or negative factor from here.
      if (args[4] != "--scale" || !value || *value < 1 || *value > 8) return Usage();
      scale = static_cast<int>(*value);
    }
    return Gallery(args[1], args[2], args[3], scale);
  }
  // Reached by unknown commands, wrong argument counts, and --help or --version with anything
  // after them.
  return Usage();
}
