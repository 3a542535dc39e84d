#include "assets/scenery_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "host/cp437.h"
#include "scenery/format.h"

namespace assets {

namespace {

// Just these two bytes have a word in the text. WriteRoom writes other modes as hex and
// RoomSetting reads numbers 0..255, so no mode byte is lost.
constexpr std::uint8_t kWallModeZufall = 0xFF;  // the default room's byte
constexpr std::uint8_t kWallModeFest = 0xFE;    // the default byte with bit 0 cleared
// The index is the direction number stored in a one-way element, the same numbering as '>' 0, 'v'
// 1, '<' 2, '^' 3 in KindOfSymbol. Reordering the names changes what compiled rooms do.
constexpr std::string_view kDirectionNames[4] = {"right", "down", "left", "up"};
// The index is the bit number in the open-borders byte: "oben links" sets bits 0 and 2 and gives
// 5.
constexpr std::string_view kBorderNames[4] = {"oben", "unten", "links", "rechts"};
// The worm starts at column 34 with its head on row 38 and its tail on row 39, heading up.
constexpr int kStartColumn = 34;
// FinishRoom warns from this row to the bottom of the field, so the three rows ahead of the head
// (35 to 37) count as part of the start too.
constexpr int kStartRowsFrom = 35;

// digits is a minimum width, filled with zeros: 0x1B with 8 digits gives 0x0000001B. Eight digits
// and the prefix fit the buffer.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// ---------------------------------------------------------------------------------------
// Tokens: words and "quoted strings"; ';' outside quotes starts a comment.

struct Token {
  std::string text;  // a quoted string keeps its escapes until DecodeText
  // Separates "12" in quotes from the number 12: Run takes a line as a list element only when its
  // first token is unquoted, and names have to be quoted.
  bool quoted = false;
};

// Splits one line into tokens, replacing what the vector held. A quote ends a word even without a
// blank before it, so name"A" gives two tokens. The one failure is a quoted text that does not end
// on its line.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == ';') {
      break;
    } else if (c == '"') {
      std::size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
      // The scan steps over a backslash together with the character after it, so \" does not end
      // the text. A backslash as the last character of the line takes j to one past the size,
      // which is why the test is >= and not ==.
      if (j >= line.size()) {
        error = "the quoted text has no closing '\"'";
        return false;
      }
      tokens.push_back({std::string(line.substr(i + 1, j - i - 1)), true});
      i = j + 1;
    } else {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ';' &&
             line[j] != '"')
        ++j;
      tokens.push_back({std::string(line.substr(i, j - i)), false});
      i = j;
    }
  }
  return true;
}

// Quoted text (UTF-8 with \\ \" \0 \xNN escapes) to code page 437 bytes.
bool DecodeText(std::string_view raw, std::string& bytes, std::string& error) {
  // The result is built in place, so after a failure it holds the part decoded so far; callers use
  // it only when true comes back.
  bytes.clear();
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] == '\\') {
      if (i + 1 >= raw.size()) {
        error = "'\\' at the end of the text";
        return false;
      }
      const char e = raw[i + 1];
      if (e == '\\' || e == '"') {
        bytes.push_back(e);
        i += 2;
      } else if (e == '0') {
        // Takes the single digit 0, not an octal number: \012 is a zero byte followed by the
        // characters 1 and 2.
        bytes.push_back('\0');
        i += 2;
      } else if (e == 'x' && i + 4 <= raw.size() && ParseHex(raw.substr(i + 2, 2))) {
        // Exactly two digits belong to the escape, so \x41B is the byte 0x41 followed by the
        // letter B. With fewer than two digits left the text ends up in the unknown-escape error
        // below.
        bytes.push_back(static_cast<char>(*ParseHex(raw.substr(i + 2, 2))));
        i += 4;
      } else {
        error = "unknown escape '\\" + std::string(1, e) + "' (use \\\\ \\\" \\0 or \\xNN)";
        return false;
      }
      continue;
    }
    // DecodeUtf8 moves i past the character it reads, which is also what advances this loop. The
    // old position is kept so that the error can quote the whole character.
    const std::size_t start = i;
    const char32_t cp = cp437::DecodeUtf8(raw, i);
    const int b = cp437::FromCodePoint(cp);
    // 0xFFFD is the Unicode replacement character and stands for bytes that are no valid UTF-8. It
    // is tested as well as the negative result for characters the code page lacks.
    if (cp == 0xFFFD || b < 0) {
      error = "\"" + std::string(raw.substr(start, i - start)) +
              "\" has no code page 437 character (write it as \\xNN)";
      return false;
    }
    bytes.push_back(static_cast<char>(b));
  }
  return true;
}

// Code page 437 bytes to quoted-text contents that DecodeText turns back into them.
std::string EncodeText(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // char may be signed; without the cast, bytes from 0x80 up could be negative and pass the test
    // for control characters below.
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F || b == 0xFF) {
      char escape[8];
      // Control bytes, 0x7F and 0xFF (the no-break space of code page 437) go out as escapes. Two
      // digits are always written, since DecodeText reads exactly two: 0x0A before the letter B
      // gives \x0AB and reads back as both.
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      out += escape;
    } else {
      out += cp437::ToUtf8(std::string_view(&ch, 1));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Numbers, dates and bit sets

std::optional<std::int64_t> NumberIn(std::string_view word, std::int64_t low, std::int64_t high) {
  // Text that is no number and a number out of range give the same empty result. Callers cast the
  // value to a byte or word afterwards and rely on this test for the fit.
  auto value = ParseNumber(word);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

std::string Range(std::int64_t low, std::int64_t high) {
  return std::to_string(low) + ".." + std::to_string(high);
}

// Days of a month (1..12) in the Gregorian calendar.
std::int64_t DaysInMonth(std::int64_t year, std::int64_t month) {
  constexpr std::int64_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years divisible by 100 are leap years only when divisible by 400: 2000 has a 29 February, 2100
  // has not, and both lie in the range a date can hold.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The month indexes the table unchecked, so it has to be 1..12 already. ParseDate checks it
  // before asking for the day's range, and FormatDate tests it earlier in the same condition.
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// "YYYY-MM-DD" with an optional "hh:mm" or "hh:mm:ss" token after it, or a number.
bool ParseDate(const std::vector<Token>& tokens, std::size_t& i, PackedDateTime& date,
               std::string& error) {
  // On success i stands behind the one or two tokens used, so the caller can go on from there. On
  // failure date keeps its old value, but i may have moved.
  if (i >= tokens.size()) {
    error = "a date is missing (0, YYYY-MM-DD [hh:mm:ss] or a number)";
    return false;
  }
  const std::string& text = tokens[i].text;
  // Numbers elsewhere may carry a sign or a 0x prefix, as teleporter offsets and bit sets do. The
  // fields of a date must be plain digits, so they are tested before ParseNumber sees them.
  auto digitsOnly = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // A field of a date or time: digits within low..high; false with the field named.
  auto field = [&](std::string_view name, std::string_view digits, std::int64_t low,
                   std::int64_t high, std::int64_t& value, std::string_view where = {}) {
    const auto number = digitsOnly(digits) ? ParseNumber(digits) : std::nullopt;
    value = number.value_or(-1);
    if (number && value >= low && value <= high) return true;
    error = "the " + std::string(name) + " " + std::string(digits) + " is not " + Range(low, high) +
            (where.empty() ? "" : " in " + std::string(where));
    return false;
  };
  // The length and the two dashes decide for a calendar date. Other text goes to the number branch
  // at the end: 2024-1-5 has eight characters and is refused there, while 0x00000001 also has ten
  // characters but no dashes and is read as a number.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    std::int64_t year = 0, month = 0, day = 0;
    const std::string_view all(text);
    if (!digitsOnly(all.substr(0, 4)) || !digitsOnly(all.substr(5, 2)) ||
        !digitsOnly(all.substr(8, 2))) {
      error = "bad date " + text + " (YYYY-MM-DD in digits)";
      return false;
    }
    // The packed date has seven bits for the years since 1980, so 1980 + 127 = 2107 is the last
    // one that fits.
    if (!field("year", all.substr(0, 4), 1980, 2107, year) ||
        !field("month", all.substr(5, 2), 1, 12, month)) {
      error = "bad date " + text + ": " + error;
      return false;
    }
    // Needs the year and month checked above, as the upper bound depends on both. For 2023-02-29
    // the message says that the day 29 is not 1..28 in 2023-02.
    if (!field("day", all.substr(8, 2), 1, DaysInMonth(year, month), day, all.substr(0, 7))) {
      error = "bad date " + text + ": " + error;
      return false;
    }
    std::int64_t hour = 0, minute = 0, second = 0;
    ++i;
    // The colon marks the optional time. A token without one stays unread for the caller: in "date
    // 1992-07-04 points 5" Entry finds "points" as its next key.
    if (i < tokens.size() && tokens[i].text.find(':') != std::string::npos) {
      const std::string_view time(tokens[i].text);
      const bool withSeconds = time.size() == 8 && time[5] == ':';
      // The length is tested first, because the positions and substrings after it exist only in a
      // text of 5 or 8 characters.
      if (!(time.size() == 5 || withSeconds) || time[2] != ':' || !digitsOnly(time.substr(0, 2)) ||
          !digitsOnly(time.substr(3, 2)) || (withSeconds && !digitsOnly(time.substr(6, 2)))) {
        error = "bad time " + tokens[i].text + " (hh:mm or hh:mm:ss)";
        return false;
      }
      if (!field("hour", time.substr(0, 2), 0, 23, hour) ||
          !field("minute", time.substr(3, 2), 0, 59, minute) ||
          (withSeconds && !field("second", time.substr(6, 2), 0, 59, second))) {
        error = "bad time " + tokens[i].text + ": " + error;
        return false;
      }
      // Seconds are stored halved in five bits, so 31 would come back as 30. It is refused instead
      // of rounded.
      if (second % 2 != 0) {
        error = "bad time " + tokens[i].text + ": the file keeps seconds in steps of two";
        return false;
      }
      ++i;
    }
    // For 1992-07-04 13:05:30 the date half is 12 << 9 | 7 << 5 | 4 = 0x18E4 and the time half 13
    // << 11 | 5 << 5 | 15 = 0x68AF, together 0x18E468AF.
    const auto high = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
    const auto low = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
    date = high << 16 | low;
    return true;
  }
  // Takes any 32-bit value without asking whether it is a real date. FormatDate depends on this,
  // as it writes values that are no calendar date as hex.
  auto value = NumberIn(text, 0, 0xFFFFFFFF);
  if (!value) {
    error = "bad date " + text + " (0, YYYY-MM-DD [hh:mm:ss] or a number)";
    return false;
  }
  date = static_cast<PackedDateTime>(*value);
  ++i;
  return true;
}

// Inverse of ParseDate: 0x18E468AF gives 1992-07-04 13:05:30, with the seconds written even when
// they are 00. A value such as 0x00000001 has month 0 and comes out as that hex number, so its
// bits survive.
std::string FormatDate(PackedDateTime value) {
  if (value == 0) return "0";
  const unsigned time = value & 0xFFFF, date = value >> 16;
  const unsigned seconds2 = time & 31, minute = (time >> 5) & 63, hour = time >> 11;
  const unsigned day = date & 31, month = (date >> 5) & 15, year = (date >> 9) + 1980;
  // Anything but a real calendar day and time of day is written as the number.
  if (seconds2 > 29 || minute > 59 || hour > 23 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return Hex(value, 8);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month, day, hour, minute,
                2 * seconds2);
  return text;
}

// A set of numbered things as bits: "all", "none", "0x1B", or a list like "1-4,7" of
// numbers first..first+bits-1 (bit n - first).
bool ParseSet(std::string_view text, int first, int bits, std::uint32_t& value,
              std::string& error) {
  // The shift needs fewer than 32 bits; the callers pass 8 or 16, and 16 gives the mask 0xFFFF.
  const std::uint32_t all = (std::uint32_t{1} << bits) - 1;
  const int last = first + bits - 1;
  if (text == "all") {
    value = all;
    return true;
  }
  if (text == "none") {
    value = 0;
    return true;
  }
  // A hex number is the mask itself, while a decimal number is an item of the list. With first =
  // 1, "0x3" sets bits 0 and 1, but "3" sets bit 2 alone.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    auto number = NumberIn(text, 0, all);
    if (!number) {
      error = "bad bit set " + std::string(text);
      return false;
    }
    value = static_cast<std::uint32_t>(*number);
    return true;
  }
  value = 0;
  std::size_t start = 0;
  // The <= gives the piece behind a trailing comma a pass of its own, so "1," hands an empty item
  // to NumberIn instead of dropping it. After the last item start is size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    // The search starts at the second character, so a leading minus is no range dash: "-1" is
    // tested as one number and fails against first.
    const std::size_t dash = item.find('-', 1);
    auto low = NumberIn(item.substr(0, dash), first, last);
    auto high = dash == std::string_view::npos ? low : NumberIn(item.substr(dash + 1), first, last);
    if (!low || !high || *high < *low) {
      error = "bad list item \"" + std::string(item) + "\" (numbers " + Range(first, last) +
              ", ranges like 2-5, \"all\" or \"none\"; no blanks)";
      return false;
    }
    // "1-4,7" with first = 1 sets bits 0 to 3 and bit 6, which is 0x4F. Items that overlap or
    // repeat set the same bits again and do no harm.
    for (std::int64_t n = *low; n <= *high; ++n) value |= std::uint32_t{1} << (n - first);
    start = comma + 1;
  }
  return true;
}

