#include "sector/hex_grid.h"

#include <cstdlib>

#include "sector/run_stream.h"

namespace {

constexpr std::uint64_t kPresenceKey = 0x6865786573ULL;  // "hexes"
constexpr std::uint64_t kSeedKey = 0x7365656473ULL;      // "seeds"

// The hex's own draw for one use: the splitmix sequence of the keyed stream,
// taken at the hex's place.
std::uint64_t hexDraw(std::uint64_t runSeed, std::uint64_t use, const Hex& hex) {
  RunStream stream = keyedStream(runSeed, use);
  stream.state += 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(sectorIndex(hex));
  return nextDraw(stream);
}

}  // namespace

HexArea sectorArea() { return {}; }

HexArea subsectorArea(int subsector) {
  return {subsector % kSubsectorsAcross * kSubsectorColumns + 1,
          subsector / kSubsectorsAcross * kSubsectorRows + 1, kSubsectorColumns, kSubsectorRows};
}

Hex hexAt(const HexArea& area, int index) {
  return {area.firstColumn + index / area.rows, area.firstRow + index % area.rows};
}

int subsectorOf(const Hex& hex) {
  return (hex.row - 1) / kSubsectorRows * kSubsectorsAcross + (hex.column - 1) / kSubsectorColumns;
}

std::array<char, 4> hexNumber(const Hex& hex) {
  return {static_cast<char>('0' + hex.column / 10), static_cast<char>('0' + hex.column % 10),
          static_cast<char>('0' + hex.row / 10), static_cast<char>('0' + hex.row % 10)};
}

std::optional<Hex> hexFromNumber(std::string_view number) {
  if (number.size() != 4) return std::nullopt;
  for (const char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const Hex hex{(number[0] - '0') * 10 + (number[1] - '0'),
                (number[2] - '0') * 10 + (number[3] - '0')};
  if (hex.column < 1 || hex.column > kSectorColumns || hex.row < 1 || hex.row > kSectorRows) {
    return std::nullopt;
  }
  return hex;
}

int hexDistance(const Hex& from, const Hex& to) {
  // Offset columns to cube coordinates: an even column is half a hex lower.
  const auto cube = [](const Hex& hex, int& x, int& z) {
    x = hex.column;
    z = hex.row - (hex.column + (hex.column & 1)) / 2;
  };
  int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
  cube(from, x1, z1);
  cube(to, x2, z2);
  const int dx = x2 - x1;
  const int dz = z2 - z1;
  const int dy = -dx - dz;
  return (std::abs(dx) + std::abs(dy) + std::abs(dz)) / 2;
}

bool hexHoldsWorld(std::uint64_t runSeed, const Density& density, const Hex& hex) {
  // Below chances / outOf of the whole range: the multiply-shift of the draw
  // by outOf falls below chances.
  __extension__ using Wide = unsigned __int128;
  const Wide scaled = static_cast<Wide>(hexDraw(runSeed, kPresenceKey, hex)) * density.outOf;
  return static_cast<std::uint64_t>(scaled >> 64) < density.chances;
}

std::uint64_t hexWorldSeed(std::uint64_t runSeed, const Hex& hex) {
  return hexDraw(runSeed, kSeedKey, hex);
}
