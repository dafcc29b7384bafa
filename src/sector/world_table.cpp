/*
 * Turns worlds into tab-separated lines at the end of a caller's string. A row is written through
 * a pointer that moves past each piece, into memory whose size is reckoned beforehand. Nothing
 * checks bounds while writing, so a new field has to be counted in that size too.
 */
#include "sector/world_table.h"

#include <cstring>

// The view points into a static string, so it stays valid after the call.
std::string_view worldTableHeader(bool withAllegianceAndStars) {
  // Made once, with the line end the writers want.
  static const std::string kHeader = std::string(tableHeaderNames(false)) + "\n";
  static const std::string kHeaderWithAllegiance = std::string(tableHeaderNames(true)) + "\n";
  return withAllegianceAndStars ? kHeaderWithAllegiance : kHeader;
}

void appendWorldTableHeader(std::string& out, bool withAllegianceAndStars,
                            std::span<const KeptColumn> kept) {
  const std::string_view header = worldTableHeader(withAllegianceAndStars);
  // Leaves out the header's line end, so that the kept names follow on the same line.
  out.append(header.substr(0, header.size() - 1));
  for (const KeptColumn& column : kept) {
    out += '\t';
    out += column.name;
  }
  out += '\n';
}

namespace {

char* put(char* at, std::string_view text) {
  // An empty text may have no bytes at all to copy from.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Bytes of a row beside its texts: the UWP, the codes, the seed, the tabs.
constexpr std::size_t kRowBesideTexts = 96;

}  // namespace

void appendWorldRow(std::string& out, std::string_view hex, const SectorWorld& value,
                    bool withAllegianceAndStars, std::size_t keptColumns) {
  // Made in one piece and appended whole, so that the string grows once.
  std::size_t size =
      kRowBesideTexts + hex.size() + value.name.size() + value.bases.size() + value.remarks.size();
  if (withAllegianceAndStars) size += value.allegiance.size() + value.stars.size();
  // Room for either ending of the row: the kept text, or one tab for each kept column.
  if (keptColumns > 0) size += value.kept.size() + keptColumns;
  char buffer[512];
  std::string longRow;
  if (size > sizeof buffer) longRow.resize(size);
  // longRow must not change its size from here on, since the pointers lead into it.
  char* const start = size > sizeof buffer ? longRow.data() : buffer;
  char* at = put(start, hex);
  *at++ = '\t';
  at = put(at, value.name);
  *at++ = '\t';
  at = putUwp(at, value.uwp, DigitAlphabet::EHex);
  *at++ = '\t';
  at = put(at, value.bases);
  *at++ = '\t';
  if (value.nonMilitaryBase) at = put(at, "yes");
  *at++ = '\t';
  at = put(at, value.remarks);
  *at++ = '\t';
  at = put(at, zoneCode(value.zone));
  *at++ = '\t';
  // A missing value writes nothing, but its tab still follows, so later columns keep their places.
  if (value.pbg) {
    const auto& counts = *value.pbg;
    const auto digits = pbgText(counts[0], counts[1], counts[2]);
    at = put(at, std::string_view(digits.data(), digits.size()));
  }
  *at++ = '\t';
  at = put(at, natureName(value.nature));
  *at++ = '\t';
  if (value.seed) at = putDecimal(at, *value.seed);
  if (withAllegianceAndStars) {
    *at++ = '\t';
    at = put(at, value.allegiance);
    *at++ = '\t';
    at = put(at, value.stars);
  }
  if (keptColumns > 0) {
    if (value.kept.empty()) {
      std::memset(at, '\t', keptColumns);
      at += keptColumns;
    } else {
      // No tab is put in front here, so the kept text has to bring its own.
      at = put(at, value.kept);
    }
  }
  *at++ = '\n';
  out.append(start, at);
}