// Inverse of ParseSet for the same first and bits: 0x4F with first = 1 gives "1-4,7". No blanks
// are written, since ParseSet takes one token.
std::string FormatSet(std::uint32_t value, int first, int bits) {
  const std::uint32_t all = (std::uint32_t{1} << bits) - 1;
  if (value == all) return "all";
  if (value == 0) return "none";
  std::string out;
  for (int n = 0; n < bits;) {
    if (!(value >> n & 1)) {
      ++n;
      continue;
    }
    // m runs to the last set bit of the run that starts at n. A run of two is written as a range
    // as well, so bits 0 and 1 with first = 1 give "1-2".
    int m = n;
    while (m + 1 < bits && (value >> (m + 1) & 1)) ++m;
    if (!out.empty()) out += ',';
    out += std::to_string(first + n);
    if (m > n) out += "-" + std::to_string(first + m);
    n = m + 1;
  }
  return out;
}

// Reads the tokens from position from to the end of the line as bytes. A count of 0 means any
// number of bytes, none included; the "trailing" lines use that, while the reserved settings ask
// for their exact size.
bool ParseHexBytes(const std::vector<Token>& tokens, std::size_t from, std::size_t count,
                   std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  for (std::size_t i = from; i < tokens.size(); ++i) {
    // The length test keeps out short or long hex text such as 7 or 123, which could otherwise be
    // cut to a byte without notice.
    auto value = tokens[i].text.size() == 2 ? ParseHex(tokens[i].text) : std::nullopt;
    if (!value) {
      error = "\"" + tokens[i].text + "\" is not a byte in two hex digits";
      return false;
    }
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  if (count != 0 && bytes.size() != count) {
    error = "expected " + std::to_string(count) + " bytes, found " + std::to_string(bytes.size());
    return false;
  }
  return true;
}

std::string FormatHexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Map symbols

constexpr bool IsTeleporterLetter(char c) {
  // 'v' is the one-way field that points down, so 25 letters are left for teleporter groups.
  return c >= 'a' && c <= 'z' && c != 'v';
}

// The element kind of a map symbol other than '.' and the teleporters; -1 if none.
int KindOfSymbol(char c) {
  // '#' and '0' both mean look 0. SymbolOfKind writes '#' for it, and SameSymbol lets the '0' pass
  // when a map is compared with a list.
  if (c == '#' || c == '0') return MakeElementKind(ElementClass::Wall, 0);
  if (c >= '1' && c <= '9')
    return MakeElementKind(ElementClass::Wall, static_cast<std::uint8_t>(c - '0'));
  // The case matters: 'A' to 'F' are the wall looks 10 to 15, whereas small letters are
  // teleporters.
  if (c >= 'A' && c <= 'F')
    return MakeElementKind(ElementClass::Wall, static_cast<std::uint8_t>(c - 'A' + 10));
  switch (c) {
    case '>':
      return MakeElementKind(ElementClass::OneWay, 0);
    case 'v':
      return MakeElementKind(ElementClass::OneWay, 1);
    case '<':
      return MakeElementKind(ElementClass::OneWay, 2);
    case '^':
      return MakeElementKind(ElementClass::OneWay, 3);
    case '+':
      return MakeElementKind(ElementClass::InertFieldA, 0);
    case '*':
      return MakeElementKind(ElementClass::Shortener, 0);
    case '=':
      return MakeElementKind(ElementClass::InertFieldB, 0);
    default:
      return -1;
  }
}

// The symbol a map shows for an element kind: '@' for every teleporter, '?' for kinds no
// symbol stands for.
char SymbolOfKind(std::uint8_t kind) {
  if (ElementClassOf(kind) == ElementClass::Teleporter) return '@';
  // The position in the string is the look, so look 0 shows '#', look 9 shows '9' and look 10
  // shows 'A'.
  if (ElementClassOf(kind) == ElementClass::Wall) return "#123456789ABCDEF"[WallLook(kind)];
  // These kinds are compared as whole bytes. A byte that differs from the symbol's own kind in a
  // single bit ends up as '?', so that a map does not pretend to show it.
  for (char c : std::string_view("><v^+*=")) {
    if (KindOfSymbol(c) == kind) return c;
  }
  return '?';
}

// expected comes from SymbolOfKind, which shows '@' for a teleporter of any group. A letter in the
// map has to match that, or every linked teleporter in a map next to a list would look changed.
bool SameSymbol(char inMap, char expected) {
  if (inMap == expected) return true;
  if (expected == '@') return IsTeleporterLetter(inMap);
  if (expected == '#') return inMap == '0';
  return false;
}

using Map = std::vector<std::string>;  // kPlayfieldRows rows of kPlayfieldColumns symbols

// The element list a map stands for: first the teleporter groups in the order of their
// letters (each member, in map order, targets the next member, the last the first), then
// the lone teleporters '@' (each targets itself), then every other element in map order.
bool ElementsFromMap(const Map& map, std::vector<WallElement>& elements, std::string& error,
                     int& errorRow) {
  // The ordered map yields the groups by letter, whatever their place in the map. The list order,
  // and so the compiled bytes, depends on it.
  std::map<char, std::vector<WallElement>> groups;
  std::vector<WallElement> lone, others;
  for (int row = 0; row < kPlayfieldRows; ++row)
    for (int column = 0; column < kPlayfieldColumns; ++column) {
      // Relies on full rows: ReadMap refuses a row of another length, and the maps built here
      // start out filled with '.'.
      const char c = map[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const WallElement cell{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), 0};
      if (c == '.') continue;
      if (IsTeleporterLetter(c)) {
        groups[c].push_back(cell);
      } else if (c == '@') {
        lone.push_back(cell);
      } else if (int kind = KindOfSymbol(c); kind >= 0) {
        others.push_back({cell.column, cell.row, static_cast<std::uint8_t>(kind)});
      } else {
        errorRow = row;
        error = "column " + std::to_string(column) + ": '" + std::string(1, c) +
                "' is not a map symbol";
        return false;
      }
    }
  elements.clear();
  for (auto& [letter, members] : groups) {
    const int n = static_cast<int>(members.size());
    if (n > 8) {
      // -1 says that the error belongs to no single row; callers then report the line of the map
      // itself.
      errorRow = -1;
      error = "teleporter group '" + std::string(1, letter) + "' has " + std::to_string(n) +
              " fields; a group holds at most 8 (a target lies at most 7 places away)";
      return false;
    }
    for (int k = 0; k < n; ++k) {
      WallElement e = members[static_cast<std::size_t>(k)];
      // Members of a group stand next to each other in the list, so the distance is 1, and the
      // last one goes back to the first. Three members get 1, 1 and -2; a single member gets 0 and
      // leads to itself. Eight members need -7, the largest distance.
      e.kind = MakeTeleporterKind(k + 1 < n ? 1 : -(n - 1));
      elements.push_back(e);
    }
  }
  for (WallElement e : lone) {
    e.kind = MakeTeleporterKind(0);
    elements.push_back(e);
  }
  // The other elements go behind all teleporters, so they never come between the members of a
  // group and leave the distances right.
  elements.insert(elements.end(), others.begin(), others.end());
  return true;
}

// The teleporters of an element list that belong together: element i's group number
// (first group 0, numbered in list order), -1 for an element that is no teleporter, -2 for
// a teleporter that leads to itself and that no other one leads to. Two teleporters are in
// one group when one leads to the other, directly or through others of the group.
std::vector<int> TeleporterGroups(const std::vector<WallElement>& elements) {
  // Joins teleporters with a union-find forest: parent starts with each element as its own root,
  // the first loop joins an element with its target, and the second loop numbers the roots in the
  // order in which they are met.
  const std::size_t n = elements.size();
  std::vector<std::size_t> parent(n);
  for (std::size_t i = 0; i < n; ++i) parent[i] = i;
  // Follows the parents to the root and shortens the path on the way, so that long chains stay
  // cheap to walk.
  const auto root = [&parent](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const auto isTeleporter = [&](std::size_t i) {
    return ElementClassOf(elements[i].kind) == ElementClass::Teleporter;
  };
  std::vector<bool> linked(n, false);  // leads to another one or is led to
  for (std::size_t i = 0; i < n; ++i) {
    if (!isTeleporter(i)) continue;
    const std::int64_t target = static_cast<std::int64_t>(i) + TeleporterOffset(elements[i].kind);
    if (target == static_cast<std::int64_t>(i)) continue;
    // Set before the target is checked. A teleporter that points outside the list or at something
    // else than a teleporter thus counts as linked and gets a group number of its own, not the -2
    // of one that leads to itself.
    linked[i] = true;
    if (target < 0 || target >= static_cast<std::int64_t>(n)) continue;
    const auto t = static_cast<std::size_t>(target);
    if (!isTeleporter(t)) continue;
    linked[t] = true;
    // Joins the two roots, not the two elements. Setting the parent of i alone could cut it off
    // from the group it already belongs to.
    parent[root(i)] = root(t);
  }
  std::vector<int> group(n, -1);
  std::map<std::size_t, int> numbers;  // by root
  for (std::size_t i = 0; i < n; ++i) {
    if (!isTeleporter(i)) continue;
    if (!linked[i]) {
      group[i] = -2;
      continue;
    }
    // The map's size before the insertion is the next free number. For a root met before, emplace
    // changes nothing and at points to the number given earlier.
    const auto [at, added] = numbers.emplace(root(i), static_cast<int>(numbers.size()));
    group[i] = at->second;
  }
  return group;
}

// The map picture of an element list: the first element of each cell, elements outside
// the field left out. Each group of teleporters that lead to each other shows a letter of
// its own (after the 25th group the letters start again); '@' is a teleporter that leads
// to itself.
Map MapOfElements(const std::vector<WallElement>& elements) {
  std::string letters;
  for (char c = 'a'; c <= 'z'; ++c)
    if (IsTeleporterLetter(c)) letters += c;
  const std::vector<int> groups = TeleporterGroups(elements);
  Map map(kPlayfieldRows, std::string(kPlayfieldColumns, '.'));
  // Runs from the end of the list, so that of several elements on one cell the first is written
  // last and stays visible.
  for (std::size_t k = elements.size(); k-- > 0;) {
    const WallElement& e = elements[k];
    if (e.column >= kPlayfieldColumns || e.row >= kPlayfieldRows) continue;
    char symbol = SymbolOfKind(e.kind);
    // Elements without a group number keep their symbol, among them the '@' of a teleporter that
    // leads to itself. With 25 letters, group 25 gets 'a' again, so a letter in this picture does
    // not always mean one single group.
    if (groups[k] >= 0) symbol = letters[static_cast<std::size_t>(groups[k]) % letters.size()];
    map[e.row][e.column] = symbol;
  }
  return map;
}

bool SameElements(const std::vector<WallElement>& a, const std::vector<WallElement>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
           return x.column == y.column && x.row == y.row && x.kind == y.kind;
         });
}

