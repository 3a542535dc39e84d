// Start-up of the machine: the host options, the script, the program's own parameters.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "host/cp437.h"
#include "host/files/bounded_reader.h"
#include "host/machine.h"
#include "host/recorder.h"
#include "host/script.h"
#include "host/texts.h"

#ifndef KELVO_VERSION
// Stands in when the build defines no version of its own; --version prints it.
#define KELVO_VERSION "1.01"
#endif

namespace host {
namespace {

// Kept in step with Start by hand: an option added there appears here only if it is written in as
// well.
constexpr std::string_view kUsage =
    "Usage: kelvo [HOST OPTIONS] [SCENERY] [/E] [/V] [/X] [/?] [/H]\n"
    "\n"
    "Host options (all start with \"--\"; everything else goes to the game):\n"
    "  --headless            no window: a virtual clock and input from the script only\n"
    "  --script FILE         input events from FILE (also in a window, in real time)\n"
    "  --shots DIR           where the script's 'shot' events write (default: here)\n"
    "  --record FILE         writes the input as a script that --headless replays\n"
    "  --seed N              seed of the game's random generator (default: time of day)\n"
    "  --clock YYYY-MM-DDTHH:MM:SS\n"
    "                        the real-time clock starts there (default: local time)\n"
    "  --adapter vga|ega|none  what the adapter probe finds (default: vga)\n"
    "  --no-mouse            no mouse driver is installed\n"
    "  --scale N             window size: N times 640x480 (default: as last closed, else\n"
    "                        fit the desktop)\n"
    "  --fullscreen          start in fullscreen (Alt+Enter toggles it)\n"
    "  --stretch             fullscreen fills the screen at 4:3 (default: the largest\n"
    "                        whole scale, with black borders)\n"
    "  --lang de|en          the language of the game's texts (default: English when\n"
    "                        LC_ALL, else LC_MESSAGES, else LANG begins with \"en\",\n"
    "                        otherwise German; --headless: German)\n"
    "  --help, --version     this text / the version, then exit\n"
    "\n"
    "In the window F12 writes a screenshot PNG into the pictures folder (xdg-user-dir\n"
    "PICTURES; the current directory without one).\n"
    "Script lines: wait MS | key KEY | type TEXT | move X Y | down/up BUTTON |\n"
    "  click BUTTON [X Y] | scrolllock on|off | numlock on|off | shot NAME | unfocus |\n"
    "  take | quit | seed N | clock YYYY-MM-DDTHH:MM:SS | exact\n";

// Ends the process with status 2, where --help and --version end with 0. Callers rely on it not
// returning and carry on without a return of their own.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "kelvo: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

// The whole text must be the number: "12x", an empty text, a leading space or plus sign and a
// value too big for long long are all refused. A number outside min to max may already stand in
// value when false comes back, so value counts only after true.
bool ParseNumber(std::string_view text, long long min, long long max, long long& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

// The length and separators are checked first, so the fixed positions cut out below exist. clock
// is written only at the end, and a refused text leaves it as it was.
bool ParseClock(std::string_view text, DateTime& clock) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
    return false;
  long long y, mo, d, h, mi, s;
  if (!ParseNumber(text.substr(0, 4), 1980, 2099, y) ||
      !ParseNumber(text.substr(5, 2), 1, 12, mo) || !ParseNumber(text.substr(8, 2), 1, 31, d) ||
      !ParseNumber(text.substr(11, 2), 0, 23, h) || !ParseNumber(text.substr(14, 2), 0, 59, mi) ||
      !ParseNumber(text.substr(17, 2), 0, 59, s))
    return false;
  using namespace std::chrono;
  // The field ranges alone would let through days a month does not have: 2024-02-29 passes here,
  // 2023-02-29 and 2024-04-31 do not.
  if (!year_month_day{year{static_cast<int>(y)}, month{static_cast<unsigned>(mo)},
                      day{static_cast<unsigned>(d)}}
           .ok())
    return false;
  clock = {static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d),
           static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s)};
  return true;
}

// A program argument in code page 437; false when it holds a character the code page has
// not (or bytes that are not UTF-8), which must not reach the program as a '?'.
bool ProgramArgument(std::string_view utf8, std::string& cp) {
  cp.clear();
  // The loop has no step of its own: DecodeUtf8 moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = cp437::FromCodePoint(cp437::DecodeUtf8(utf8, i));
    if (b < 0) return false;
    cp.push_back(static_cast<char>(b));
  }
  return true;
}

}  // namespace

