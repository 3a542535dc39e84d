// Every screen of the game and of Kulissar in both languages and both adapters: no text
// leaves the frame it starts in or the screen, and no button covers another or leaves the
// screen, told from the rectangles the drawing calls report (platform/layout_hooks.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "host/cp437.h"
#include "host/texts.h"
#include "platform/layout_hooks.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/scenery.h"
#include "screens/buttons.h"
#include "screens/high_scores.h"
#include "screens/main_menu.h"
#include "screens/menu_fixture.h"
#include "screens/title.h"

namespace {

namespace fs = std::filesystem;
using layout::Rect;

// What the screens drew where, and every fault found on the way.
struct Layout {
  std::vector<Rect> frames;
  std::vector<std::string> faults;
  int height = 480;
};
Layout* seen = nullptr;

bool Inside(const Rect& a, const Rect& b) {
  return a.x1 >= b.x1 && a.y1 >= b.y1 && a.x2 <= b.x2 && a.y2 <= b.y2;
}
bool Holds(const Rect& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
std::string Where(const Rect& r) {
  return "(" + std::to_string(r.x1) + "," + std::to_string(r.y1) + ")-(" + std::to_string(r.x2) +
         "," + std::to_string(r.y2) + ")";
}

void OnText(const Rect& drawn, std::string_view text) {
  // Blanks clear what stood there before; the text is what lies between them.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::size_t last = text.find_last_not_of(' ');
  const Rect cells{drawn.x1 + 16 * static_cast<int>(first), drawn.y1,
                   drawn.x2 - 16 * static_cast<int>(text.size() - 1 - last), drawn.y2};
  const std::string shown = cp437::ToUtf8(text.substr(first, last - first + 1));
  if (cells.x1 < 0 || cells.y1 < 0 || cells.x2 > 639 || cells.y2 >= seen->height) {
    seen->faults.push_back("\"" + shown + "\" leaves the screen at " + Where(cells));
    return;
  }
  // The frame the text starts in must hold all of it: of several, the last drawn, which lies
  // on top.
  const Rect* frame = nullptr;
  for (const Rect& f : seen->frames)
    if (Holds(f, cells.x1, cells.y1)) frame = &f;
  if (frame != nullptr && !Inside(cells, *frame))
    seen->faults.push_back("\"" + shown + "\" at " + Where(cells) + " leaves its frame " +
                           Where(*frame));
}

void OnFrame(const Rect& inner) {
  seen->frames.push_back(inner);
}

// A fill over a whole frame (with the frame's own cells) or a new screen mode takes it away.
void OnFill(const Rect& area) {
  std::erase_if(seen->frames, [&area](const Rect& f) {
    return Inside({f.x1 - 8, f.y1 - static_cast<int>(TileHeight), f.x2 + 8,
                   f.y2 + static_cast<int>(TileHeight)},
                  area);
  });
}

void OnButton(const Rect& b) {
  if (b.x1 < 0 || b.x2 > 639 || b.y2 >= seen->height)
    seen->faults.push_back("a button leaves the screen at " + Where(b));
  for (int i = 1; i <= ButtonCount; ++i) {
    const Button& o = ButtonTable[static_cast<std::size_t>(i)];
    const Rect other{o.Left, o.Top, o.Right, o.Bottom};
    const bool same = other.x1 == b.x1 && other.y1 == b.y1 && other.x2 == b.x2 && other.y2 == b.y2;
    const bool apart = b.x2 < other.x1 || other.x2 < b.x1 || b.y2 < other.y1 || other.y2 < b.y1;
    if (!same && !apart)
      seen->faults.push_back("the button at " + Where(b) + " covers the one at " + Where(other));
  }
}

// Through the menu and its help, the questions, a game's start, Kulissar's selection screen
// with its help, forms and question, the directory chooser and its help, the room editor
// with its settings, help and end question, and back.
constexpr std::string_view kTour = R"(wait 20
key h
wait 300
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
wait 300
key Escape
wait 300
key l
wait 300
key n
wait 300
key Escape
wait 300
key n
wait 300
key Return
wait 1500
key Space
wait 500
key Space
wait 300
key Escape
wait 2000
key e
wait 800
key h
wait 300
key Escape
wait 300
key l
wait 300
key n
wait 300
key n
wait 500
key Escape
wait 500
key a
wait 500
key Escape
wait 500
key v
wait 800
key h
wait 300
key Escape
wait 300
key Escape
wait 500
key e
wait 1500
key o
wait 1000
key Escape
wait 800
key h
wait 500
key Down
wait 300
key Escape
wait 800
key Escape
wait 500
key z
wait 500
key Escape
wait 500
key n
wait 1000
key Escape
wait 1500
key Escape
wait 500
key y
wait 500
key j
)";

struct Case {
  texts::Language language;
  std::uint8_t adapter;
};

class LayoutTest : public menu_test::MenuTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {}  // the machine starts in the test, in the case's language
  void TearDown() override {
    layout::TextDrawn = nullptr;
    layout::FrameDrawn = nullptr;
    layout::AreaFilled = nullptr;
    layout::ButtonDrawn = nullptr;
    seen = nullptr;
    if (!previous_.empty()) fs::current_path(previous_);
    menu_test::MenuTest::TearDown();
  }
  fs::path previous_;
};