// A map that stands for exactly this element list, if there is one.
std::optional<Map> ExactMap(const std::vector<WallElement>& elements) {
  // Works in three steps: give letters to the teleporters at the head of the list, place each
  // element on its cell, then compile the map and compare. An empty result means that the room
  // needs an "elements" list as well.
  Map map(kPlayfieldRows, std::string(kPlayfieldColumns, '.'));
  std::string letters;
  for (char c = 'a'; c <= 'z'; ++c)
    if (IsTeleporterLetter(c)) letters += c;
  std::size_t p = 0, group = 0;
  auto isTeleporter = [&](std::size_t i) {
    return i < elements.size() && ElementClassOf(elements[i].kind) == ElementClass::Teleporter;
  };
  std::vector<char> symbol(elements.size(), '?');
  while (isTeleporter(p)) {
    // A group in the order of a map is a run of distances of 1 closed by one teleporter with
    // another distance. Distances 1, 1, -2, 0 make the group a of the first three and the group b
    // of the last one alone. Whether the closing distance really leads to the start is left to the
    // comparison at the end.
    std::size_t q = p;
    while (isTeleporter(q) && TeleporterOffset(elements[q].kind) == 1) ++q;
    // Gives up when a run of 1s ends in front of a non-teleporter or the end of the list, and when
    // the 25 letters are used up.
    if (!isTeleporter(q) || group >= letters.size()) return std::nullopt;
    for (std::size_t i = p; i <= q; ++i) symbol[i] = letters[group];
    ++group;
    p = q + 1;
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const WallElement& e = elements[i];
    if (e.column >= kPlayfieldColumns || e.row >= kPlayfieldRows) return std::nullopt;
    char& cell = map[e.row][e.column];
    // A cell of a map holds one symbol, so two elements on the same cell cannot be told by a map.
    if (cell != '.') return std::nullopt;
    // A teleporter behind position p gets '@' here. The comparison below then fails, because a map
    // puts its teleporters before all other elements.
    cell = i < p ? symbol[i] : SymbolOfKind(e.kind);
    if (cell == '?') return std::nullopt;
  }
  // The decisive test, as the steps above only propose a map. It catches a wrong order, closing
  // distances that do not return to the start and groups of more than eight.
  std::vector<WallElement> again;
  std::string error;
  int row = 0;
  if (!ElementsFromMap(map, again, error, row) || !SameElements(again, elements))
    return std::nullopt;
  return map;
}

// ---------------------------------------------------------------------------------------
// The compiler

struct RoomSource {
  int line = 0;
  // Starts as the default room and is overwritten setting by setting, so whatever the source
  // leaves out keeps its default.
  std::array<std::uint8_t, kRoomInfoSize> info = defaultRoomInfo;
  // While false, FinishRoom computes the sum from the ball kinds; a number given in the source is
  // kept even when it is wrong.
  bool weightSumGiven = false;
  // Names of the settings read so far, to refuse a second one. Ball lines are tracked by kind in
  // kindGiven instead.
  std::set<std::string> given{};
  std::array<bool, kBallKindCount> kindGiven{};
  bool hasMap = false;
  int mapLine = 0;
  Map map;
  // One source line number for each map row. Comment lines may stand between the rows, so the
  // number cannot be counted from mapLine.
  std::vector<int> mapLines;
  // Kept apart from the list itself, since "elements" with nothing behind it is still a list: a
  // map then adds to it rather than replacing it.
  bool hasList = false;
  int listLine = 0;
  std::vector<WallElement> list;
  std::vector<int> listLines;  // the source line of each element of the list
};

