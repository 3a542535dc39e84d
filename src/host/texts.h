// The program's texts in each of its languages, found by name.
//
// Every text the program shows or writes to the console stands once per language in the
// one table (host/texts_table.h), as UTF-8, and is turned into code page 437 at compile
// time. The code asks for a text by its name:   DrawText(0, 0, 2, texts::T("menu.help"));
// A name the table has not stops the compilation, and so does a text that the table holds
// in one language only, a character code page 437 has not, or an English text wider than
// the room its German one leaves.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "host/cp437.h"

namespace texts {

enum class Language : std::uint8_t { kGerman, kEnglish };
inline constexpr std::size_t kLanguageCount = 2;

struct Entry {
  std::string_view name;
  std::string_view german;   // UTF-8
  std::string_view english;  // UTF-8
  // The characters the English text may take: 0 for as many as the German one has (the
  // box, frame or button around it was made for that), more where the screen leaves room.
  std::size_t room = 0;
};

}  // namespace texts

#include "host/texts_table.h"

namespace texts {

// The first entry of table that breaks a rule, or table.size(): an empty name, a text in
// one language only, an English text wider than its room. The table's check, with
// SecondUseOfAName.
constexpr std::size_t FirstFaultyEntry(std::span<const Entry> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Entry& e = table[i];
    if (e.name.empty() || e.german.empty() != e.english.empty()) return i;
    const std::size_t room = e.room != 0 ? e.room : cp437::EncodedLength(e.german);
    if (cp437::EncodedLength(e.english) > room) return i;
  }
  return table.size();
}

// An entry whose name an entry before it has already, or N. (By the names' hashes in
// order, so that a table of hundreds of texts stays within the compilers' step limits.)
template <std::size_t N>
constexpr std::size_t SecondUseOfAName(const std::array<Entry, N>& table) {
  std::array<std::pair<std::uint64_t, std::size_t>, N> hashes{};
  for (std::size_t i = 0; i < N; ++i) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : table[i].name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    hashes[i] = {h, i};
  }
  std::sort(hashes.begin(), hashes.end());
  std::size_t found = N;
  for (std::size_t i = 1; i < N; ++i) {
    if (hashes[i].first != hashes[i - 1].first) continue;
    // Equal hashes: the same name, or (unlikely) two names that meet.
    for (std::size_t k = i; k-- > 0 && hashes[k].first == hashes[i].first;)
      if (table[hashes[k].second].name == table[hashes[i].second].name)
        found = std::min(found, std::max(hashes[k].second, hashes[i].second));
  }
  return found;
}

consteval std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].name == name) return i;
  throw "no text of that name in the table";  // stops the compilation
}

// A text's name, checked against the table at compile time.
struct Name {
  std::size_t index;
  consteval Name(const char* name) : index(IndexOf(name)) {}
};

// The language of the texts; German unless the host chose English.
Language CurrentLanguage();
void SetLanguage(Language language);
inline bool English() {
  return CurrentLanguage() == Language::kEnglish;
}

// A text in code page 437, in the current language or the given one.
std::string_view T(Name name);
std::string_view T(Name name, Language language);
// A text that stands for itself where a string_view goes: a named constant whose words
// follow the language.
struct Named {
  Name name;
  operator std::string_view() const { return T(name); }
  std::string_view view() const { return T(name); }
  friend bool operator==(const Named& a, std::string_view b) { return a.view() == b; }
};

// A text by its place in the table (for the checks that walk the whole table).
std::string_view TextAt(std::size_t index, Language language);
inline constexpr std::size_t kTextCount = kTable.size();

// The language a locale asks for: English when the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty begins with "en"; German otherwise. Null stands for unset.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace texts
