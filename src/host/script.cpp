/*
 * Turns the text of an input script into timed events, and an event into the keyboard word it
 * stands for. ParseScript goes line by line, splits each into words, and lets the first word
 * choose the branch that checks the arguments and adds events. A running clock, moved on by wait
 * lines alone, stamps the events, so those between two waits share one time. The first bad line
 * ends the parse with a numbered message. KeyWord is called separately, with the keyboard flags of
 * the moment, because a named key's word can depend on Num Lock.
 */
#include "host/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/cp437.h"
#include "host/host.h"

namespace host {
namespace {

std::string Lower(std::string_view text) {
  std::string out;
  // tolower is undefined for negative values other than EOF, and the bytes of UTF-8 characters are
  // negative where char is signed, hence the cast.
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Counting the carriage return as a blank lets lines ending in CR LF read like those ending in LF.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  // A word starting with '#' after the arguments begins a comment.
  for (std::size_t k = 1; k < words.size(); ++k)
    if (words[k][0] == '#' && k > 1) {
      // "key a # note" is cut to its first two words here. The word at index 1 is exempt, so "key
      // #" still names the # key.
      words.resize(k);
      break;
    }
  return words;
}

// The number must fill the whole word, and value counts only when the result is true: "12x" stores
// 12 and still fails. An empty word, a leading plus sign or a number too large for int fails too.
bool ParseInt(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A mouse position: the driver's 16-bit range, far beyond the screen either way.
bool ParseCoordinate(std::string_view text, int& value) {
  return ParseInt(text, value) && value >= -32768 && value <= 32767;
}

// A decimal number such as 12 or 0.25 (the recorder writes the shortest exact form).
bool ParseDecimal(std::string_view text, double& value) {
  // Both number readers below would take "inf" or "nan"; the first character rules those out, and
  // the finite check at the end catches "-inf".
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
    return false;
#ifdef __EMSCRIPTEN__
  // The browser build's library reads no floating point with from_chars.
  const std::string copy(text);
  // strtod needs a terminated string, which a view into the script does not give, so it reads the
  // copy.
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  const bool whole = end == copy.c_str() + copy.size();
#else
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = ec == std::errc() && end == text.data() + text.size();
#endif
  return whole && std::isfinite(value) && std::fabs(value) < 1e12;
}

// One UTF-8 character in code page 437; -1 when text is not exactly one such character.
int SingleChar(std::string_view text) {
  std::size_t i = 0;
  // Decoding moves i past one character. For "F1" it stops at 1 of 2, so the result is -1 and the
  // key branch tries the text as a key name instead.
  char32_t cp = cp437::DecodeUtf8(text, i);
  if (i != text.size() || cp == 0xFFFD) return -1;
  return cp437::FromCodePoint(cp);
}

// The numbers match the order of the button names in the recorder, so a recorded button replays as
// the same one.
int ParseButton(std::string_view word) {
  std::string w = Lower(word);
  if (w == "left") return 0;
  if (w == "right") return 1;
  if (w == "middle") return 2;
  return -1;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = cp437::DecodeUtf8(text, i);
    // The decoder gives U+FFFD for a bad byte too. One that took a single byte is such an error
    // and is escaped; a real U+FFFD takes three bytes in UTF-8 and is kept.
    if (cp >= 0x20 && cp != 0x7F && !(cp == 0xFFFD && i == start + 1)) {
      out.append(text.substr(start, i - start));
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[start]);
    // Byte 0x1B becomes \x1B: the high four bits pick '1', the low four 'B'.
    out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  }
  return out;
}

bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error,
                 ScriptSettings* settings) {
  // Events gather here and reach the caller's list only after the last line has passed, so a
  // failed parse leaves events and settings untouched.
  std::vector<ScriptEvent> parsed;
  ScriptSettings found;
  double at = 0;
  bool exact = false;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + Printable(what);
    return false;
  };
  std::size_t pos = 0;
  // With <=, an empty text or the end after a final newline is read as one more empty line; pos
  // then passes the size and the loop ends.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    std::string command = Lower(words[0]);
    ScriptEvent event;
    event.line = lineNumber;
    auto push = [&](ScriptEvent e) {
      // After "wait 100", "key a", "wait 50", "key b" the keys carry the times 100 and 150.
      e.atMs = at;
      e.line = lineNumber;
      e.exact = exact;
      parsed.push_back(std::move(e));
    };
    // Sets the error itself, so the caller just returns false. The command word is not counted in
    // n.
    auto expectArgs = [&](std::size_t n, std::string_view usage) {
      if (words.size() - 1 == n) return true;
      fail("'" + command + "' expects " + std::string(usage));
      return false;
    };

