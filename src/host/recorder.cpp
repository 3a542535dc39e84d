// The recorder: input events written as script lines, timed on the headless clock.
#include "host/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/cp437.h"
#include "host/files/bounded_reader.h"
#include "host/files/safe_writer.h"
#include "host/machine_state.h"
#include "host/script.h"

namespace host::machine {
namespace {

constexpr std::uint8_t kLocks = kNumLock | kScrollLock;

struct Recorder {
  std::FILE* file = nullptr;
  std::string path;  // where the recording goes when it is complete
  // The file it is written to until then, beside path (or beside the link's target).
  files::OpenFile replacement;
  bool failed = false;    // a line could not be written
  bool closed = false;    // the window was closed ('quit' written)
  double clockMs = 0;     // in a window: the headless clock of this point of the program
  double writtenMs = 0;   // the time of the lines written so far
  bool awaiting = false;  // in a window: ReadKey waits for a key since awaitMs
  double awaitMs = 0, awaitRealMs = 0;
  std::uint8_t locks = 0;                         // the lock states the script has set so far
  std::map<std::uint32_t, std::string> keyTexts;  // key words (and Num Lock) to key names
};

Recorder recorder;

bool Windowed() {
  return !Machine().options.headless;
}

// The time of an event entering now. Headless it is the machine's own; in a window, while
// ReadKey waits, it is the time waited so far in whole quarter milliseconds (at least one,
// so that no poll before the wait sees it), which the headless machine jumps over in one
// step. Once a key has come, the wait is over: what comes with it in the same wait
// happens at its time, as the headless machine takes it in the same step.
double EventMs() {
  if (!Windowed()) return NowMs();
  Recorder& r = recorder;
  if (r.awaiting && Machine().keys.empty()) {
    const double waited = std::ceil((RealMs() - r.awaitRealMs) / kPollQuantumMs) * kPollQuantumMs;
    r.clockMs = std::max(r.clockMs, r.awaitMs + std::max(waited, kPollQuantumMs));
  }
  return r.clockMs;
}

std::string Number(double value) {
  std::array<char, 32> text{};
#ifdef __EMSCRIPTEN__
  // The browser build's library writes no floating point with to_chars: the shortest
  // precision that reads back the same.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text.data(), text.size(), "%.*g", digits, value);
    if (std::strtod(text.data(), nullptr) == value) break;
  }
  return std::string(text.data());
#else
  auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? std::string(text.data(), end) : std::string("0");
#endif
}

void Write(const std::string& text) {
  Recorder& r = recorder;
  if (std::fputs(text.c_str(), r.file) < 0 || std::fputc('\n', r.file) == EOF ||
      std::fflush(r.file) != 0)
    r.failed = true;
}

// An event's line, after the wait that leads to its time.
void Line(const std::string& text) {
  Recorder& r = recorder;
  const double at = EventMs();
  if (at > r.writtenMs) {
    const std::string wait = Number(at - r.writtenMs);
    Write("wait " + wait);
    // The replay adds up the waits as written.
#ifdef __EMSCRIPTEN__
    const double ms = std::strtod(wait.c_str(), nullptr);
#else
    double ms = 0;
    std::from_chars(wait.data(), wait.data() + wait.size(), ms);
#endif
    r.writtenMs += ms;
  }
  Write(text);
}

// The lock states the window changed since the last look (the program's own changes are
// taken as they are: the replay makes them too).
void SyncLocks() {
  Recorder& r = recorder;
  const auto locks = static_cast<std::uint8_t>(Machine().flags & kLocks);
  if (locks == r.locks) return;
  if ((locks ^ r.locks) & kNumLock) Line(locks & kNumLock ? "numlock on" : "numlock off");
  if ((locks ^ r.locks) & kScrollLock)
    Line(locks & kScrollLock ? "scrolllock on" : "scrolllock off");
  r.locks = locks;
}

// The key names of the script, with the prefixes they can have.
std::vector<std::string> KeyCandidates() {
  std::vector<std::string> names = {"Enter",  "Esc",     "Space",  "Tab",   "Backspace", "Up",
                                    "Down",   "Left",    "Right",  "Home",  "End",       "PgUp",
                                    "PgDn",   "Ins",     "Del",    "KpDot", "KpPlus",    "KpMinus",
                                    "KpStar", "KpSlash", "KpEnter"};
  for (int n = 1; n <= 12; ++n) names.push_back("F" + std::to_string(n));
  for (int n = 0; n <= 9; ++n) names.push_back("Kp" + std::to_string(n));
  std::vector<std::string> chars;
  for (int ch = 0x21; ch <= 0xFF; ++ch)
    if (ch != 0x7F) chars.push_back(cp437::ToUtf8(std::string(1, static_cast<char>(ch))));
  const std::array<std::string_view, 8> prefixes = {
      "", "shift+", "ctrl+", "alt+", "shift+ctrl+", "shift+alt+", "ctrl+alt+", "shift+ctrl+alt+"};
  // Plain characters first, then the names, then characters with Ctrl or Alt.
  std::vector<std::string> candidates = chars;
  for (std::string_view prefix : prefixes)
    for (const std::string& name : names) candidates.push_back(std::string(prefix) + name);
  for (std::string_view prefix : {"ctrl+", "alt+", "ctrl+alt+"})
    for (int ch = 0x21; ch < 0x7F; ++ch)
      if (ch < 'A' || ch > 'Z') candidates.push_back(std::string(prefix) + static_cast<char>(ch));
  return candidates;
}

// The script's name of the key that gives word with these flags; empty when none does.
// Each candidate is read by the script parser itself, so the replay gives the same word.
std::string KeyText(std::uint16_t word, std::uint8_t flags) {
  const std::uint32_t cacheKey = word | static_cast<std::uint32_t>(flags & kNumLock) << 16;
  auto cached = recorder.keyTexts.find(cacheKey);
  if (cached != recorder.keyTexts.end()) return cached->second;
  static const std::vector<std::string> candidates = KeyCandidates();
  std::string found;
  for (const std::string& text : candidates) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScript("key " + text, events, error) || events.empty()) continue;
    if (events[0].kind == ScriptEvent::Kind::Key && KeyWord(events[0], flags) == word) {
      found = text;
      break;
    }
  }
  recorder.keyTexts.emplace(cacheKey, found);
  return found;
}

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The host options and program arguments a replay needs besides the script.
std::string ReplayArguments() {
  const State& m = Machine();
  std::string args;
  if (m.options.adapter == 0) args += " --adapter none";
  if (m.options.adapter == 2) args += " --adapter ega";
  if (!m.options.mouse) args += " --no-mouse";
  for (const std::string& arg : m.programArgs) args += " " + cp437::ToUtf8(arg);
  // One comment line, whatever the arguments hold.
  for (char& c : args)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return args;
}