// State of one compilation. It refers to the caller's source, warnings and failure, which have to
// outlive it, and it reads the lines once from front to back, so an object serves for one Run.
struct Compiler {
  const Source& source;
  std::vector<std::string>& warnings;
  Failure& failure;

  // The fields from here on hold what the file gets when the source does not mention them.
  std::uint16_t formatVersion = kEditorFormatVersion;
  std::string longName{};
  PackedDateTime lastClearDate = 0;
  std::uint16_t startRoomCount = 0;
  // Starts as the default table; entry lines overwrite the parts they name.
  std::vector<std::uint8_t> scores = DefaultHighScoreBlock();
  // Holds the file settings by name and the score entries as "entry N", so both kinds of duplicate
  // are found in one set.
  std::set<std::string> given{};
  std::vector<std::uint8_t> trailing{};
  std::vector<RoomSource> rooms{};
  // Index of the next unread line, shared by Run and ReadMap: ReadMap moves it past the rows it
  // takes, so Run does not try to read them as settings.
  std::size_t next = 0;

  // Returns false so that a caller can record the error and leave in one return statement.
  bool Fail(int line, std::string message) {
    failure = {source.fileName, line, std::move(message)};
    return false;
  }
  void Warn(int line, const std::string& message) {
    warnings.push_back(source.fileName + ":" + std::to_string(line) + ": " + message);
  }

  bool Run(std::vector<std::uint8_t>& out);
  bool FileSetting(int line, const std::vector<Token>& t);
  bool Entry(int line, const std::vector<Token>& t);
  bool RoomSetting(RoomSource& room, int line, const std::vector<Token>& t);
  bool BallKind(RoomSource& room, int line, const std::vector<Token>& t);
  bool ReadMap(RoomSource& room, int line);
  bool ElementLine(RoomSource& room, int line, const std::vector<Token>& t);
  bool FinishRoom(RoomSource& room, std::vector<WallElement>& elements);
  bool MapIntoList(const RoomSource& room, std::vector<WallElement>& elements);
};

// Reads all lines first and writes the bytes in a second pass, because the size of the room table
// depends on the number of rooms. An error in a line is therefore reported before problems that
// only FinishRoom finds, even in an earlier room.
bool Compiler::Run(std::vector<std::uint8_t>& out) {
  std::vector<Token> t;
  std::string error;
  RoomSource* room = nullptr;
  bool inList = false;
  while (next < source.lines.size()) {
    const SourceLine& line = source.lines[next++];
    if (!Tokenize(line.text, t, error)) return Fail(line.number, error);
    if (t.empty()) continue;
    const std::string& word = t[0].text;
    // Inside an element list a line that starts with an unquoted number is an element. Blank and
    // comment lines leave the list open, while any other word closes it for good, as a second
    // "elements" in the room is refused.
    if (inList && !t[0].quoted && ParseNumber(word)) {
      if (!ElementLine(*room, line.number, t)) return false;
      continue;
    }
    inList = false;
    if (word == "room") {
      if (!trailing.empty()) return Fail(line.number, "rooms must come before \"trailing\"");
      // The number behind "room" may be left out, but one that is given must be the room's place
      // in the file. A word that is no number compares as unequal and fails too.
      const std::size_t number = rooms.size() + 1;
      if (t.size() > 2 ||
          (t.size() == 2 && ParseNumber(t[1].text) != static_cast<std::int64_t>(number)))
        return Fail(line.number, "expected \"room\" or \"room " + std::to_string(number) + "\"");
      rooms.emplace_back();
      // emplace_back may move the rooms in memory, so the pointer is taken again for the new room
      // and one to an earlier room must not be used after this.
      room = &rooms.back();
      room->line = line.number;
    } else if (word == "trailing") {
      std::vector<std::uint8_t> bytes;
      if (!ParseHexBytes(t, 1, 0, bytes, error)) return Fail(line.number, error);
      trailing.insert(trailing.end(), bytes.begin(), bytes.end());
      // No room is open any more, so a room setting behind this line is refused.
      room = nullptr;
    } else if (word == "formatVersion" || word == "name" || word == "lastClearDate" ||
               word == "startRoomCount" || word == "highscores" || word == "entry") {
      if (room || !trailing.empty())
        return Fail(line.number, "\"" + word + "\" belongs before the first room");
      if (!(word == "entry" ? Entry(line.number, t) : FileSetting(line.number, t))) return false;
    } else if (!room) {
      return Fail(line.number, "unknown setting \"" + word + "\" (room settings follow \"room\")");
    } else if (word == "map") {
      if (t.size() != 1) return Fail(line.number, "nothing may follow \"map\" on its line");
      if (!ReadMap(*room, line.number)) return false;
    } else if (word == "elements") {
      if (t.size() != 1) return Fail(line.number, "nothing may follow \"elements\" on its line");
      if (room->hasList) return Fail(line.number, "the room already has an element list");
      room->hasList = true;
      room->listLine = line.number;
      inList = true;
    } else if (word == "ball") {
      if (!BallKind(*room, line.number, t)) return false;
    } else {
      if (!RoomSetting(*room, line.number, t)) return false;
    }
  }

  // The file, in the order of its layout.
  std::vector<std::uint8_t> file(kLongNameOffset + longName.size() + kHighScoreAreaSize +
                                 kRoomTableHeaderSize + 2 * rooms.size());
  // The vector is created with zeros, so header bytes that nothing below writes stay 0.
  file[0] = kSceneryMagic[0];
  file[1] = kSceneryMagic[1];
  WriteWord(file, kFormatVersionOffset, formatVersion);
  // One byte holds the length; FileSetting has already refused a longer name.
  file[kNameLengthOffset] = static_cast<std::uint8_t>(longName.size());
  std::copy(longName.begin(), longName.end(), file.begin() + kLongNameOffset);
  // What follows the name moves with its length, so these offsets are computed from n.
  const std::size_t n = longName.size();
  WriteUint32(file, LastClearDateOffset(n), lastClearDate);
  std::copy(scores.begin(), scores.end(),
            file.begin() + static_cast<std::ptrdiff_t>(HighScoreBlockOffset(n)));
  WriteWord(file, RoomTableOffset(n) + kStartRoomCountOffsetInTable, startRoomCount);
  WriteWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable,
            static_cast<std::uint16_t>(rooms.size()));
  for (std::size_t k = 0; k < rooms.size(); ++k) {
    std::vector<WallElement> elements;
    // Has to run before the info is copied below, since it fills in the weight sum when the source
    // gives none.
    if (!FinishRoom(rooms[k], elements)) return false;
    if (elements.size() > 0xFFFF) return Fail(rooms[k].line, "more than 65535 elements");
    // The table counts rooms from 1, the vector from 0.
    WriteWord(file, ElementCountOffset(n, k + 1), static_cast<std::uint16_t>(elements.size()));
    file.insert(file.end(), rooms[k].info.begin(), rooms[k].info.end());
    for (const WallElement& e : elements) file.insert(file.end(), {e.column, e.row, e.kind});
  }
  file.insert(file.end(), trailing.begin(), trailing.end());

  // Reports about the whole file name its last line; an empty source has line 1.
  const int lastLine = source.lines.empty() ? 1 : source.lines.back().number;
  if (rooms.empty()) Warn(lastLine, "the scenery has no room; the game does not load it");
  if (rooms.size() > kMaxEditorRooms)
    Warn(rooms[kMaxEditorRooms].line, "more than 200 rooms; the editor keeps only 200");
  if (startRoomCount > rooms.size())
    Warn(lastLine, "startRoomCount is larger than the number of rooms");
  // Tested last, when the total size is known, and treated as an error, while the cases above only
  // warn.
  if (file.size() > kMaxScenerySize)
    return Fail(lastLine, "the scenery takes " + std::to_string(file.size()) +
                              " bytes; the game loads at most " + std::to_string(kMaxScenerySize));
  // The caller's vector changes only here, so a failed run leaves it as it was.
  out = std::move(file);
  return true;
}