// Works in a fixed order: read the arguments, load the script, fill in what a recording needs,
// settle the language, reset the machine, then hand it the arguments and events. Apart from
// opening the recording, everything that can fail here does so before the reset. Where an option
// is repeated, the last one counts.
void Start(int argc, char** argv) {
  machine::Options options;
  std::vector<std::string> programArgs;
  std::string recordPath;
  std::string language;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Anything not beginning with two dashes belongs to the program, "/E" and "-x" alike. A bare
    // "--" counts as a host option and ends as an unknown one.
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      std::string cp;
      if (!ProgramArgument(arg, cp))
        Fail("the argument '" + Printable(arg) + "' holds a character code page 437 has not");
      programArgs.push_back(std::move(cp));
      continue;
    }
    std::string option(arg);
    std::string value;
    // Splits at the first '=' only, so "--scale=3" gives "--scale" and "3", and a file name may
    // itself contain '='.
    if (std::size_t eq = option.find('='); eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    bool takesValue = option == "--script" || option == "--shots" || option == "--record" ||
                      option == "--seed" || option == "--clock" || option == "--adapter" ||
                      option == "--scale" || option == "--lang";
    const bool takesNoValue = option == "--help" || option == "--version" ||
                              option == "--headless" || option == "--no-mouse" ||
                              option == "--fullscreen" || option == "--stretch";
    // Looks at arg rather than value, because "--headless=" leaves value empty and would otherwise
    // pass as plain "--headless".
    if (takesNoValue && arg.find('=') != std::string_view::npos)
      Fail(option + " takes no value (try --help)");
    // Without '=' the next argument is the value, whatever it looks like, and ++i keeps the loop
    // from reading it again. "--script=" does not take the next argument; its empty value means no
    // script.
    if (takesValue && arg.find('=') == std::string_view::npos) {
      if (i + 1 >= argc) Fail(option + " needs a value (try --help)");
      value = argv[++i];
    }
    long long number = 0;
    // Acts at once where it stands: a mistake in an earlier argument is reported first, and later
    // arguments are not looked at.
    if (option == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      std::exit(0);
    } else if (option == "--version") {
      std::printf("Kelvo %s\n", KELVO_VERSION);
      std::exit(0);
    } else if (option == "--headless") {
      options.headless = true;
    } else if (option == "--script") {
      options.scriptPath = value;
    } else if (option == "--shots") {
      options.shotsDirectory = value;
    } else if (option == "--record") {
      // An empty recordPath means "no recording" further down, so an empty name would silently
      // record nothing.
      if (value.empty()) Fail("--record needs a file name (try --help)");
      // Refused here, before anything is started (a --version after it included).
      if (const std::string refused = machine::RecordingRefusal(value); !refused.empty())
        Fail("cannot write the recording " + value + ": " + refused);
      recordPath = value;
    } else if (option == "--seed") {
      // The upper bound is the largest 32-bit value, so the cast below loses nothing.
      if (!ParseNumber(value, 0, 0xFFFFFFFFLL, number))
        Fail("--seed expects a number from 0 to 4294967295, not '" + value + "'");
      options.haveSeed = true;
      options.seed = static_cast<std::uint32_t>(number);
    } else if (option == "--clock") {
      if (!ParseClock(value, options.clock))
        Fail("--clock expects a date and time like 2024-06-01T12:00:00, not '" + value + "'");
      options.haveClock = true;
    } else if (option == "--adapter") {
      if (value == "vga")
        options.adapter = 1;
      else if (value == "ega")
        options.adapter = 2;
      else if (value == "none")
        options.adapter = 0;
      else
        Fail("--adapter expects vga, ega or none, not '" + value + "'");
    } else if (option == "--no-mouse") {
      options.mouse = false;
    } else if (option == "--scale") {
      if (!ParseNumber(value, 1, 16, number))
        Fail("--scale expects a whole number from 1 to 16, not '" + value + "'");
      options.scale = static_cast<int>(number);
    } else if (option == "--lang") {
      if (value != "de" && value != "en") Fail("--lang expects de or en, not '" + value + "'");
      // Only noted here. The default depends on --headless, which may come later on the command
      // line, so the language is settled after the loop.
      language = value;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
    } else if (option == "--stretch") {
      options.stretch = true;
    } else {
      Fail("unknown host option '" + Printable(arg) + "' (try --help)");
    }
  }

  // Parsed into a local list first, since the machine's own list is filled only after the reset.
  std::vector<ScriptEvent> events;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (const files::ReadOutcome read =
            files::ReadBoundedFile(options.scriptPath, kMaxScriptBytes, text);
        read != files::ReadOutcome::kOk)
      Fail("cannot read the script " + options.scriptPath + ": " +
           files::ReadOutcomeText(read, kMaxScriptBytes));
    std::string error;
    ScriptSettings settings;
    if (!ParseScript(text, events, error, &settings))
      Fail("script " + options.scriptPath + ", " + error);
    // A script's seed and clock (a recording's) count unless the command line gives them.
    const std::string where = "script " + options.scriptPath + ", line ";
    long long number = 0;
    // With a seed from the command line, the script's is passed over without being checked.
    // Setting haveSeed here also keeps a recording from drawing a random seed further down.
    if (!settings.seed.empty() && !options.haveSeed) {
      if (!ParseNumber(settings.seed, 0, 0xFFFFFFFFLL, number))
        Fail(where + std::to_string(settings.seedLine) +
             ": 'seed' expects a number from 0 to 4294967295, not '" + settings.seed + "'");
      options.haveSeed = true;
      options.seed = static_cast<std::uint32_t>(number);
    }
    if (!settings.clock.empty() && !options.haveClock) {
      if (!ParseClock(settings.clock, options.clock))
        Fail(where + std::to_string(settings.clockLine) +
             ": 'clock' expects a date and time like 2024-06-01T12:00:00, not '" + settings.clock +
             "'");
      options.haveClock = true;
    }
  }
  if (!recordPath.empty()) {
    // The recording would take the place of the script it replays (by any name of it).
    struct stat script {
    }, record{};
    // Device and inode together identify a file, so a symbolic or hard link to the script is
    // caught as well. A recording that does not exist yet fails its stat and passes.
    if (!options.scriptPath.empty() && stat(options.scriptPath.c_str(), &script) == 0 &&
        stat(recordPath.c_str(), &record) == 0 && script.st_dev == record.st_dev &&
        script.st_ino == record.st_ino)
      Fail("--record " + recordPath + " is the script being read (" + options.scriptPath + ")");
    // A recording starts from a seed and a whole second that its replay can be given.
    if (!options.haveSeed) {
      options.haveSeed = true;
      options.seed = std::random_device{}();
    }
    if (!options.haveClock) {
      // Local time is broken down into the fields ParseClock would give: tm_year counts from 1900
      // and tm_mon from 0. A leap second of 60 becomes 59, the highest second ParseClock accepts
      // when the recording is replayed.
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      options.clock = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
      options.haveClock = true;
    }
  }
  // Checked at start, so a directory that cannot be written to stops the run before the first shot
  // is due. An empty name means the current directory and is not checked.
  if (!options.shotsDirectory.empty() && access(options.shotsDirectory.c_str(), W_OK) != 0)
    Fail("cannot write shots into " + options.shotsDirectory);

  options.recording = !recordPath.empty();
  // A headless run is German unless told otherwise, whatever the locale: its shots and
  // checks must not depend on the machine it runs on.
  if (language.empty() && !options.headless)
    options.language = texts::LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                               std::getenv("LANG"));
  else
    options.language = language == "en" ? texts::Language::kEnglish : texts::Language::kGerman;
  // Must come before the assignments below: the reset covers the script state too, so events
  // stored earlier would not be sure to outlast it.
  machine::Reset(options);
  machine::State& m = machine::Machine();
  m.programArgs = std::move(programArgs);
  m.events = std::move(events);
  // Comes after the reset and before the program runs. The seed and clock passed here are set by
  // now, from the command line, the script or the recording branch above.
  if (std::string error; !recordPath.empty() &&
                         !machine::StartRecording(recordPath, options.seed, options.clock, error))
    Fail("cannot write the recording " + recordPath + ": " + error);
  // Headless, the input is the script and nothing else: its end closes the window. In a
  // window a script ends the program when it is over; without one the player does.
  m.closeAtScriptEnd = options.headless || !options.scriptPath.empty();
}

