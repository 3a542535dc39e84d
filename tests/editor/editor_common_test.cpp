// The list the selection screen and the directory chooser share: how the keys move its mark
// in one and in two columns, and which text row an entry of a scrolled list is drawn in.
#include "editor/editor_common.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace {

EditorList ListOf(int count, int columns) {
  EditorList list;
  list.columns = columns;
  list.nameLength = 8;
  for (int i = 1; i <= count; ++i) list.names.push_back("e" + std::to_string(i));
  return list;
}

TEST(EditorList, KeysMoveTheMarkByARowOrAnEntryAndWrap) {
  struct Case {
    int count, columns, from;
    std::uint8_t scan;
    int to;
  } cases[] = {
      {3, 1, 3, Scan::kDown, 1},
      {3, 1, 1, Scan::kUp, 3},
      {3, 1, 2, Scan::kRight, 2},
      {3, 1, 2, Scan::kLeft, 2},  // the buttons' keys
      {5, 2, 1, Scan::kDown, 3},
      {5, 2, 5, Scan::kDown, 2},
      {5, 2, 1, Scan::kUp, 4},
      {5, 2, 5, Scan::kRight, 1},
      {5, 2, 1, Scan::kLeft, 5},
      {40, 1, 1, Scan::kPageDown, 15},
      {40, 2, 1, Scan::kPageDown, 29},
      {40, 2, 10, Scan::kPageUp, 1},
      {40, 2, 7, Scan::kEnd, 40},
      {40, 2, 7, Scan::kHome, 1},
      {5, 2, kNoListEntry, Scan::kDown, 3},  // a mark off the list starts from the first
  };
  for (const Case& c : cases) {
    EditorList list = ListOf(c.count, c.columns);
    list.marked = c.from;
    MoveListMark(list, c.scan);
    EXPECT_EQ(list.marked, c.to) << c.count << " entries in " << c.columns << " columns, from "
                                 << c.from << ", scan " << int{c.scan};
  }
}

TEST(EditorList, AScrolledListDrawsItsEntriesInTheRowsItShows) {
  EditorList list = ListOf(41, 2);
  EXPECT_FALSE(ScrollListTo(list, 28)) << "row 14 is shown";
  EXPECT_EQ(ListTextRow(list, 28), 19);
  EXPECT_EQ(ListTextRow(list, 29), 0);
  EXPECT_TRUE(ScrollListTo(list, 41));
  EXPECT_EQ(list.firstRow, 7) << "the last row at the bottom of the box";
  EXPECT_EQ(ListTextRow(list, 41), 19);
  EXPECT_EQ(ListTextRow(list, 15), 6);
  EXPECT_EQ(ListTextRow(list, 14), 0);
  EXPECT_EQ(ListTextRow(list, 42), 0) << "past the end";
}

// A mark one row past either edge of the box scrolls by exactly that row.
TEST(EditorList, AMarkOneRowPastAnEdgeScrollsByOneRow) {
  for (const int columns : {1, 2}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    EditorList list = ListOf(columns * (kEditorListRows + 5), columns);
    const int belowBox = columns * kEditorListRows + 1;  // first entry of the row below the box
    EXPECT_TRUE(ScrollListTo(list, belowBox));
    EXPECT_EQ(list.firstRow, 1);
    EXPECT_EQ(ListTextRow(list, belowBox), kEditorListRows + 5) << "in the box's last row";
    EXPECT_EQ(ListTextRow(list, 1), 0) << "the first row scrolled out";
    EXPECT_TRUE(ScrollListTo(list, 1));
    EXPECT_EQ(list.firstRow, 0);
    EXPECT_EQ(ListTextRow(list, belowBox), 0);
  }
}

}  // namespace
