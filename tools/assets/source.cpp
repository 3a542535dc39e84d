/*
 * Turns asset files into numbered lines, raw bytes, words, numbers and grid bits, and writes
 * finished bytes back to disk. Text passes from ReadSource through SourceFromText, after which the
 * string helpers take single lines apart. File functions return false and fill a Failure, which
 * Describe formats; the parsers just return an empty optional or false, so the caller has to add
 * file and line. Trim, StripComment, Words and RestAfterWords return views into the caller's text,
 * which must outlive them.
 */
#include "assets/source.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace assets {

std::string Describe(const Failure& failure) {
  std::string text = failure.fileName;
  if (failure.line > 0) {
    text += ':';
    text += std::to_string(failure.line);
  }
  return text + ": " + failure.message;
}

Source SourceFromText(std::string fileName, std::string_view text) {
  Source source{std::move(fileName), {}};
  int number = 0;
  std::size_t start = 0;
  // A final line end adds no extra empty line, and empty text gives no lines: "a\r\n\nb" becomes 1
  // "a", 2 "" and 3 "b". Blank lines are kept so that the numbers match the file.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    source.lines.push_back({++number, std::string(line)});
    start = end + 1;
  }
  return source;
}

bool ReadSource(const std::string& fileName, Source& source, Failure& failure) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    failure = {fileName, 0, "cannot open the file"};
    return false;
  }
  std::ostringstream text;
  // For an empty file this insertion sets the fail bit on text, not on in, so the result is a
  // source without lines rather than a failure.
  text << in.rdbuf();
  if (in.bad()) {
    failure = {fileName, 0, "cannot read the file"};
    return false;
  }
  source = SourceFromText(fileName, text.str());
  return true;
}

bool ReadBinary(const std::string& fileName, std::vector<std::uint8_t>& bytes, Failure& failure) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    failure = {fileName, 0, "cannot open the file"};
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    failure = {fileName, 0, "cannot read the file"};
    return false;
  }
  return true;
}

bool WriteBinary(const std::string& fileName, std::span<const std::uint8_t> bytes,
                 Failure& failure) {
  // The temporary file sits beside the target, so the rename stays within one directory.
  const std::string temporary = fileName + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      // Closing flushes the buffer, so a late write error still shows in the stream state tested
      // below; the destructor would swallow it.
      out.close();
    }
    if (!out) {
      std::remove(temporary.c_str());
      failure = {fileName, 0, "cannot write the file"};
      return false;
    }
  }
  if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    failure = {fileName, 0, "cannot replace the file"};
    return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsBlankOrComment(std::string_view line) {
  line = Trim(line);
  return line.empty() || line.front() == ';';
}

std::string_view StripComment(std::string_view line) {
  // There is no quoting or escape: the first ';' ends the content wherever it stands.
  std::size_t semicolon = line.find(';');
  if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
  return Trim(line);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks leave i equal to start, which would otherwise add an empty word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// With fewer than n words, i stops at the end of the text and the result is empty.
std::string_view RestAfterWords(std::string_view text, int n) {
  std::size_t i = 0;
  for (int w = 0; w < n; ++w) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
  }
  return Trim(text.substr(i));
}

namespace {

std::optional<std::int64_t> ParseDigits(std::string_view digits, int base) {
  // Twelve digits, leading zeros included, stay below 2^48 even in hexadecimal, so neither the
  // value nor its negation in ParseNumber can overflow.
  if (digits.empty() || digits.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars stops at the first character that doesn't fit, so "12a" is refused by the end
  // check.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseNumber(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without this test "--5" would come out as 5.
  if (word.empty() || word.front() == '-' || word.front() == '+') return std::nullopt;
  std::optional<std::int64_t> value;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    value = ParseDigits(word.substr(2), 16);
  else
    value = ParseDigits(word, 10);
  if (value && negative) *value = -*value;
  return value;
}

std::optional<std::int64_t> ParseHex(std::string_view word) {
  if (word.empty() || word.front() == '-' || word.front() == '+') return std::nullopt;
  return ParseDigits(word, 16);
}

bool GridPixel(char c, bool& shape, bool& shade) {
  switch (c) {
    case '.':
      shape = false, shade = false;
      return true;
    case '#':
      shape = true, shade = false;
      return true;
    case '%':
      shape = true, shade = true;
      return true;
    case ':':
      shape = false, shade = true;
      return true;
    default:
      // Both outputs keep their old values here.
      return false;
  }
}

char GridChar(bool shape, bool shade) {
  return shape ? (shade ? '%' : '#') : (shade ? ':' : '.');
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // Keeps the subtraction below from wrapping around.
  if (suffix.size() > text.size()) return false;
  text = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

}  // namespace assets
