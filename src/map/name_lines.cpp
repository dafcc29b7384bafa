#include "map/name_lines.h"

#include <algorithm>

#include "map/map_svg.h"
#include "sector/sector_world.h"

namespace {

// Where a UTF-8 text's character `count` begins.
std::size_t byteOfCharacter(std::string_view text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == count) return i;
  }
  return text.size();
}

}  // namespace

NameLines nameLines(std::string_view name, double width, double usual, double twoLineSize) {
  const double least = usual * kLeastNameShare;
  const double oneLine = fittedSize(name, width, usual);
  NameLines lines;
  if (oneLine >= usual) {
    lines.first = name;
    lines.size = oneLine;
    return lines;
  }
  // The break at a blank or after a hyphen that leaves the longer line
  // shortest, the earlier of two alike.
  std::size_t best = std::string_view::npos;
  std::size_t bestLonger = 0;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (name[i] != ' ' && name[i] != '-') continue;
    const std::size_t firstEnd = name[i] == '-' ? i + 1 : i;
    const std::size_t longer =
        std::max(characterCount(name.substr(0, firstEnd)), characterCount(name.substr(i + 1)));
    if (best == std::string_view::npos || longer < bestLonger) {
      best = i;
      bestLonger = longer;
    }
  }
  if (best != std::string_view::npos) {
    lines.first = name.substr(0, name[best] == '-' ? best + 1 : best);
    lines.second = name.substr(best + 1);
  } else if (oneLine >= least) {
    // One word that fits a little smaller reads better whole.
    lines.first = name;
    lines.size = oneLine;
    return lines;
  } else {
    const std::size_t half = byteOfCharacter(name, (characterCount(name) + 1) / 2);
    lines.first = name.substr(0, half);
    lines.first += '-';
    lines.second = name.substr(half);
  }
  const std::string_view longer =
      characterCount(lines.first) >= characterCount(lines.second) ? lines.first : lines.second;
  lines.size = std::max(least, fittedSize(longer, width, twoLineSize));
  return lines;
}
