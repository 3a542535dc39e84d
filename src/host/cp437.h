// Code page 437, the character set of every text the program shows or stores.
//
// Texts are written in the source as UTF-8 and turned into code page 437 bytes at
// compile time with the `_cp` literal:   DrawText(0, 0, 2, "Anfänger"_cp);
// A character that code page 437 cannot hold stops the compilation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point of each code page 437 byte 80h..FFh.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The byte for a code point, or -1 when code page 437 has none.
constexpr int FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp == 0x00DF) return 0xE1;  // German sharp s, drawn like beta in the code page
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t ToCodePoint(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80];
}

// Decodes one UTF-8 sequence starting at text[i]; advances i. Malformed input gives
// U+FFFD and consumes one byte.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// UTF-8 text to code page 437 at run time; characters without a code give '?'.
inline std::string FromUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    int b = FromCodePoint(DecodeUtf8(text, i));
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

// Code page 437 bytes to UTF-8 (for the console and for host file names).
inline std::string ToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    char32_t cp = ToCodePoint(static_cast<std::uint8_t>(ch));
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// A UTF-8 string literal captured as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

constexpr std::size_t EncodedLength(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) DecodeUtf8(utf8, i);
  return n;
}

// Code page 437 text with its length fixed at compile time.
template <std::size_t N>
struct Text {
  std::array<char, N == 0 ? 1 : N> bytes{};
  constexpr std::string_view view() const { return {bytes.data(), N}; }
  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  constexpr std::size_t size() const { return N; }
};

}  // namespace cp437

template <cp437::Utf8Literal S>
consteval auto operator""_cp() {
  constexpr std::size_t n = cp437::EncodedLength(S.view());
  cp437::Text<n> out{};
  std::string_view in = S.view();
  std::size_t k = 0;
  for (std::size_t i = 0; i < in.size();) {
    int b = cp437::FromCodePoint(cp437::DecodeUtf8(in, i));
    if (b < 0) throw "character not in code page 437";  // stops the compilation
    out.bytes[k++] = static_cast<char>(b);
  }
  return out;
}