// Why path may not take a recording (empty when it may): only a regular file that reads as
// an input script (an earlier recording, a script) is replaced, never a scenery, the
// program's data or anything else, and never a device, a FIFO or a folder.
std::string RefusedTarget(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    struct stat link {};
    // A link that leads nowhere is written at its target; a name that is absent is new.
    return errno == ENOENT || lstat(path.c_str(), &link) == 0 ? "" : std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode))
    return "it is not a regular file, and a recording replaces only a recording";
  std::string text;
  std::vector<ScriptEvent> events;
  std::string error;
  if (files::ReadBoundedFile(path, kMaxScriptBytes, text) != files::ReadOutcome::kOk ||
      !ParseScript(text, events, error))
    return "the file there is not a recording (an input script), and a recording replaces "
           "only a recording";
  return "";
}

}  // namespace

bool StartRecording(const std::string& path, std::uint32_t seed, const DateTime& clock,
                    std::string& error) {
  ResetRecorder();
  Recorder& r = recorder;
  if (error = RefusedTarget(path); !error.empty()) return false;
  if (const int begun = files::BeginReplacement(AT_FDCWD, path, {}, false, r.replacement);
      begun != kOk) {
    error = begun == kPathNotFound ? std::strerror(ENOENT) : std::strerror(EACCES);
    return false;
  }
  r.replacement.newMode = 0666;
  const int fd = dup(r.replacement.fd);
  r.file = fd < 0 ? nullptr : fdopen(fd, "w");
  if (r.file == nullptr) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    ResetRecorder();
    return false;
  }
  r.path = path;
  r.locks = static_cast<std::uint8_t>(Machine().flags & kLocks);
  Write("# Kelvo input recorded with --record. Replay: kelvo --headless --script FILE" +
        ReplayArguments());
  Write("seed " + std::to_string(seed));
  Write("clock " + std::to_string(clock.year) + "-" + TwoDigits(clock.month) + "-" +
        TwoDigits(clock.day) + "T" + TwoDigits(clock.hour) + ":" + TwoDigits(clock.minute) + ":" +
        TwoDigits(clock.second));
  Write("exact");
  if (r.failed) {
    error = std::strerror(errno);
    ResetRecorder();
    return false;
  }
  return true;
}