    if (command == "wait") {
      double ms = 0;
      if (!expectArgs(1, "a time in milliseconds")) return false;
      if (!ParseDecimal(words[1], ms) || ms < 0)
        return fail("'wait' expects a time in milliseconds, not '" + std::string(words[1]) + "'");
      at += ms;
    } else if (command == "key") {
      if (!expectArgs(1, "one key, e.g. 'key a' or 'key shift+Tab'")) return false;
      std::string_view key = words[1];
      std::uint8_t modifiers = 0;
      for (;;) {
        // Takes the text up to and including the first plus sign as a possible prefix. For
        // "ctrl++" that is "ctrl+", leaving "+"; there the prefix would be the whole key, so the
        // loop stops and "+" stays as the character. The key therefore never becomes empty.
        std::string lower =
            Lower(key.substr(0, key.find('+') == std::string_view::npos ? 0 : key.find('+') + 1));
        if (key.size() <= lower.size() || lower.empty()) break;
        if (lower == "shift+")
          modifiers |= keys::kShift;
        else if (lower == "ctrl+")
          modifiers |= keys::kCtrl;
        else if (lower == "alt+")
          modifiers |= keys::kAlt;
        else
          break;
        key.remove_prefix(lower.size());
      }
      event.kind = ScriptEvent::Kind::Key;
      event.modifiers = modifiers;
      int ch = SingleChar(key);
      if (ch >= 0) {
        event.ch = static_cast<std::uint8_t>(ch);
        // Shift goes into the character now, because KeyWord does not look at it for a plain
        // character.
        if (modifiers & keys::kShift) event.ch = keys::Shifted(event.ch);
      } else {
        event.named = keys::FromName(key);
        if (event.named == keys::Named::None) return fail("unknown key '" + std::string(key) + "'");
      }
      push(event);
    } else if (command == "type") {
      // The text starts after the blanks that follow the command word.
      std::size_t start = line.find_first_not_of(" \t\r", line.find_first_not_of(" \t\r") + 4);
      // The text comes from the line, not from the words, so inner and trailing blanks and a # are
      // typed as well.
      std::string_view rest = start == std::string_view::npos ? "" : line.substr(start);
      while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
      if (rest.empty()) return fail("'type' expects a text");
      for (std::size_t i = 0; i < rest.size();) {
        int ch = cp437::FromCodePoint(cp437::DecodeUtf8(rest, i));
        if (ch < 0) return fail("'type' text holds a character code page 437 has not");
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Key;
        e.ch = static_cast<std::uint8_t>(ch);
        push(e);
      }
    } else if (command == "move") {
      if (words.size() != 3 && words.size() != 5)
        return fail("'move' expects X and Y in screen pixels, optionally the motion DX DY");
      if (!ParseCoordinate(words[1], event.x) || !ParseCoordinate(words[2], event.y))
        return fail("'move' expects X and Y in screen pixels (-32768 to 32767)");
      if (words.size() == 5) {
        if (!ParseDecimal(words[3], event.dx) || !ParseDecimal(words[4], event.dy))
          return fail("'move' expects the motion DX DY as numbers of pixels");
        // Set even for a motion of 0 0, which keeps it distinct from a move that gives none.
        event.motion = true;
      }
      event.kind = ScriptEvent::Kind::Move;
      push(event);
    } else if (command == "down" || command == "up" || command == "click") {
      bool click = command == "click";
      // Three words are refused for all three commands: a click takes both coordinates or neither.
      if (words.size() < 2 || words.size() > (click ? 4u : 2u) || words.size() == 3)
        return fail("'" + command + "' expects left, right or middle" +
                    (click ? std::string(" and optionally X Y") : std::string()));
      event.button = ParseButton(words[1]);
      if (event.button < 0)
        return fail("unknown button '" + std::string(words[1]) + "' (left, right or middle)");
      if (words.size() == 4) {
        ScriptEvent move;
        move.kind = ScriptEvent::Kind::Move;
        if (!ParseCoordinate(words[2], move.x) || !ParseCoordinate(words[3], move.y))
          return fail("'click' expects X and Y in screen pixels (-32768 to 32767)");
        push(move);
      }
      // "click left 10 20" gives Move, Down and Up, all at the same time. push takes a copy, so
      // the one event can be changed and added again.
      if (click || command == "down") {
        event.kind = ScriptEvent::Kind::Down;
        push(event);
      }
      if (click || command == "up") {
        event.kind = ScriptEvent::Kind::Up;
        push(event);
      }
    } else if (command == "scrolllock" || command == "numlock") {
      if (!expectArgs(1, "on or off")) return false;
      std::string value = Lower(words[1]);
      if (value != "on" && value != "off") return fail("'" + command + "' expects on or off");
      event.kind =
          command == "numlock" ? ScriptEvent::Kind::NumLock : ScriptEvent::Kind::ScrollLock;
      event.on = value == "on";
      push(event);
    } else if (command == "shot") {
      if (!expectArgs(1, "a picture name")) return false;
      std::string_view name = words[1];
      if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
          name == "." || name == "..")
        return fail("'shot' expects a plain file name without a folder");
      event.kind = ScriptEvent::Kind::Shot;
      event.name = std::string(name);
      push(event);
    } else if (command == "seed" || command == "clock") {
      // The value is kept as text, unchecked, with its line number; a later line of the same kind
      // replaces it.
      if (!expectArgs(1, command == "seed" ? "a number" : "a date and time")) return false;
      (command == "seed" ? found.seed : found.clock) = std::string(words[1]);
      (command == "seed" ? found.seedLine : found.clockLine) = lineNumber;
    } else if (command == "exact") {
      if (!expectArgs(0, "nothing after it")) return false;
      // Holds for the events that follow; those already added keep their mark.
      exact = true;
    } else if (command == "unfocus") {
      if (!expectArgs(0, "nothing after it")) return false;
      event.kind = ScriptEvent::Kind::Unfocus;
      push(event);
    } else if (command == "take") {
      if (!expectArgs(0, "nothing after it")) return false;
      event.kind = ScriptEvent::Kind::Take;
      push(event);
    } else if (command == "quit") {
      if (!expectArgs(0, "nothing after it")) return false;
      event.kind = ScriptEvent::Kind::Quit;
      push(event);
    } else {
      return fail("unknown event '" + std::string(words[0]) +
                  "' (wait, key, type, move, down, up, click, scrolllock, numlock, shot, unfocus, "
                  "take, quit, seed, clock, exact)");
    }
  }
  // A trailing wait still counts: the script ends when its time is over.
  if (parsed.empty() || parsed.back().atMs != at) {
    // An empty script also gets this event, at time 0, so a successful parse adds at least one.
    // Comparing the times exactly works because each is a copy of the same clock.
    ScriptEvent end;
    end.kind = ScriptEvent::Kind::Pass;
    end.atMs = at;
    end.line = lineNumber;
    parsed.push_back(end);
  }
  events.insert(events.end(), parsed.begin(), parsed.end());
  if (settings != nullptr) *settings = found;
  return true;
}

// Num Lock is passed on for named keys alone, which is why the recorder caches its key names by
// word and Num Lock and leaves the other flags out. Ctrl or Alt with a character takes the second
// path, even when Shift is held too.
std::uint16_t KeyWord(const ScriptEvent& e, std::uint8_t flags) {
  if (e.named != keys::Named::None)
    return keys::ForNamed(e.named, static_cast<std::uint8_t>(e.modifiers | (flags & kNumLock)));
  if (e.modifiers & (keys::kCtrl | keys::kAlt)) return keys::ForModified(e.ch, e.modifiers);
  return keys::ForChar(e.ch);
}

}  // namespace host
