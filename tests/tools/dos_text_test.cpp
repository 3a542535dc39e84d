// The manual as DOS readers get it: code page 437 with CR LF, built from its UTF-8 source;
// sources that a DOS screen cannot show are refused naming the line.
#include "assets/dos_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"
#include "host/texts.h"
#include "tools_support.h"

namespace {

using assets::Failure;

// The input covers both conversions at once. "Grüße" and its LF take 8 bytes in UTF-8, since ü and
// ß need two each, and come out as 7: one byte per character (ü is 0x81, ß is 0xE1) plus CR LF.
// The empty line becomes a bare CR LF.
TEST(DosText, UmlautsBecomeCodePage437AndLinesEndInCrLf) {
  std::vector<std::uint8_t> bytes;
  Failure failure;
  ASSERT_TRUE(
      assets::CompileDosText(assets::SourceFromText("t.txt", "Grüße\n\nÄÖÜ ß ±\n"), bytes, failure))
      << Describe(failure);
  // "Grüße", an empty line, "ÄÖÜ ß ±".
  const std::vector<std::uint8_t> expected = {'G',  'r',  0x81, 0xE1, 'e',  '\r', '\n', '\r', '\n',
                                              0x8E, 0x99, 0x9A, ' ',  0xE1, ' ',  0xF1, '\r', '\n'};
  // Comparing whole vectors also checks the length, so a doubled CR or an extra byte at the end
  // fails too.
  EXPECT_EQ(bytes, expected);
}

TEST(DosText, WhatADosScreenCannotShowIsRefusedNamingTheLine) {
  const std::vector<BadSource> cases = {
      {"euro sign", "a\nPreis: 5 €\n", 2, "\"€\" has no code page 437 character"},
      {"tab", "\tEinzug\n", 1, "a tab"},
      {"control character", "ok\nok\nbell \x07\n", 3, "no code page 437 character"},
      {"bad UTF-8", "\xC3\n", 1, "no code page 437 character"},
      {"long line", std::string(79, 'x') + "\n", 1, "the line has 79 characters; at most 78"},
  };
  // bytes and failure are new in each round, so a line or message left from an earlier case cannot
  // satisfy a later one. The checks are EXPECT, not ASSERT, so one bad case does not hide the
  // rest; the label tells which one failed.
  for (const BadSource& bad : cases) {
    std::vector<std::uint8_t> bytes;
    Failure failure;
    EXPECT_FALSE(assets::CompileDosText(assets::SourceFromText("t.txt", bad.text), bytes, failure))
        << bad.what;
    EXPECT_EQ(failure.line, bad.line) << bad.what;
    // Only a part of the message is compared, so its wording around that part may change freely.
    EXPECT_NE(failure.message.find(bad.message), std::string::npos)
        << bad.what << ": " << Describe(failure);
  }
}

// A manual built into the data folder, read back as UTF-8 without its CRs; empty when it
// was not built.
std::string BuiltManual(const char* name) {
  const auto built = FileBytes(DataPath(name));
  std::string text(built.begin(), built.end());
  std::string utf8;
  // Code page 437 has one byte per character, so each byte can be converted on its own, while the
  // result may grow: 0x81 becomes the two bytes of ü. Dropping the CRs turns CR LF back into the
  // LF of the source, which makes the two comparable.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r') utf8 += cp437::ToUtf8(std::string_view(&text[i], 1));
  return utf8;
}

// KELVO.TXT, the file the help pages send players to, lies in the data folder, reads back
// as its source and covers the command line, the game and every part of Kulissar.
TEST(DosText, TheManualIsBuiltBesideTheProgram) {
  const std::string utf8 = BuiltManual("KELVO.TXT");
  // Stops here when the manual is missing, as otherwise every topic below would be reported as
  // well.
  ASSERT_FALSE(utf8.empty());
  const auto source = FileBytes(SourcePath("docs/kelvo.txt"));
  // Equality shows that the conversion loses nothing in either direction. It also requires a
  // source without CRs, because BuiltManual has removed them from the other side.
  EXPECT_EQ(utf8, std::string(source.begin(), source.end()));
  // Topics are searched as exact, case-sensitive pieces of text, so spellings such as "Loeschen"
  // and "Verkürzungsfelder" must stand in the manual just as written here. When the comparison
  // above holds, a topic not found is missing from docs/kelvo.txt itself, not lost in the build.
  for (const char* topic : {"/E",
                            "/V",
                            "/X",
                            "/?",
                            "/H",
                            ".KSZ",
                            "absolut",
                            "Relativ",
                            "Maus",
                            "PingPong",
                            "Teleporter",
                            "Pulsierende",
                            "Blinker",
                            "Einbahnstraßen",
                            "Wurmlöcher",
                            "Verkürzungsfelder",
                            "Balken",
                            "Tor",
                            "Platz",
                            "Anfänger",
                            "Experte",
                            "Pause",
                            "Automatik",
                            "Start/Ende",
                            "Stufe",
                            "Hilfe",
                            "Kulissar",
                            "Steuerung",
                            "Raum",
                            "Verzeichnis wechseln",
                            "Editieren",
                            "Loeschen",
                            "Neue Szenerie",
                            "Namen aendern",
                            "AnfangsVerzeichnis",
                            "Verschiebe",
                            "Muster",
                            "Sperre",
                            "Raumoptionen",
                            "Raumposition",
                            "Raum leeren",
                            "Raum loeschen",
                            "Neuen Raum einfuegen",
                            "Neuen Raum anfuegen",
                            "Raum wechseln",
                            "Speichern",
                            "Raum nachladen",
                            "Alles nachladen",
                            "Ziel fuer Teleporterfeld",
                            "Standardeinstellungen",
                            "Balkengeschwindigkeit",
                            "Abspeichern",
                            ".XXX",
                            "kelvo-assets check"})
    EXPECT_NE(utf8.find(topic), std::string::npos) << topic;
}

// KELVOEN.TXT, the English manual the English help pages send players to, lies beside
// KELVO.TXT, reads back as its source and names every English caption of the menu's items
// and of Kulissar's buttons as the program shows it.
TEST(DosText, TheEnglishManualIsBuiltBesideTheProgramAndNamesEveryCaption) {
  const std::string utf8 = BuiltManual("KELVOEN.TXT");
  ASSERT_FALSE(utf8.empty());
  const auto source = FileBytes(SourcePath("docs/kelvo.en.txt"));
  // As for the German manual, the source must use bare LF line ends to compare equal.
  EXPECT_EQ(utf8, std::string(source.begin(), source.end()));
  constexpr auto en = texts::Language::kEnglish;
  using texts::T;
  // The captions are looked up by key in the program's own texts, not spelled out here, so
  // rewording one makes this test fail until the manual follows. A new button or menu item is only
  // covered once its key is added to this list.
  for (std::string_view caption : {T("menu.start", en),
                                   T("menu.end", en),
                                   T("menu.level", en),
                                   T("menu.help", en),
                                   T("menu.steering", en),
                                   T("level.0", en),
                                   T("level.1", en),
                                   T("level.2", en),
                                   T("kul.b.help", en),
                                   T("kul.b.end", en),
                                   T("kul.b.folder", en),
                                   T("kul.b.edit", en),
                                   T("kul.b.delete", en),
                                   T("kul.b.new", en),
                                   T("kul.b.rename", en),
                                   T("edit.cancel", en),
                                   T("dir.b.start", en),
                                   T("room.b.shift", en),
                                   T("room.b.pattern", en),
                                   T("room.b.lock_off", en),
                                   T("room.b.options", en),
                                   T("room.b.position", en),
                                   T("room.b.clear", en),
                                   T("room.b.delete", en),
                                   T("room.b.insert", en),
                                   T("room.b.append", en),
                                   T("room.b.change", en),
                                   T("room.b.save", en),
                                   T("room.b.reload", en),
                                   T("room.b.reload_all", en),
                                   T("room.b.target", en),
                                   T("info.defaults", en),
                                   T("info.pattern", en),
                                   T("info.walls", en),
                                   T("info.border", en),
                                   T("info.kind", en),
                                   T("info.colours", en),
                                   T("info.looks", en),
                                   T("info.weight", en),
                                   T("info.start_balls", en),
                                   T("info.extra_balls", en),
                                   T("info.bar_speed", en),
                                   T("info.current_room", en),
                                   T("info.random", en),
                                   T("ask.save", en),
                                   T("ask.yes", en),
                                   T("ask.no", en)}) {
    // As a label or a caption stands, without the blanks and the colon around it.
    std::string words = cp437::ToUtf8(caption);
    while (!words.empty() && (words.back() == ' ' || words.back() == ':')) words.pop_back();
    while (!words.empty() && (words.front() == ' ' || words.front() == '/')) words.erase(0, 1);
    // The loops above trim only the ends: " /Help: " would be searched as "Help", while blanks and
    // colons between words stay and must match. The caption was converted to UTF-8 first because
    // the manual's text is UTF-8 here, and an umlaut or other special character would otherwise
    // never match.
    EXPECT_NE(utf8.find(words), std::string::npos) << words;
  }
}

}  // namespace
