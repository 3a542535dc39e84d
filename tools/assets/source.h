// Reading the text sources of the assets: lines, numbers, the two-layer grid characters,
// error messages that name file and line, and writing the compiled files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

struct SourceLine {
  int number;        // 1-based line number in the file
  std::string text;  // the line without its line end
};

struct Source {
  std::string fileName;
  std::vector<SourceLine> lines;
};

// The first failure of a compiler run: "file:line: message" (line 0 leaves the line out).
struct Failure {
  std::string fileName;
  int line = 0;
  std::string message;
};
std::string Describe(const Failure& failure);

// Reads a text file; false with a failure when it cannot be read.
bool ReadSource(const std::string& fileName, Source& source, Failure& failure);
// Splits text into lines (LF or CRLF); for tests and in-memory sources.
Source SourceFromText(std::string fileName, std::string_view text);

bool ReadBinary(const std::string& fileName, std::vector<std::uint8_t>& bytes, Failure& failure);
// Writes through a temporary file and renames it into place, so that a failed write never
// leaves a half-written output behind.
bool WriteBinary(const std::string& fileName, std::span<const std::uint8_t> bytes,
                 Failure& failure);

// A line that carries nothing: empty, blanks only, or a ';' comment.
bool IsBlankOrComment(std::string_view line);
// The line without a trailing ';' comment and without surrounding blanks.
std::string_view StripComment(std::string_view line);
std::string_view Trim(std::string_view text);
// Splits at blanks and tabs.
std::vector<std::string_view> Words(std::string_view text);
// The text after the first n words (trimmed).
std::string_view RestAfterWords(std::string_view text, int n);

// Decimal, "0x" hexadecimal or a leading '-' for negative numbers.
std::optional<std::int64_t> ParseNumber(std::string_view word);
// Plain hexadecimal digits without prefix ("8E").
std::optional<std::int64_t> ParseHex(std::string_view word);

// Shape and shade bits of one grid character; false for any other character.
bool GridPixel(char c, bool& shape, bool& shade);
char GridChar(bool shape, bool shade);

// Case-insensitive suffix test ("KFONT.EGA" ends with ".ega").
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

}  // namespace assets
