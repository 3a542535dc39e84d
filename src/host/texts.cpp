/*
 * Packs the table's texts into one constant block of code page 437 bytes at compile time and hands
 * out views into it. A view stays valid for the whole run but has no terminating null, as the next
 * text follows directly. SetLanguage changes what later calls to T(name) pick, not the views
 * already taken.
 */
#include "host/texts.h"

namespace texts {
namespace {

// A faulty entry stops the compilation here, naming its place in the table (FaultyEntry<N>).
template <std::size_t N>
struct FaultyEntry {
  static_assert(N == kTextCount, "this entry of the text table breaks a rule of host/texts.h");
  static constexpr bool kNone = true;
};
// Both checks return kTextCount when they find nothing, the one N that passes.
static_assert(FaultyEntry<FirstFaultyEntry(kTable)>::kNone);
static_assert(FaultyEntry<SecondUseOfAName(kTable)>::kNone);

consteval std::size_t TotalBytes() {
  std::size_t n = 0;
  for (const Entry& e : kTable)
    n += cp437::EncodedLength(e.german) + cp437::EncodedLength(e.english);
  return n;
}

struct Encoded {
  std::array<char, TotalBytes() + 1> bytes{};
  // Text i of language l starts at start[2 * i + l] and ends where the next one starts.
  std::array<std::size_t, 2 * kTextCount + 1> start{};
};

consteval Encoded Encode() {
  Encoded out{};
  std::size_t at = 0;
  auto put = [&](std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
      const int b = cp437::FromCodePoint(cp437::DecodeUtf8(utf8, i));
      if (b < 0) throw "character not in code page 437";  // stops the compilation
      out.bytes[at++] = static_cast<char>(b);
    }
  };
  for (std::size_t i = 0; i < kTextCount; ++i) {
    // If the first entry's texts take 4 and 3 bytes, start begins 0, 4, 7.
    out.start[2 * i] = at;
    put(kTable[i].german);
    out.start[2 * i + 1] = at;
    put(kTable[i].english);
  }
  // Gives the last text its end, as no next one bounds it.
  out.start[2 * kTextCount] = at;
  return out;
}

constinit const Encoded kEncoded = Encode();

Language current = Language::kGerman;

}  // namespace

Language CurrentLanguage() {
  return current;
}

void SetLanguage(Language language) {
  current = language;
}

std::string_view TextAt(std::size_t index, Language language) {
  if (index >= kTextCount) return {};
  // Relies on kGerman being 0 and kEnglish 1, the order Encode writes: index 3 in English is slot
  // 7.
  const std::size_t slot = 2 * index + static_cast<std::size_t>(language);
  return {kEncoded.bytes.data() + kEncoded.start[slot],
          kEncoded.start[slot + 1] - kEncoded.start[slot]};
}

std::string_view T(Name name, Language language) {
  return TextAt(name.index, language);
}

std::string_view T(Name name) {
  return TextAt(name.index, current);
}

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    const std::string_view v(value);
    // The first value that is set decides alone: LC_ALL "fr_FR" gives German even if LANG is
    // "en_US".
    return v.starts_with("en") ? Language::kEnglish : Language::kGerman;
  }
  return Language::kGerman;
}

}  // namespace texts