bool Compiler::FileSetting(int line, const std::vector<Token>& t) {
  const std::string& word = t[0].text;
  // insert reports false for a name already in the set. The test comes before the value is read,
  // so a repeated setting is refused even with the same value.
  if (!given.insert(word).second) return Fail(line, "\"" + word + "\" is given twice");
  std::string error;
  if (word == "name") {
    if (t.size() != 2 || !t[1].quoted) return Fail(line, "expected name \"TEXT\"");
    if (!DecodeText(t[1].text, longName, error)) return Fail(line, error);
    if (longName.size() > kMaxLongNameLength)
      return Fail(line, "the name has " + std::to_string(longName.size()) +
                            " characters; the file holds at most 255");
    // The text is in code page 437 by now, so the size counts characters and not UTF-8 bytes. The
    // full name is still written to the file.
    if (longName.size() > kEditorLongNameLength)
      Warn(line, "the editor keeps only the first 50 characters of the name");
    return true;
  }
  if (word == "lastClearDate") {
    std::size_t i = 1;
    if (!ParseDate(t, i, lastClearDate, error)) return Fail(line, error);
    if (i != t.size()) return Fail(line, "unexpected \"" + t[i].text + "\" after the date");
    return true;
  }
  if (word == "highscores") {
    // Changes no byte, because the table starts with the defaults. Entry lines keep their effect
    // whether they stand before or after this line.
    if (t.size() != 2 || t[1].text != "default")
      return Fail(line, "expected \"highscores default\" (or \"entry\" lines)");
    return true;
  }
  // Only formatVersion and startRoomCount get here, as Run sends no other words; both are 16-bit
  // values.
  if (t.size() != 2) return Fail(line, "expected " + word + " NUMBER");
  auto value = NumberIn(t[1].text, 0, 0xFFFF);
  if (!value) return Fail(line, word + " must be a number " + Range(0, 0xFFFF));
  (word == "formatVersion" ? formatVersion : startRoomCount) = static_cast<std::uint16_t>(*value);
  return true;
}

// entry INDEX [name "TEXT" [fill zero|blank]] [points N] [date D]
bool Compiler::Entry(int line, const std::vector<Token>& t) {
  auto index = t.size() >= 2 ? NumberIn(t[1].text, 0, 10) : std::nullopt;
  if (!index) return Fail(line, "expected entry 0..10");
  const int e = static_cast<int>(*index);
  if (!given.insert("entry " + std::to_string(e)).second)
    return Fail(line, "entry " + std::to_string(e) + " is given twice");
  std::string error;
  // The name and its fill are stored after the loop, so "fill" may stand before or after "name".
  // Without a name the entry keeps its default one.
  std::optional<std::string> name;
  char fill = ' ';
  for (std::size_t i = 2; i < t.size();) {
    const std::string& key = t[i].text;
    if (key == "name" && i + 1 < t.size() && t[i + 1].quoted) {
      std::string bytes;
      if (!DecodeText(t[i + 1].text, bytes, error)) return Fail(line, error);
      if (bytes.size() > kEntryNameLength) return Fail(line, "a name holds at most 20 characters");
      name = bytes;
      i += 2;
    } else if (key == "fill" && i + 1 < t.size() &&
               (t[i + 1].text == "zero" || t[i + 1].text == "blank")) {
      fill = t[i + 1].text == "zero" ? '\0' : ' ';
      i += 2;
    } else if (key == "points" && i + 1 < t.size()) {
      auto points = NumberIn(t[i + 1].text, INT32_MIN, INT32_MAX);
      if (!points) return Fail(line, "points must be a number " + Range(INT32_MIN, INT32_MAX));
      // Points and dates are stored at once, each by itself, so a part that the line leaves out
      // keeps its default. Negative points keep their bit pattern: -1 is stored as 0xFFFFFFFF.
      StoreScoreNumber(scores, e, kEntryPointsOffset,
                       static_cast<std::uint32_t>(static_cast<std::int32_t>(*points)));
      i += 2;
    } else if (key == "date") {
      PackedDateTime date = 0;
      // Skips the key alone; ParseDate then moves i past the one or two tokens of the date.
      ++i;
      if (!ParseDate(t, i, date, error)) return Fail(line, error);
      StoreScoreNumber(scores, e, kEntryDateOffset, date);
    } else {
      return Fail(line, "unexpected \"" + key +
                            "\" (entry N name \"TEXT\" [fill zero|blank] points P date D)");
    }
  }
  if (name)
    StoreScoreName(scores, e, *name, static_cast<std::uint8_t>(fill));
  else if (fill != ' ')
    return Fail(line, "\"fill\" needs a name");
  return true;
}

// Reads one setting of an open room into its info block. The groups are tried in turn: reserved
// bytes, plain numbers, bit sets, borders, and last the wall mode.
bool Compiler::RoomSetting(RoomSource& room, int line, const std::vector<Token>& t) {
  const std::string& word = t[0].text;
  struct Setting {
    std::string_view name;
    std::size_t offset;
    int size;  // 1 byte or 2 (word)
    std::int64_t low, high;
  };
  static constexpr Setting kNumbers[] = {
      {"startBalls", kStartBallsOffset, 1, 0, 255},
      {"extraBalls", kExtraBallsOffset, 1, 0, 255},
      {"barDuration", kBarDurationOffset, 2, 0, 0xFFFF},
      {"weightSum", kWeightSumOffset, 2, 0, 0xFFFF},
  };
  // Tested before anything else, so that the code below can take whatever no branch has claimed
  // for wallMode.
  const bool known = word == "patternSet" || word == "wallLookSet" || word == "openBorders" ||
                     word == "wallMode" || word == "reserved64" || word == "reserved92" ||
                     std::any_of(std::begin(kNumbers), std::end(kNumbers),
                                 [&](const Setting& s) { return s.name == word; });
  if (!known) return Fail(line, "unknown room setting \"" + word + "\"");
  if (!room.given.insert(word).second) return Fail(line, "\"" + word + "\" is given twice");
  std::string error;
  if (word == "reserved64" || word == "reserved92") {
    const bool a = word == "reserved64";
    std::vector<std::uint8_t> bytes;
    if (!ParseHexBytes(t, 1, a ? kRoomReservedASize : kRoomReservedBSize, bytes, error))
      return Fail(line, error);
    std::copy(bytes.begin(), bytes.end(),
              room.info.begin() +
                  static_cast<std::ptrdiff_t>(a ? kRoomReservedAOffset : kRoomReservedBOffset));
    return true;
  }
  std::string value;
  // Joins the words with single blanks for comparisons and messages. Settings that allow one word
  // still test the token count, as "a b" has become one text here.
  for (std::size_t i = 1; i < t.size(); ++i) value += (i > 1 ? " " : "") + t[i].text;
  if (value.empty()) return Fail(line, word + " needs a value");
  for (const Setting& s : kNumbers) {
    if (s.name != word) continue;
    if (word == "weightSum" && value == "auto") {
      // With the name taken out again, a later weightSum line with a number is not refused as a
      // repetition.
      room.given.erase(word);  // "auto" is the same as leaving it out
      return true;
    }
    auto number = t.size() == 2 ? NumberIn(value, s.low, s.high) : std::nullopt;
    if (!number) return Fail(line, word + " must be a number " + Range(s.low, s.high));
    if (s.size == 1)
      room.info[s.offset] = static_cast<std::uint8_t>(*number);
    else
      WriteWord(room.info, s.offset, static_cast<std::uint16_t>(*number));
    if (word == "weightSum") room.weightSumGiven = true;
    // The game's ranges only cause warnings; the value is stored as given, so that unusual files
    // can be written back unchanged.
    if ((word == "startBalls" || word == "extraBalls") && *number == 0)
      Warn(line, word + " 0: the game expects 1..255");
    if (word == "barDuration" && (*number < 10 || *number > 2000))
      Warn(line, "barDuration " + value + ": the game expects 10..2000");
    return true;
  }
  std::uint32_t bits = 0;
  if (word == "patternSet" || word == "wallLookSet") {
    const bool patterns = word == "patternSet";
    // Patterns count from 1 and wall looks from 0, so "patternSet 1" and "wallLookSet 0" both set
    // bit 0. With a wrong token count ParseSet is not called and error stays empty, which picks
    // the message about blanks.
    if (t.size() != 2 || !ParseSet(value, patterns ? 1 : 0, 16, bits, error))
      return Fail(line, word + ": " + (error.empty() ? "no blanks inside the list" : error));
    WriteWord(room.info, patterns ? kPatternSetOffset : kWallLookSetOffset,
              static_cast<std::uint16_t>(bits));
    return true;
  }
  if (word == "openBorders") {
    if (t.size() == 2 && value != "none") {
      // The hex form can set the upper four bits, for which there are no names. A decimal number
      // goes on to the names below and is refused there.
      if (auto number = NumberIn(value, 0, 255); number && value.starts_with("0x")) {
        room.info[kOpenBordersOffset] = static_cast<std::uint8_t>(*number);
        return true;
      }
    }
    for (std::size_t i = 1; i < t.size(); ++i) {
      // "none" counts only when it stands alone; next to a border name it fails as an unknown
      // name.
      if (t[i].text == "none" && t.size() == 2) break;
      auto found = std::find(std::begin(kBorderNames), std::end(kBorderNames), t[i].text);
      if (found == std::end(kBorderNames))
        return Fail(line, "openBorders: \"" + t[i].text +
                              "\" is not one of none, oben, unten, links, rechts or 0xNN");
      bits |= 1u << (found - std::begin(kBorderNames));
    }
    room.info[kOpenBordersOffset] = static_cast<std::uint8_t>(bits);
    return true;
  }
  // wallMode
  if (value == "Zufall") {
    room.info[kWallModeOffset] = kWallModeZufall;
  } else if (value == "Fest") {
    room.info[kWallModeOffset] = kWallModeFest;
  } else if (auto number = NumberIn(value, 0, 255); number && t.size() == 2) {
    room.info[kWallModeOffset] = static_cast<std::uint8_t>(*number);
  } else {
    return Fail(line, "wallMode must be Zufall, Fest or a number 0..255");
  }
  return true;
}

