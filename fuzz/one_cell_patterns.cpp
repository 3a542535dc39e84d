// Linked into the harnesses whose screens fill large areas with background patterns:
// every FillPattern fills only the first cell of its area (the same picture, the same
// checks), since the thousands of cells of pixels say nothing about the input, and the
// harness stays fast enough for a million inputs. The picture harness fuzzes the drawing
// itself. kelvo_fuzzer(... ONE_CELL_PATTERNS) links this with --wrap of FillPattern.
#include <cstdint>

extern "C" {
void __real__Z11FillPatterniiiiih(int column, int row, int lastDx, int lastDy, int picture,
                                  std::uint8_t colour);
void __wrap__Z11FillPatterniiiiih(int column, int row, int, int, int picture, std::uint8_t colour) {
  __real__Z11FillPatterniiiiih(column, row, 0, 0, picture, colour);
}
}