TEST_P(LayoutTest, NoTextLeavesItsFrameAndNoButtonAnother) {
  const fs::path data = KELVO_DATA_DIR;
  for (const char* name : {"KFONT.VGA", "KFONT.EGA", "KPICT.VGA", "KPICT.EGA", "STANDARD.KSZ"})
    if (!fs::exists(data / name)) GTEST_SKIP() << name << " has not been built";
  menu_test::ht::Options options;
  options.language = GetParam().language;
  options.adapter = GetParam().adapter;
  // Kulissar lists the folder it starts in: the test's own, with the standard scenery.
  scratch_.emplace("kelvo-layout");
  dir_ = scratch_->path();
  fs::copy_file(data / "STANDARD.KSZ", dir_ / "STANDARD.KSZ");
  previous_ = fs::current_path();
  fs::current_path(dir_);
  options.shotsDirectory = dir_.string();
  menu_test::ht::StartHeadless(options);
  StartUp();
  PrepareDisplay();
  LoadScenery("STANDARD.KSZ");
  ASSERT_TRUE(sceneryLoaded);

  Layout drawn;
  drawn.height = GetParam().adapter == 1 ? 480 : 350;
  seen = &drawn;
  layout::TextDrawn = OnText;
  layout::FrameDrawn = OnFrame;
  layout::AreaFilled = OnFill;
  layout::ButtonDrawn = OnButton;
  ShowTitleScreen();
  RunMenu(kTour);
  // The name entry after a game that reached a place, with its buttons; and the line of a
  // result that reached none.
  SetVideoMode(VideoMode);
  TextOriginX = TextOriginY = 0;
  place = 3;
  points = 12345;
  menu_test::ht::Feed("wait 10\ntype Abc\nkey Enter");
  EnterHighScoreName(points, place);
  place = kPlaceMissed;
  for (int line = 0; line <= 12; ++line) DrawScoreLine(line);
  std::sort(drawn.faults.begin(), drawn.faults.end());
  drawn.faults.erase(std::unique(drawn.faults.begin(), drawn.faults.end()), drawn.faults.end());
  for (const std::string& fault : drawn.faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(Case{texts::Language::kGerman, 1}, Case{texts::Language::kGerman, 2},
                      Case{texts::Language::kEnglish, 1}, Case{texts::Language::kEnglish, 2}),
    [](const ::testing::TestParamInfo<Case>& param) {
      return std::string(param.param.language == texts::Language::kEnglish ? "English" : "German") +
             (param.param.adapter == 1 ? "Vga" : "Ega");
    });

}  // namespace