// ball KIND [weight W] [colours LIST] [looks LIST] [speed LOW-HIGH]
bool Compiler::BallKind(RoomSource& room, int line, const std::vector<Token>& t) {
  if (t.size() < 2) return Fail(line, "expected ball KIND (0..15 or a kind's name)");
  // A number is tried first; the loop over the names runs only while no kind is found and skips
  // kinds without a name.
  std::optional<std::int64_t> kind = NumberIn(t[1].text, 0, 15);
  for (std::size_t k = 0; k < kBallKindCount && !kind; ++k)
    if (!kBallKindNames[k].empty() && kBallKindNames[k] == t[1].text)
      kind = static_cast<std::int64_t>(k);
  if (!kind) return Fail(line, "\"" + t[1].text + "\" is not a ball kind (0..15 or its name)");
  const auto k = static_cast<std::size_t>(*kind);
  if (room.kindGiven[k]) return Fail(line, "ball " + std::to_string(k) + " is given twice");
  room.kindGiven[k] = true;
  const std::size_t kindAt = BallKindSpecOffset(k);
  std::string error;
  // Keys and values come in pairs, in any order. What the line leaves out keeps the default of its
  // kind.
  for (std::size_t i = 2; i < t.size(); i += 2) {
    const std::string& key = t[i].text;
    if (i + 1 >= t.size()) return Fail(line, "\"" + key + "\" needs a value");
    const std::string& value = t[i + 1].text;
    std::uint32_t bits = 0;
    if (key == "weight") {
      auto weight = NumberIn(value, 0, 255);
      if (!weight) return Fail(line, "weight must be a number 0..255");
      room.info[kindAt + kWeightOffsetInSpec] = static_cast<std::uint8_t>(*weight);
    } else if (key == "colours" || key == "looks") {
      if (!ParseSet(value, 0, 8, bits, error)) return Fail(line, key + ": " + error);
      room.info[kindAt + (key == "colours" ? kColourSetOffsetInSpec : kLookSetOffsetInSpec)] =
          static_cast<std::uint8_t>(bits);
    } else if (key == "speed") {
      // Without a dash the whole value is the lower bound and serves as the upper one too: "speed
      // 5" means 5-5.
      const std::size_t dash = value.find('-');
      auto low = NumberIn(value.substr(0, dash), 0, 15);
      auto high = dash == std::string::npos ? low : NumberIn(value.substr(dash + 1), 0, 15);
      if (!low || !high) return Fail(line, "speed must be LOW-HIGH, each 0..15");
      if (*low > *high) Warn(line, "speed " + value + ": the lower bound is above the upper");
      room.info[kindAt + kSpeedRangeOffsetInSpec] =
          MakeSpeedRange(static_cast<std::uint8_t>(*low), static_cast<std::uint8_t>(*high));
    } else {
      return Fail(line, "unexpected \"" + key + "\" (weight, colours, looks, speed)");
    }
  }
  return true;
}

// Takes the rows straight from the source, not as tokens. When it succeeds, map and mapLines hold
// one entry for each row of the field; the later steps index them without asking.
bool Compiler::ReadMap(RoomSource& room, int line) {
  if (room.hasMap) return Fail(line, "the room already has a map");
  room.hasMap = true;
  room.mapLine = line;
  while (static_cast<int>(room.map.size()) < kPlayfieldRows) {
    if (next >= source.lines.size())
      return Fail(line, "the map ends after " + std::to_string(room.map.size()) + " of 40 rows");
    const SourceLine& row = source.lines[next++];
    const std::string_view text = Trim(row.text);
    // Only lines that start with ';' are skipped. A blank line counts as a row of length 0 and
    // fails, and a comment behind the symbols counts towards the length.
    if (!text.empty() && text.front() == ';') continue;
    if (static_cast<int>(text.size()) != kPlayfieldColumns)
      return Fail(row.number, "map row " + std::to_string(room.map.size()) + " has " +
                                  std::to_string(text.size()) + " characters, expected 70");
    room.map.emplace_back(text);
    room.mapLines.push_back(row.number);
  }
  return true;
}

// COLUMN ROW (wall LOOK | oneway DIRECTION | teleporter OFFSET | fieldA | shortener |
//             fieldB | kind 0xNN)
bool Compiler::ElementLine(RoomSource& room, int line, const std::vector<Token>& t) {
  // Accepts the full byte range, not just the field, so that elements outside the field survive;
  // they cause a warning below.
  auto column = NumberIn(t[0].text, 0, 255);
  auto row = t.size() >= 2 ? NumberIn(t[1].text, 0, 255) : std::nullopt;
  if (!column || !row || t.size() < 3)
    return Fail(line,
                "expected COLUMN ROW and what lies there (wall, oneway, teleporter, "
                "fieldA, shortener, fieldB or kind)");
  const std::string& what = t[2].text;
  // Stays empty for an unknown word, a bad argument and a wrong number of words alike, so one
  // message below covers them all.
  std::optional<std::int64_t> kind;
  // Set only for exactly four tokens, so a missing or extra word behind "wall" leaves kind empty.
  const std::string* argument = t.size() == 4 ? &t[3].text : nullptr;
  if (what == "wall" && argument) {
    if (auto look = NumberIn(*argument, 0, 15))
      kind = MakeElementKind(ElementClass::Wall, static_cast<std::uint8_t>(*look));
  } else if (what == "oneway" && argument) {
    auto found = std::find(std::begin(kDirectionNames), std::end(kDirectionNames), *argument);
    if (found != std::end(kDirectionNames))
      kind = MakeElementKind(ElementClass::OneWay,
                             static_cast<std::uint8_t>(found - std::begin(kDirectionNames)));
  } else if (what == "teleporter" && argument) {
    if (auto offset = NumberIn(*argument, -7, 7))
      kind = MakeTeleporterKind(static_cast<int>(*offset));
  } else if (what == "kind" && argument) {
    // Takes the byte as it is, for kinds that the other words cannot express.
    kind = NumberIn(*argument, 0, 255);
  } else if (t.size() == 3) {
    if (what == "fieldA") kind = KindOfSymbol('+');
    if (what == "shortener") kind = KindOfSymbol('*');
    if (what == "fieldB") kind = KindOfSymbol('=');
  }
  if (!kind)
    return Fail(line, "unknown element \"" + what +
                          "\" (wall 0..15, oneway right|down|left|up, teleporter -7..7, "
                          "fieldA, shortener, fieldB, kind 0..255)");
  if (*column >= kPlayfieldColumns || *row >= kPlayfieldRows)
    Warn(line, "the element lies outside the field; the editor drops it when it saves");
  room.list.push_back({static_cast<std::uint8_t>(*column), static_cast<std::uint8_t>(*row),
                       static_cast<std::uint8_t>(*kind)});
  room.listLines.push_back(line);
  return true;
}

