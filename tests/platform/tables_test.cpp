#include "platform/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(FindCell, CountsRecordsFromOneAndStopsAtTheFirstHit) {
  // Three-byte records: column, row, kind.
  const std::vector<std::uint8_t> walls = {5, 7, 1, 3, 4, 2, 3, 4, 9, 4, 3, 1};
  EXPECT_EQ(FindCell3(5, 7, walls.data(), 0), 0);
  EXPECT_EQ(FindCell3(5, 7, walls.data(), 4), 1);
  EXPECT_EQ(FindCell3(3, 4, walls.data(), 4), 2);  // records 2 and 3 both match
  EXPECT_EQ(FindCell3(4, 3, walls.data(), 3), 0);  // only the first three are searched
  EXPECT_EQ(FindCell3(4, 3, walls.data(), 4), 4);
  EXPECT_EQ(FindCell3(7, 5, walls.data(), 4), 0);  // column and row are not interchangeable
  EXPECT_EQ(FindCell3(1, 3, walls.data(), 4), 0);  // no match across record boundaries

  // Six-byte records: column, row and four bytes that are never compared.
  const std::vector<std::uint8_t> balls = {1, 2, 9, 9, 9, 9, 9, 8, 1, 2, 0, 0, 1, 2, 0, 0, 0, 0};
  EXPECT_EQ(FindCell6(9, 9, balls.data(), 3), 0);
  EXPECT_EQ(FindCell6(1, 2, balls.data(), 3), 1);
  EXPECT_EQ(FindCell6(1, 2, balls.data() + 6, 2), 2);
  EXPECT_EQ(FindCell6(1, 2, balls.data(), 0), 0);
}

TEST(FindPair, SearchesParallelArrays) {
  // Columns at 0..4, rows five bytes further on.
  const std::array<std::uint8_t, 10> worm = {10, 11, 12, 11, 10, 20, 20, 20, 21, 21};
  EXPECT_EQ(FindPair(10, 20, worm.data(), 5, 5), 1);
  EXPECT_EQ(FindPair(11, 21, worm.data(), 5, 5), 4);
  EXPECT_EQ(FindPair(11, 21, worm.data(), 5, 3), 0);
  EXPECT_EQ(FindPair(10, 21, worm.data(), 5, 5), 5);
  EXPECT_EQ(FindPair(10, 20, worm.data(), 5, 0), 0);
}

TEST(PairRecurs, ComparesTheHeadWithExactlyCountPairs) {
  // Index 0 is the head (3, 7); many entries share its column but not its row.
  std::array<std::uint8_t, 12> worm = {3, 3, 3, 3, 3, 3, 7, 8, 8, 8, 8, 7};
  EXPECT_FALSE(PairRecurs(worm.data(), 6, 0));
  EXPECT_FALSE(PairRecurs(worm.data(), 6, 4));
  EXPECT_TRUE(PairRecurs(worm.data(), 6, 5));
  worm[5] = 4;
  EXPECT_FALSE(PairRecurs(worm.data(), 6, 5));
  worm[1] = 3;
  worm[7] = 7;
  EXPECT_TRUE(PairRecurs(worm.data(), 6, 1));
}

TEST(MoveBackward, OpensATableUpInPlace) {
  std::array<std::uint8_t, 5> bytes = {1, 2, 3, 4, 5};
  MoveBackward(bytes.data(), bytes.data() + 1, 2);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{1, 1, 2, 3, 5}));

  std::array<std::uint8_t, 8> table = {1, 2, 3, 4, 5, 6, 0, 0};
  MoveBackward(table.data(), table.data() + 2, 5);
  EXPECT_EQ(table, (std::array<std::uint8_t, 8>{1, 2, 1, 2, 3, 4, 5, 6}));

  std::array<std::uint8_t, 2> one = {9, 0};
  MoveBackward(one.data(), one.data() + 1, 0);  // lastIndex 0 moves one byte
  EXPECT_EQ(one, (std::array<std::uint8_t, 2>{9, 9}));
}

}  // namespace
