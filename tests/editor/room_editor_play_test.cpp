// The program run headless as an author uses it: a room test-played from the room editor
// (T) with an edit not saved, the worm dying on it, the editor back with the edit and no
// file written; the selection screen naming the marked file; a second scenery of the same
// long name warned of.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/editor_run_fixture.h"
#include "host/cp437.h"
#include "platform/font.h"
#include "platform/video.h"

namespace editor_test {
namespace {

// The shot shows text at text cell (column, row) of the text origin (originX, originY).
::testing::AssertionResult ShowsAt(const Shot& shot, int originX, int originY, int column, int row,
                                   std::uint8_t colour, std::string_view text) {
  SetVideoMode(VideoMode);
  TextOriginX = originX;
  TextOriginY = originY;
  DrawText(column, row, colour, text);
  const int x0 = 8 * originX + 16 * column, y0 = originY + row * TextRowHeight;
  for (int y = y0; y < y0 + TextRowHeight; ++y)
    for (int x = x0; x < x0 + 16 * static_cast<int>(text.size()); ++x)
      if (GetPixel(x, y) != shot.At(x, y))
        return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << x << ", " << y;
  TextOriginX = TextOriginY = 0;
  return ::testing::AssertionSuccess();
}

// Whether the 8 x 8 cell (column, row) of a field whose top is fieldTop holds the element
// colour (7 or its shade 15).
bool CellHoldsElement(const Shot& shot, int fieldTop, int column, int row) {
  for (int y = fieldTop + 8 * row; y < fieldTop + 8 * row + 8; ++y)
    for (int x = 8 * (column + 5); x < 8 * (column + 6); ++x)
      if (shot.At(x, y) == 7 || shot.At(x, y) == 15) return true;
  return false;
}

class RoomEditorPlay : public EditorRunTest {};

TEST_F(RoomEditorPlay, TheRoomInMemoryIsPlayedAndTheEditorComesBackWithEveryEdit) {
  const fs::path dir = CaseDir("play");
  std::string s(kToSelection);
  s += "key n\nwait 200\ntype NEU\nkey Enter\nwait 200\ntype Neue Welt\nkey Enter\nwait 500\n";
  s += "shot selection\n";
  // A wall at (34, 19), on the worm's way up from its start, not saved.
  s += "key e\nwait 500\nkey Space\nwait 100\n";
  s += "key t\nwait 500\nshot paused\nkey Up\nwait 800\nshot playing\nwait 5000\nshot died\n";
  // Again, left at the pause with Esc.
  s += "key t\nwait 500\nkey Esc\nwait 800\nshot left\n";
  // Left without saving; then a second scenery of the same long name.
  s += "key Esc\nwait 200\nkey n\nwait 500\n";
  s += "key n\nwait 200\ntype ZWEI\nkey Enter\nwait 200\ntype Neue Welt\nkey Enter\nwait 500\n";
  s += "shot warned\nkey Enter\nwait 500\nkey Esc\nwait 300\n";
  const ProgramRun run = Run(dir, {}, s);
  EXPECT_EQ(run.code, 0);

  const Shot selection = ReadShotFile(dir / "selection.png");
  EXPECT_TRUE(ShowsText(selection, 22, 5, 3, "NEU.KSZ"));

  constexpr int kEditorTop = 30, kGameTop = 40;
  const Shot paused = ReadShotFile(dir / "paused.png"), playing = ReadShotFile(dir / "playing.png");
  EXPECT_TRUE(CellHoldsElement(paused, kGameTop, 34, 19));
  EXPECT_TRUE(CellHoldsElement(playing, kGameTop, 34, 19));
  const Shot died = ReadShotFile(dir / "died.png"), left = ReadShotFile(dir / "left.png");
  EXPECT_TRUE(ShowsText(died, 17, 0, 4, "Test: Wurm gestorben."));
  EXPECT_TRUE(ShowsText(left, 17, 0, 4, "Test abgebrochen."));
  for (const Shot* back : {&died, &left}) {
    EXPECT_TRUE(CellHoldsElement(*back, kEditorTop, 34, 19));
    EXPECT_TRUE(ShowsAt(*back, 3, 39 * 8 + kEditorTop, 26, 1, 2, "    1"));  // its elements
  }

  const Shot warned = ReadShotFile(dir / "warned.png");
  EXPECT_TRUE(ShowsAt(warned, 10, 120, 0, 0, 4, "Achtung -"));
  EXPECT_TRUE(ShowsAt(warned, 10, 120, 0, 1, 2, "diesen Namen trägt schon"_cp.view()));

  // No file but the two sceneries, and the first one as it was created: one room without
  // elements (the test games wrote nothing, and the edit was not saved).
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"NEU.KSZ", "ZWEI.KSZ"}));
  const std::vector<std::uint8_t> neu = ReadBytes(dir / "NEU.KSZ");
  const std::size_t n = neu.at(kNameLengthOffset);
  EXPECT_EQ(ReadWord(neu, RoomTableOffset(n) + kRoomCountOffsetInTable), 1);
  EXPECT_EQ(ReadWord(neu, ElementCountOffset(n, 1)), 0);
}

}  // namespace
}  // namespace editor_test