std::string RecordingRefusal(const std::string& path) {
  if (std::string refused = RefusedTarget(path); !refused.empty()) return refused;
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(EACCES);
  return "";
}

bool Recording() {
  return recorder.file != nullptr;
}

// An unfinished recording is dropped: its file goes, whatever was at its path stays.
void ResetRecorder() {
  if (recorder.file != nullptr) std::fclose(recorder.file);
  files::CloseFile(recorder.replacement);
  recorder = Recorder{};
}

double ProgramMs() {
  if (recorder.file != nullptr && Windowed()) return recorder.clockMs;
  return NowMs();
}

void RecordPoll(bool charge) {
  if (!Recording()) return;
  SyncLocks();
  if (charge && Windowed()) recorder.clockMs += kPollQuantumMs;
}

void RecordDelay(double ms) {
  if (!Recording()) return;
  SyncLocks();
  if (Windowed()) recorder.clockMs += ms;
}

void RecordAwaitKey(bool waiting) {
  if (!Recording()) return;
  SyncLocks();
  Recorder& r = recorder;
  r.awaiting = waiting && Windowed();
  r.awaitMs = r.clockMs;
  r.awaitRealMs = RealMs();
}

void RecordKey(std::uint16_t word) {
  if (!Recording()) return;
  SyncLocks();
  const std::string text = KeyText(word, Machine().flags);
  if (text.empty()) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", word);
    Line(std::string("# key word ") + hex + ": no script key gives it");
    return;
  }
  Line("key " + text);
}

void RecordMove(double x, double y, double dx, double dy) {
  if (!Recording()) return;
  SyncLocks();
  const long ix = std::lround(std::clamp(x, -1e6, 1e6));
  const long iy = std::lround(std::clamp(y, -1e6, 1e6));
  Line("move " + std::to_string(ix) + " " + std::to_string(iy) + " " + Number(dx) + " " +
       Number(dy));
}

void RecordButton(int button, bool down) {
  if (!Recording() || button < 0 || button >= kMouseButtonCount) return;
  SyncLocks();
  static constexpr std::array<const char*, kMouseButtonCount> kNames = {"left", "right", "middle"};
  Line(std::string(down ? "down " : "up ") + kNames[static_cast<std::size_t>(button)]);
}

void RecordShot(const std::string& name) {
  if (!Recording()) return;
  SyncLocks();
  Line("shot " + name);
}

void RecordLocksSeen() {
  if (Recording()) SyncLocks();
}

void RecordLocksSet() {
  if (Recording()) recorder.locks = static_cast<std::uint8_t>(Machine().flags & kLocks);
}

void RecordUnfocus() {
  if (!Recording()) return;
  SyncLocks();
  Line("unfocus");
}

void RecordTake() {
  if (!Recording()) return;
  SyncLocks();
  Line("take");
}

void RecordClose() {
  if (!Recording() || recorder.closed) return;
  SyncLocks();
  Line("quit");
  recorder.closed = true;
}

void FinishRecording(int code) {
  Recorder& r = recorder;
  if (r.file == nullptr) return;
  if (!r.closed) {
    // The program ended by itself: the replay gives it a second more to do the same.
    Write("# the program ended by itself (exit code " + std::to_string(code) + ")");
    Write("wait " + Number(std::max(EventMs() - r.writtenMs, 0.0) + 1000));
  }
  // Complete on the disk, it takes the place of the recording at its path (a link's target)
  // in one rename.
  bool failed = r.failed || std::fflush(r.file) != 0;
  failed = std::fclose(r.file) != 0 || failed;
  r.file = nullptr;
  if (failed || files::CommitReplacement(r.replacement, false) != kOk)
    std::fprintf(stderr,
                 "kelvo: the recording %s could not be written completely (a file there before "
                 "is unchanged)\n",
                 r.path.c_str());
  ResetRecorder();
}

}  // namespace host::machine
