#include "sector/column_format.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view kColumnNames[kWorldColumnCount] = {
    "Hex", "Name", "UWP", "Remarks", "B",      "NonMilitary",
    "Z",   "PBG",  "A",   "Stellar", "Nature", "Seed"};

// Columns of the field's own, shown whether or not a world fills them.
constexpr bool kAlwaysShown[kWorldColumnCount] = {true, true, true, true, true,  false,
                                                  true, true, true, true, false, false};

// A field's text; `digits` holds what is made for it.
std::string_view fieldOf(const SectorWorld& value, std::size_t column,
                         std::array<char, 24>& digits) {
  switch (static_cast<WorldColumn>(column)) {
    case WorldColumn::Hex: {
      if (!value.hex) return {};
      const auto number = hexNumber(*value.hex);
      std::copy(number.begin(), number.end(), digits.begin());
      return {digits.data(), number.size()};
    }
    case WorldColumn::Name: return value.name;
    case WorldColumn::Uwp: {
      const auto uwp = uwpText(value.uwp, DigitAlphabet::EHex);
      std::copy(uwp.begin(), uwp.end(), digits.begin());
      return {digits.data(), uwp.size()};
    }
    case WorldColumn::Remarks: return value.remarks;
    case WorldColumn::Bases: return value.bases;
    case WorldColumn::NonMilitary: return value.nonMilitaryBase ? "yes" : "";
    case WorldColumn::Zone: return zoneCode(value.zone);
    case WorldColumn::Pbg: {
      if (!value.pbg) return {};
      const auto pbg = pbgText((*value.pbg)[0], (*value.pbg)[1], (*value.pbg)[2]);
      std::copy(pbg.begin(), pbg.end(), digits.begin());
      return {digits.data(), pbg.size()};
    }
    case WorldColumn::Allegiance: return value.allegiance;
    case WorldColumn::Stars: return value.stars;
    case WorldColumn::Nature: return natureName(value.nature);
    case WorldColumn::Seed: {
      if (!value.seed) return {};
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), *value.seed).ptr;
      return {digits.data(), static_cast<std::size_t>(end - digits.data())};
    }
  }
  return {};
}

// The fields, each padded to its column's width, one blank apart; the line
// without trailing blanks, and LF.
template <typename Field>
void appendLine(std::string& out, const ColumnWidths& widths, Field field) {
  const std::size_t start = out.size();
  bool first = true;
  for (std::size_t column = 0; column < kWorldColumnCount; ++column) {
    if (!widths.shown[column]) continue;
    if (!first) out += ' ';
    first = false;
    const auto [text, shownWidth] = field(column);
    out += text;
    if (shownWidth < widths.widths[column]) out.append(widths.widths[column] - shownWidth, ' ');
  }
  const std::size_t end = out.find_last_not_of(' ');
  out.resize(end == std::string::npos || end < start ? start : end + 1);
  out += '\n';
}

}  // namespace

ColumnWidths startColumnWidths() {
  ColumnWidths widths;
  for (std::size_t column = 0; column < kWorldColumnCount; ++column) {
    widths.widths[column] = kColumnNames[column].size();
    widths.shown[column] = kAlwaysShown[column];
  }
  return widths;
}

void measureColumns(ColumnWidths& widths, const SectorWorld& value) {
  std::array<char, 24> digits{};
  for (std::size_t column = 0; column < kWorldColumnCount; ++column) {
    const std::string_view text = fieldOf(value, column, digits);
    if (text.empty()) continue;
    widths.shown[column] = true;
    widths.widths[column] = std::max(widths.widths[column], characterCount(text));
  }
}

void appendColumnHeader(std::string& out, const ColumnWidths& widths) {
  appendLine(out, widths, [](std::size_t column) {
    return std::pair{kColumnNames[column], kColumnNames[column].size()};
  });
  std::string dashes(64, '-');
  appendLine(out, widths, [&](std::size_t column) {
    if (dashes.size() < widths.widths[column]) dashes.resize(widths.widths[column], '-');
    return std::pair{std::string_view(dashes).substr(0, widths.widths[column]),
                     widths.widths[column]};
  });
}

void appendColumnRow(std::string& out, const ColumnWidths& widths, const SectorWorld& value) {
  std::array<char, 24> digits{};
  appendLine(out, widths, [&](std::size_t column) {
    const std::string_view text = fieldOf(value, column, digits);
    return std::pair{text, characterCount(text)};
  });
}