// Finds the data from the program's own location, not the current directory or argv[0]. The path
// returned ends in a slash and, when found this way, is in code page 437; it is empty when the
// location cannot be read.
std::string DataDirectory() {
#ifdef __EMSCRIPTEN__
  return "/data/";  // the page's program carries its data files there
#endif
  std::string buffer(4096, '\0');
  // readlink writes no terminating zero and returns the length, so the buffer is cut to n below.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string folder = buffer.substr(0, slash + 1);
  // In the build the data lies in data/ beside the program; installed, the program lies
  // in PREFIX/libexec/kelvo (or PREFIX/bin, PREFIX/games) and its data in
  // PREFIX/share/games/kelvo, apart from every player's own folder.
  auto isFolder = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  };
  // A data folder beside the program wins over an installed one.
  if (!isFolder(folder + "data")) {
    for (std::string_view installedIn : {"/libexec/kelvo/", "/bin/", "/games/"}) {
      if (!folder.ends_with(installedIn)) continue;
      // Cuts the matched ending but keeps its leading slash: "/usr/libexec/kelvo/" has 19
      // characters and the ending 15, so the first 5, "/usr/", remain and give
      // "/usr/share/games/kelvo/".
      const std::string installed =
          folder.substr(0, folder.size() - installedIn.size() + 1) + "share/games/kelvo/";
      if (isFolder(installed)) return cp437::FromUtf8(installed);
    }
  }
  // The last resort is returned without a check, so the folder named here may not exist.
  return cp437::FromUtf8(folder + "data/");
}

}  // namespace host
