#include "platform/tables.h"

namespace {

// Number (from 1) of the first record of size bytes whose first two bytes are column, row.
int FindCell(std::uint8_t column, std::uint8_t row, const std::uint8_t* data, int count, int size) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* record = data + i * size;
    if (record[0] == column && record[1] == row) return i + 1;
  }
  return 0;
}

}  // namespace

bool PairRecurs(const std::uint8_t* data, int distance, int count) {
  for (int p = 1; p <= count; ++p)
    if (data[p] == data[0] && data[p + distance] == data[distance]) return true;
  return false;
}

int FindPair(std::uint8_t first, std::uint8_t second, const std::uint8_t* data, int distance,
             int count) {
  for (int p = 0; p < count; ++p)
    if (data[p] == first && data[p + distance] == second) return p + 1;
  return 0;
}

int FindCell3(std::uint8_t column, std::uint8_t row, const std::uint8_t* data, int count) {
  return FindCell(column, row, data, count, 3);
}

int FindCell6(std::uint8_t column, std::uint8_t row, const std::uint8_t* data, int count) {
  return FindCell(column, row, data, count, 6);
}

void MoveBackward(const std::uint8_t* source, std::uint8_t* dest, int lastIndex) {
  // From the top down, so that dest = source + k (k > 0) opens a table up in place.
  for (int i = lastIndex; i >= 0; --i) dest[i] = source[i];
}
