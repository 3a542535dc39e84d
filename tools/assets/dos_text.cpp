/*
 * Converts a source line by line, decoding one UTF-8 character at a time and appending its code
 * page 437 byte. The first bad character or overlong line ends the work with a failure; bytes then
 * still holds what was converted before it, so callers must look at the result first.
 */
#include "assets/dos_text.h"

#include <string>
#include <string_view>

#include "host/cp437.h"

namespace assets {

bool CompileDosText(const Source& source, std::vector<std::uint8_t>& bytes, Failure& failure) {
  bytes.clear();
  for (const SourceLine& line : source.lines) {
    const std::string_view text = line.text;
    // Counts characters, not UTF-8 bytes: an umlaut takes two bytes in the source but one column
    // on the screen.
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t start = i;
      const char32_t cp = cp437::DecodeUtf8(text, i);
      const int b = cp437::FromCodePoint(cp);
      // Tested ahead of the general check so that a tab gets its own message.
      if (cp == U'\t') {
        failure = {source.fileName, line.number, "a tab (DOS readers show tabs differently)"};
        return false;
      }
      if (cp == 0xFFFD || b < 0x20) {
        failure = {source.fileName, line.number,
                   "\"" + std::string(text.substr(start, i - start)) +
                       "\" has no code page 437 character"};
        return false;
      }
      bytes.push_back(static_cast<std::uint8_t>(b));
      ++columns;
    }
    if (columns > kDosTextColumns) {
      failure = {source.fileName, line.number,
                 "the line has " + std::to_string(columns) + " characters; at most " +
                     std::to_string(kDosTextColumns) + " fit a DOS screen"};
      return false;
    }
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return true;
}

}  // namespace assets
