/*
 * Turns a running index into a hex and a hex into its four digits, and draws whether a hex holds a
 * world.
 */
#include "survey/hex_grid.h"

namespace {

constexpr std::uint64_t kPresenceKey = 0x6865786573ULL;  // "hexes"

}  // namespace

HexGrid gridOf(SurveyMode mode) {
  switch (mode) {
    case SurveyMode::Subsector: return {8, 10};
    case SurveyMode::Sector: return {32, 40};
    default: return {};
  }
}

// Needs a grid with rows: with 10, index 13 gives column 2, row 4.
Hex hexAt(const HexGrid& grid, int index) { return {index / grid.rows + 1, index % grid.rows + 1}; }

std::array<char, 4> hexNumber(const Hex& hex) {
  return {static_cast<char>('0' + hex.column / 10), static_cast<char>('0' + hex.column % 10),
          static_cast<char>('0' + hex.row / 10), static_cast<char>('0' + hex.row % 10)};
}

HexPresence startHexPresence(std::uint64_t runSeed, const Density& density) {
  return {keyedStream(runSeed, kPresenceKey), density};
}

// Each call uses the next draws, so the order of calls decides the hexes.
bool nextHexHoldsWorld(HexPresence& presence) {
  return drawBelow(presence.draws, presence.density.outOf) < presence.density.chances;
}
