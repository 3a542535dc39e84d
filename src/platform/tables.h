// Searches and a downward copy over raw position tables.
#pragma once

#include <cstdint>

// Some p in 1..count has data[p] == data[0] and data[p + distance] == data[distance].
bool PairRecurs(const std::uint8_t* data, int distance, int count);
// Smallest p + 1 (p in 0..count-1) with data[p] == first, data[p + distance] == second; 0 if none.
int FindPair(std::uint8_t first, std::uint8_t second, const std::uint8_t* data, int distance,
             int count);
// Number (from 1) of the first 3-byte / 6-byte record starting with column, row; 0 if none.
int FindCell3(std::uint8_t column, std::uint8_t row, const std::uint8_t* data, int count);
int FindCell6(std::uint8_t column, std::uint8_t row, const std::uint8_t* data, int count);
// Copies source[0..lastIndex] to dest[0..lastIndex], from the top byte down.
void MoveBackward(const std::uint8_t* source, std::uint8_t* dest, int lastIndex);
