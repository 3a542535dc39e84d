// The manual as DOS readers get it: code page 437 with CR LF, built from its UTF-8 source;
// sources that a DOS screen cannot show are refused naming the line.
#include "assets/dos_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"
#include "tools_support.h"

namespace {

using assets::Failure;

// Checks character mapping and line ends together. Each umlaut, ß and ± takes two bytes in UTF-8
// and one in code page 437, while each \n grows to \r\n, also on the empty line. The 22 source
// bytes thus become 18.
TEST(DosText, UmlautsBecomeCodePage437AndLinesEndInCrLf) {
  std::vector<std::uint8_t> bytes;
  Failure failure;
  ASSERT_TRUE(
      assets::CompileDosText(assets::SourceFromText("t.txt", "Grüße\n\nÄÖÜ ß ±\n"), bytes, failure))
      << Describe(failure);
  // "Grüße", an empty line, "ÄÖÜ ß ±".
  const std::vector<std::uint8_t> expected = {'G',  'r',  0x81, 0xE1, 'e',  '\r', '\n', '\r', '\n',
                                              0x8E, 0x99, 0x9A, ' ',  0xE1, ' ',  0xF1, '\r', '\n'};
  EXPECT_EQ(bytes, expected);
}

TEST(DosText, WhatADosScreenCannotShowIsRefusedNamingTheLine) {
  // Each case gives a label for the test output, the source text, the line that must be reported,
  // counted from 1, and a piece of the expected message. The bad UTF-8 case opens a two-byte
  // character with 0xC3 and breaks it off with a line end; the long line is one character over the
  // limit of 78.
  const std::vector<BadSource> cases = {
      {"euro sign", "a\nPreis: 5 €\n", 2, "\"€\" has no code page 437 character"},
      {"tab", "\tEinzug\n", 1, "a tab"},
      {"control character", "ok\nok\nbell \x07\n", 3, "no code page 437 character"},
      {"bad UTF-8", "\xC3\n", 1, "no code page 437 character"},
      {"long line", std::string(79, 'x') + "\n", 1, "the line has 79 characters; at most 78"},
  };
  for (const BadSource& bad : cases) {
    // Fresh for each case, so that a line or message left by the case before cannot satisfy the
    // checks.
    std::vector<std::uint8_t> bytes;
    Failure failure;
    EXPECT_FALSE(assets::CompileDosText(assets::SourceFromText("t.txt", bad.text), bytes, failure))
        << bad.what;
    EXPECT_EQ(failure.line, bad.line) << bad.what;
    // Looks for a piece of the message, so the wording around it may change without breaking the
    // test.
    EXPECT_NE(failure.message.find(bad.message), std::string::npos)
        << bad.what << ": " << Describe(failure);
  }
}

// KELVO.TXT, the file the help pages send players to, lies in the data folder, reads back
// as its source and covers the command line, the game and every part of Kulissar.
TEST(DosText, TheManualIsBuiltBesideTheProgram) {
  const auto built = FileBytes(DataPath("KELVO.TXT"));
  // Stops the test here when there is no manual to read, instead of reporting every topic below as
  // missing.
  ASSERT_FALSE(built.empty());
  std::string text(built.begin(), built.end());
  // Undoes the conversion: the \r bytes are dropped and every other byte is decoded by itself,
  // which works because code page 437 uses one byte per character. The byte 0x81 becomes the two
  // bytes of ü again.
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r') utf8 += cp437::ToUtf8(std::string_view(&text[i], 1));
  const auto source = FileBytes(SourcePath("docs/kelvo.txt"));
  // The whole text must match, so a source edited without rebuilding the manual fails here, and so
  // does a character that does not survive the way there and back.
  EXPECT_EQ(utf8, std::string(source.begin(), source.end()));
  // The search runs on the decoded text, so the umlauts in these UTF-8 literals can match. It is
  // an exact substring search: case counts, and spellings such as Loeschen must stand in the
  // manual just as written here.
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

}  // namespace