// A room with an element list and a map: the list keeps its order and its teleporters'
// targets, the map says what lies on each cell of the field. On a cell where the list has
// an element, the map's '.' takes away every listed element of the cell, another symbol
// gives the first one its kind ('?' keeps it; a letter or '@' keeps a listed teleporter as
// the list has it, '@' makes another element a teleporter that leads to itself). Cells
// where the list has nothing add elements after the list, in the order a map alone gives
// them; their teleporter letters must be ones the listed teleporters do not show. A
// teleporter whose target moves up the list because elements before it were taken away
// leads to the same element still.
bool Compiler::MapIntoList(const RoomSource& room, std::vector<WallElement>& elements) {
  const std::size_t n = elements.size();
  // The first listed element of each cell, n for none.
  std::vector<std::vector<std::size_t>> first(kPlayfieldRows,
                                              std::vector<std::size_t>(kPlayfieldColumns, n));
  // Runs backwards, so the entry that stays is the first element of the cell, the one that
  // MapOfElements shows.
  for (std::size_t i = n; i-- > 0;)
    if (elements[i].column < kPlayfieldColumns && elements[i].row < kPlayfieldRows)
      first[elements[i].row][elements[i].column] = i;
  std::vector<bool> removed(n, false);
  // Letters the map uses on listed teleporters. New groups may not use them, since they would look
  // linked to teleporters they do not lead to.
  std::set<char> listedLetters;
  // Holds the symbols of the cells without a listed element; it is compiled like a map of its own
  // further down.
  Map added(kPlayfieldRows, std::string(kPlayfieldColumns, '.'));
  for (int r = 0; r < kPlayfieldRows; ++r) {
    const int line = room.mapLines[static_cast<std::size_t>(r)];
    for (int c = 0; c < kPlayfieldColumns; ++c) {
      const char symbol = room.map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const std::size_t i = first[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const std::string at = "column " + std::to_string(c) + ": ";
      if (i == n) {
        if (symbol == '?')
          return Fail(line, at + "'?' stands only on an element of the list (it keeps it)");
        added[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = symbol;
        continue;
      }
      WallElement& e = elements[i];
      const bool teleporter = ElementClassOf(e.kind) == ElementClass::Teleporter;
      if (symbol == '.') {
        // i is the first element of the cell, so the search for others on it can start there.
        for (std::size_t k = i; k < n; ++k)
          if (elements[k].column == c && elements[k].row == r) removed[k] = true;
      } else if (symbol == '?' || SameSymbol(symbol, SymbolOfKind(e.kind))) {
        // A matching symbol changes nothing, so a distance or kind the symbol cannot show stays as
        // listed. This has to come before the test for letters, which refuses them on other
        // elements.
        if (teleporter && symbol != '@' && symbol != '?') listedLetters.insert(symbol);
      } else if (IsTeleporterLetter(symbol)) {
        return Fail(line, at + "'" + std::string(1, symbol) +
                              "' lies on an element of the list that is no teleporter; a linked "
                              "teleporter there goes into the list");
      } else if (symbol == '@') {
        // Reached only by elements that are no teleporters; a listed teleporter matches '@' above
        // and keeps its target.
        e.kind = MakeTeleporterKind(0);
      } else if (const int kind = KindOfSymbol(symbol); kind >= 0) {
        e.kind = static_cast<std::uint8_t>(kind);
      } else {
        return Fail(line, at + "'" + std::string(1, symbol) + "' is not a map symbol");
      }
    }
  }
  // Needs a pass of its own, because a listed teleporter in a lower row may show a letter that a
  // new group uses further up.
  for (int r = 0; r < kPlayfieldRows; ++r)
    for (int c = 0; c < kPlayfieldColumns; ++c) {
      const char symbol = added[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (listedLetters.count(symbol) != 0)
        return Fail(room.mapLines[static_cast<std::size_t>(r)],
                    "column " + std::to_string(c) + ": '" + std::string(1, symbol) +
                        "' marks teleporters of the list; a new teleporter group needs a "
                        "letter of its own");
    }
  std::vector<WallElement> more;
  std::string error;
  int errorRow = 0;
  if (!ElementsFromMap(added, more, error, errorRow))
    return Fail(errorRow >= 0 ? room.mapLines[static_cast<std::size_t>(errorRow)] : room.mapLine,
                error);

  // Every teleporter that stays leads to the element it led to.
  std::vector<std::int64_t> newIndex(n, -1);
  std::int64_t kept = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!removed[i]) newIndex[i] = kept++;
  std::vector<WallElement> result;
  for (std::size_t i = 0; i < n; ++i) {
    if (removed[i]) continue;
    WallElement e = elements[i];
    if (ElementClassOf(e.kind) == ElementClass::Teleporter) {
      const int offset = TeleporterOffset(e.kind);
      // Distances still refer to the old list here, so the target is looked up by old positions
      // and only then translated.
      const std::int64_t target = static_cast<std::int64_t>(i) + offset;
      if (target >= 0 && target < static_cast<std::int64_t>(n)) {
        const auto t = static_cast<std::size_t>(target);
        const WallElement& to = elements[t];
        if (removed[t])
          return Fail(room.mapLines[to.row],
                      "the teleporter at (" + std::to_string(e.column) + ", " +
                          std::to_string(e.row) + ") leads to the element at (" +
                          std::to_string(to.column) + ", " + std::to_string(to.row) +
                          "), which the map takes away");
        // Example: the teleporter at 5 leads to 8 with distance 3. When element 6 is removed, they
        // move to 5 and 7 and the distance becomes 2. Removing can only shorten a distance, so it
        // stays within 7.
        const std::int64_t moved = newIndex[t] - newIndex[i];
        if (moved != offset) {
          const auto size = static_cast<std::uint8_t>(moved < 0 ? -moved : moved);
          // Replaces the distance and keeps the low four bits. The size goes into bits 4 to 6 and
          // the sign into bit 7, so a distance of 2 gives 0x20 and -2 gives 0xA0.
          e.kind = static_cast<std::uint8_t>((e.kind & 0x0F) | (moved < 0 ? 0x80 : 0) | size << 4);
        }
      } else if (const std::int64_t now = newIndex[i] + offset;
                 target >= 0 && now < kept + static_cast<std::int64_t>(more.size())) {
        // A distance past the old end is left alone. With five listed elements and two added ones,
        // a teleporter at 4 with distance 2 pointed to the empty position 6, where the second
        // added element now lies.
        Warn(room.mapLine, "the teleporter at (" + std::to_string(e.column) + ", " +
                               std::to_string(e.row) +
                               ") led outside the list and now leads to an element the map adds");
      }
    }
    result.push_back(e);
  }
  // Added elements go to the end, so no listed one moves because of them. Their own distances stay
  // right, as their groups are moved as a whole.
  result.insert(result.end(), more.begin(), more.end());
  elements = std::move(result);
  return true;
}

bool Compiler::FinishRoom(RoomSource& room, std::vector<WallElement>& elements) {
  std::string error;
  if (room.hasList) {
    // Works on a copy, as MapIntoList still needs the line numbers of the room while it changes
    // the elements.
    elements = room.list;
    if (room.hasMap && !MapIntoList(room, elements)) return false;
  } else if (room.hasMap) {
    int row = 0;
    if (!ElementsFromMap(room.map, elements, error, row))
      return Fail(row >= 0 ? room.mapLines[static_cast<std::size_t>(row)] : room.mapLine, error);
  }

  // Ball kinds without a line count with their default weights, since the info block starts as the
  // default room.
  const std::uint16_t sum = SumOfBallKindWeights(room.info);
  if (!room.weightSumGiven) {
    WriteWord(room.info, kWeightSumOffset, sum);
  } else if (RoomWeightSum(room.info) != sum) {
    Warn(room.line, "weightSum " + std::to_string(RoomWeightSum(room.info)) +
                        " is not the sum of the weights (" + std::to_string(sum) + ")");
  }
  if (sum == 0) Warn(room.line, "no ball kind has a weight above 0");
  for (std::size_t k = 0; k < kBallKindCount; ++k)
    if (BallKindWeight(room.info, k) != 0 &&
        (BallKindColourSet(room.info, k) == 0 || BallKindLookSet(room.info, k) == 0))
      Warn(room.line, "ball " + std::to_string(k) + " has a weight but no colours or no looks");
  // An element's warning names the line it was given on: its line of the list, else its
  // row of the map.
  const auto lineOf = [&room](std::size_t i, const WallElement& e) {
    if (room.hasList) return i < room.listLines.size() ? room.listLines[i] : room.listLine;
    return e.row < room.mapLines.size() ? room.mapLines[e.row] : room.mapLine;
  };
  const std::int64_t count = static_cast<std::int64_t>(elements.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const WallElement& e = elements[static_cast<std::size_t>(i)];
    const int elementLine = lineOf(static_cast<std::size_t>(i), e);
    if (e.column == kStartColumn && e.row >= kStartRowsFrom && e.row < kPlayfieldRows)
      Warn(elementLine,
           "an element lies on the worm's start (column 34, row " + std::to_string(e.row) + ")");
    if (ElementClassOf(e.kind) == ElementClass::Teleporter) {
      // A map alone cannot cause this, as its distances stay within a group; it comes from a list,
      // where the element is written all the same.
      const std::int64_t target = i + TeleporterOffset(e.kind);
      if (target < 0 || target >= count)
        Warn(elementLine, "the teleporter at (" + std::to_string(e.column) + ", " +
                              std::to_string(e.row) + ") targets a position outside the list");
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The decompiler

void WriteRoom(std::string& out, std::size_t number, std::span<const std::uint8_t> info,
               const std::vector<WallElement>& elements) {
  out += "\nroom " + std::to_string(number) + "\n";
  out += "startBalls " + std::to_string(RoomStartBalls(info)) + "\n";
  out += "extraBalls " + std::to_string(RoomExtraBalls(info)) + "\n";
  out += "barDuration " + std::to_string(RoomBarDuration(info)) + "\n";
  out += "patternSet " + FormatSet(RoomPatternSet(info), 1, 16) + "\n";
  out += "wallLookSet " + FormatSet(RoomWallLookSet(info), 0, 16) + "\n";
  const std::uint8_t borders = RoomOpenBorders(info);
  std::string bordersText;
  // Names exist for the lowest four bits. As soon as a higher bit is set, the whole byte goes out
  // as hex, with the 0x that RoomSetting asks for.
  if (borders > 0x0F) {
    bordersText = Hex(borders, 2);
  } else {
    for (int b = 0; b < 4; ++b)
      if (borders >> b & 1) {
        if (!bordersText.empty()) bordersText += ' ';
        bordersText += kBorderNames[b];
      }
    if (bordersText.empty()) bordersText = "none";
  }
  out += "openBorders " + bordersText + "\n";
  const std::uint8_t mode = RoomWallMode(info);
  out += "wallMode " +
         std::string(mode == kWallModeZufall ? "Zufall"
                     : mode == kWallModeFest ? "Fest"
                                             : Hex(mode, 2)) +
         "\n";
  // A sum that matches is left out, because the compiler computes it again. Only one that differs
  // has to be stated to survive.
  if (RoomWeightSum(info) != SumOfBallKindWeights(info))
    out += "weightSum " + std::to_string(RoomWeightSum(info)) + "\n";
  const auto reservedA = info.subspan(kRoomReservedAOffset, kRoomReservedASize);
  const auto reservedB = info.subspan(kRoomReservedBOffset, kRoomReservedBSize);
  auto nonZero = [](std::span<const std::uint8_t> bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
  };
  // Left out when all bytes are zero; the compiler then keeps the bytes of the default room in
  // their place.
  if (nonZero(reservedA)) out += "reserved64 " + FormatHexBytes(reservedA) + "\n";
  if (nonZero(reservedB)) out += "reserved92 " + FormatHexBytes(reservedB) + "\n";
  for (std::size_t k = 0; k < kBallKindCount; ++k) {
    const auto kindBytes = info.subspan(BallKindSpecOffset(k), kBallKindSpecSize);
    const auto standard =
        std::span<const std::uint8_t>(defaultRoomInfo).subspan(BallKindSpecOffset(k), 4);
    // The first five kinds are always written. Later ones can be left out when they equal the
    // default room, which the compiler starts from.
    if (k >= 5 && std::equal(kindBytes.begin(), kindBytes.end(), standard.begin())) continue;
    const std::uint8_t speed = BallKindSpeedRange(info, k);
    std::string line = "ball " + std::to_string(k) + " weight " +
                       std::to_string(BallKindWeight(info, k)) + " colours " +
                       FormatSet(BallKindColourSet(info, k), 0, 8) + " looks " +
                       FormatSet(BallKindLookSet(info, k), 0, 8) + " speed " +
                       std::to_string(SpeedFrom(speed)) + "-" + std::to_string(SpeedTo(speed));
    // The name stands behind a ';' as a comment for the reader; the number in the line is what
    // gets compiled.
    if (!kBallKindNames[k].empty()) line += "  ; " + std::string(kBallKindNames[k]);
    out += line + "\n";
  }
  // Without a map and a list the compiler makes a room with no elements, so nothing needs to be
  // written.
  if (elements.empty()) return;
  // An exact map is enough by itself. Otherwise the map is a picture only and the list below it
  // carries the order, the targets and the elements a map cannot show.
  const std::optional<Map> exact = ExactMap(elements);
  out += "map\n";
  for (const std::string& row : exact ? *exact : MapOfElements(elements)) out += row + "\n";
  if (exact) return;
  out += "elements\n";
  for (const WallElement& e : elements) {
    std::string what;
    switch (ElementClassOf(e.kind)) {
      case ElementClass::Wall:
        what = "wall " + std::to_string(WallLook(e.kind));
        break;
      case ElementClass::Teleporter:
        // Written by distance only when that gives the same byte again; another byte is left to
        // the hex form below.
        if (MakeTeleporterKind(TeleporterOffset(e.kind)) == e.kind)
          what = "teleporter " + std::to_string(TeleporterOffset(e.kind));
        break;
      default:
        break;
    }
    // SymbolOfKind gives the symbols tested here for exact bytes only, so each word compiles back
    // to the same kind. The rest is written as a hex number, which "kind" takes unchanged.
    if (what.empty()) {
      const char symbol = SymbolOfKind(e.kind);
      if (symbol == '>' || symbol == 'v' || symbol == '<' || symbol == '^')
        what = "oneway " + std::string(kDirectionNames[OneWayDirection(e.kind)]);
      else if (symbol == '+')
        what = "fieldA";
      else if (symbol == '*')
        what = "shortener";
      else if (symbol == '=')
        what = "fieldB";
      else
        what = "kind " + Hex(e.kind, 2);
    }
    out += std::to_string(e.column) + " " + std::to_string(e.row) + " " + what + "\n";
  }
}

}  // namespace

std::vector<std::uint8_t> DefaultHighScoreBlock() {
  std::vector<std::uint8_t> block(kHighScoreBlockSize, 0);
  for (int e = 0; e <= 10; ++e) {
    // Entry 0 gets 0 points and entry 1 gets 10000; the rest fall in steps of 100, from 900 for
    // entry 2 to 100 for entry 10.
    const std::int32_t points = e == 0 ? 0 : e == 1 ? 10000 : (11 - e) * 100;
    StoreScoreName(block, e, e == 0 ? "TM" : kDefaultInitials[static_cast<std::size_t>(e - 1)],
                   ' ');
    StoreScoreNumber(block, e, kEntryPointsOffset, static_cast<std::uint32_t>(points));
    StoreScoreNumber(block, e, kEntryDateOffset, 0);
  }
  return block;
}

// Warnings are added to the caller's list, also when the compilation fails later on. The scenery
// vector is replaced only on success.
bool CompileScenery(const Source& source, std::vector<std::uint8_t>& scenery,
                    std::vector<std::string>& warnings, Failure& failure) {
  Compiler compiler{source, warnings, failure};
  return compiler.Run(scenery);
}

bool DecompileScenery(const std::vector<std::uint8_t>& scenery, const std::string& fileName,
                      std::string& text, Failure& failure) {
  const std::span<const std::uint8_t> file(scenery);
  if (file.size() < 2 || file[0] != kSceneryMagic[0] || file[1] != kSceneryMagic[1]) {
    failure = {fileName, 0, "not a scenery file (it does not start with \"QX\")"};
    return false;
  }
  const std::size_t n = ReadByte(file, kNameLengthOffset);
  // The size with no rooms is tested first, because the room count is read from that part. The
  // count then gives the full size of the table for the second test.
  if (file.size() < FirstRoomOffset(n, 0)) {
    failure = {fileName, 0, "the file ends inside its header"};
    return false;
  }
  const std::size_t roomCount = ReadWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable);
  if (file.size() < FirstRoomOffset(n, roomCount)) {
    failure = {fileName, 0, "the file ends inside its room table"};
    return false;
  }
  std::string out =
      "; Kelvo scenery, written by kelvo-assets unscenery. The format is described in\n"
      "; share/doc/kelvo/scenery-text.md of the prefix kelvo-assets is installed in\n"
      "; (/usr/share/doc/kelvo/scenery-text.md from the package; man kelvo-assets).\n";
  out += "formatVersion " + std::to_string(ReadWord(file, kFormatVersionOffset)) + "\n";
  out += "name \"" +
         EncodeText(
             std::string_view(reinterpret_cast<const char*>(file.data()) + kLongNameOffset, n)) +
         "\"\n";
  out += "lastClearDate " + FormatDate(ReadUint32(file, LastClearDateOffset(n))) + "\n";
  out += "startRoomCount " +
         std::to_string(ReadWord(file, RoomTableOffset(n) + kStartRoomCountOffsetInTable)) + "\n";
  const auto block = file.subspan(HighScoreBlockOffset(n), kHighScoreBlockSize);
  for (int e = 0; e <= 10; ++e) {
    const auto name = ReadScoreName(block, e);
    std::size_t end = name.size();
    // The last byte of the fixed field tells how it was padded. "AB" with zeros behind it becomes
    // the name AB with "fill zero"; a field that ends in another character loses nothing, and one
    // made of padding alone gives an empty name.
    const std::uint8_t fill = name.back() == 0 ? 0 : ' ';
    while (end > 0 && name[end - 1] == fill) --end;
    const std::string nameText(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(end));
    const auto points = static_cast<std::int32_t>(ReadScoreNumber(block, e, kEntryPointsOffset));
    const auto date = ReadScoreNumber(block, e, kEntryDateOffset);
    out += "entry " + std::to_string(e) + " name \"" + EncodeText(nameText) + "\"" +
           (fill == 0 ? " fill zero" : "") + " points " + std::to_string(points) + " date " +
           FormatDate(date) + "\n";
  }
  std::size_t offset = FirstRoomOffset(n, roomCount);
  for (std::size_t k = 1; k <= roomCount; ++k) {
    const std::size_t count = ReadWord(file, ElementCountOffset(n, k));
    // offset never exceeds the file size, through the table test above and this test in each
    // earlier pass, so the unsigned subtraction does not wrap.
    if (file.size() - offset < RoomSize(count)) {
      failure = {fileName, 0, "the file ends inside room " + std::to_string(k)};
      return false;
    }
    const auto info = file.subspan(offset, kRoomInfoSize);
    std::vector<WallElement> elements;
    for (std::size_t i = 1; i <= count; ++i)
      elements.push_back(ReadWallElement(file.subspan(offset + kRoomInfoSize), i));
    WriteRoom(out, k, info, elements);
    offset += RoomSize(count);
  }
  // Bytes behind the last room are kept as lines of up to 16, which Run joins again.
  if (offset < file.size()) {
    out += "\n";
    for (std::size_t i = offset; i < file.size(); i += 16)
      out += "trailing " +
             FormatHexBytes(file.subspan(i, std::min<std::size_t>(16, file.size() - i))) + "\n";
  }

  // The text must give the file back; anything else is a fault of this tool.
  std::vector<std::uint8_t> again;
  // Only needed for the call; warnings about the text compiled here are dropped.
  std::vector<std::string> warnings;
  // A separate record, so that the message can name the scenery file and add the inner error. It
  // stays empty when the text compiles but gives other bytes.
  Failure inner;
  if (!CompileScenery(SourceFromText(fileName + " (as text)", out), again, warnings, inner) ||
      again != scenery) {
    failure = {fileName, 0,
               "cannot be written as text that compiles back to the same bytes" +
                   (inner.message.empty() ? std::string() : ": " + Describe(inner))};
    return false;
  }
  // Handed over only after the comparison, so the caller's text stays as it was on failure.
  text = std::move(out);
  return true;
}

}  // namespace assets
