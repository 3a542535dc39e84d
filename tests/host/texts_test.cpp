#include "host/texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/testing.h"

namespace {

using texts::Language;

struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language expected;
};

TEST(TextLanguage, TheFirstLocaleVariableSetDecides) {
  const Language de = Language::kGerman, en = Language::kEnglish;
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, de},
      {nullptr, nullptr, "C", de},
      {nullptr, nullptr, "POSIX", de},
      {nullptr, nullptr, "C.UTF-8", de},
      {nullptr, nullptr, "de_DE.UTF-8", de},
      {nullptr, nullptr, "de_AT@euro", de},
      {nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, "en", en},
      // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
      {"C", nullptr, "en_GB.UTF-8", de},
      {"en_GB.UTF-8", nullptr, "de_DE.UTF-8", en},
      {"", "en_IE.UTF-8", "de_DE.UTF-8", en},
      {"", "de_CH.UTF-8", "en_US.UTF-8", de},
      {"", "", "en_US.UTF-8", en},
      // Only the beginning counts.
      {nullptr, nullptr, "fr_FR.UTF-8", de},
      {nullptr, nullptr, "xen_US", de},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") +
                 " " + (c.lang ? c.lang : "-"));
    EXPECT_EQ(texts::LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(TextTable, GivesEachTextInCodePage437InTheLanguageChosen) {
  host::testing::StartHeadless();
  EXPECT_EQ(texts::CurrentLanguage(), Language::kGerman) << "German is the default";
  EXPECT_EQ(texts::T("level.0"), "Anf\x84nger");
  EXPECT_EQ(texts::T("ask.clear_list"), "Rangliste l\x94schen ???");
  texts::SetLanguage(Language::kEnglish);
  EXPECT_EQ(texts::T("level.0"), "Beginner");
  EXPECT_EQ(texts::T("level.0", Language::kGerman), "Anf\x84nger");
  // A named constant follows the language.
  constexpr texts::Named kLevel{"level.2"};
  EXPECT_EQ(std::string_view(kLevel), "Expert");
  texts::SetLanguage(Language::kGerman);
  EXPECT_EQ(std::string_view(kLevel), "Experte");
  // The machine's reset takes the language of its options.
  host::testing::Options english;
  english.language = Language::kEnglish;
  host::testing::StartHeadless(english);
  EXPECT_EQ(texts::T("menu.help"), "Help");
  host::testing::StartHeadless();
  EXPECT_EQ(texts::T("menu.help"), "Hilfe");
}

// The rules the table is checked by at compile time, shown on small faulty tables.
TEST(TextTable, TheCheckFindsTheFirstFaultyEntry) {
  using texts::Entry;
  constexpr std::array<Entry, 3> good = {
      {{"a", "Ja", "Yes", 3}, {"b", "Nein", "No"}, {"c", "", ""}}};
  static_assert(texts::FirstFaultyEntry(good) == good.size());
  constexpr std::array<Entry, 2> oneLanguage = {{{"a", "Ja", "Yes", 3}, {"b", "Nein", ""}}};
  static_assert(texts::FirstFaultyEntry(oneLanguage) == 1);
  constexpr std::array<Entry, 2> onlyEnglish = {{{"a", "", "Yes"}, {"b", "Nein", "No"}}};
  static_assert(texts::FirstFaultyEntry(onlyEnglish) == 0);
  // Without a room the English may be as wide as the German, counted in characters (an
  // umlaut is one), never wider.
  constexpr std::array<Entry, 3> widths = {
      {{"a", "Zurück", "Return"}, {"b", "Ja", "Yes"}, {"c", "Nein", "No"}}};
  static_assert(texts::FirstFaultyEntry(widths) == 1);
  // A name twice: the later entry is the faulty one, wherever the two stand.
  constexpr std::array<Entry, 4> twice = {
      {{"b", "Ja", "Yes", 3}, {"a", "Nein", "No"}, {"c", "Ende", "End"}, {"a", "Nein", "No"}}};
  static_assert(texts::SecondUseOfAName(twice) == 3);
  static_assert(texts::SecondUseOfAName(good) == good.size());
  constexpr std::array<Entry, 1> nameless = {{{"", "Ja", "Ja"}}};
  static_assert(texts::FirstFaultyEntry(nameless) == 0);
  SUCCEED();
}

}  // namespace
