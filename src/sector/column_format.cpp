/*
 * Lays out worlds as a text table in fixed columns, in two passes. The first pass starts the
 * widths from the column names and grows them with measureColumns for the worlds; the second
 * writes the header, then a row for each world against the finished widths. fieldOf turns a world
 * into the text of one column for both passes, so what is measured is what is written. appendLine
 * does the padding for header, dashes and rows alike. Widths count characters, not bytes, so names
 * outside ASCII still line up.
 */
#include "sector/column_format.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Column numbers below this are ours; from it on they count into the kept columns.
constexpr std::size_t kOwnColumns = kColumnLayoutColumns.size();

// A field's text; `digits` holds what is made for it.
std::string_view fieldOf(const SectorWorld& value, WorldColumn column,
                         std::array<char, 24>& digits) {
  // The result views either the world or `digits`, so it holds only until `digits` is filled again
  // or the world changes. The 24 characters have room for the nine of a profile and the 20 digits
  // of the largest unsigned 64-bit number.
  switch (column) {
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
    // A column with no text here stays hidden unless its layout entry is marked as always shown.
    default: return {};
  }
}

// The world's values of the kept columns, one after another; empty ones
// for a world that has none.
struct KeptValues {
  // A tab stands before each value, not between them, so next() skips the first character and
  // stops at the following tab: "\tab\t\tc" gives "ab", "", "c", and then "" for as long as it is
  // asked.
  std::string_view rest;
  std::string_view next() {
    if (rest.empty()) return {};
    const std::size_t end = std::min(rest.find('\t', 1), rest.size());
    const std::string_view value = rest.substr(1, end - 1);
    rest.remove_prefix(end);
    return value;
  }
};

// The fields, each padded to its column's width, one blank apart; the line
// without trailing blanks, and LF. `field` gives each field's text and the
// characters it shows, ours by their place, then the kept ones.
template <typename Field>
void appendLine(std::string& out, const ColumnWidths& widths, Field field) {
  const std::size_t start = out.size();
  bool first = true;
  // The first text of the pair is appended in bytes but padded by its count of characters. Text
  // wider than its column is written whole with no padding; the comparison also keeps the unsigned
  // subtraction from wrapping.
  const auto add = [&](std::pair<std::string_view, std::size_t> text, std::size_t width) {
    if (!first) out += ' ';
    first = false;
    out += text.first;
    if (text.second < width) out.append(width - text.second, ' ');
  };
  // `field` is not called for a hidden column, while kept columns are asked for one by one in
  // order, which the rows need because KeptValues can only step forward.
  for (std::size_t column = 0; column < kOwnColumns; ++column) {
    if (widths.shown[column]) add(field(column), widths.widths[column]);
  }
  for (std::size_t k = 0; k < widths.kept.size(); ++k) {
    add(field(kOwnColumns + k), widths.keptWidths[k]);
  }
  // The search runs over the whole of `out`, earlier lines included. When this line is nothing but
  // blanks it lands before `start`, and the line is cut to empty without touching what came
  // before.
  const std::size_t end = out.find_last_not_of(' ');
  out.resize(end == std::string::npos || end < start ? start : end + 1);
  out += '\n';
}

}  // namespace

ColumnWidths startColumnWidths(std::span<const KeptColumn> kept) {
  ColumnWidths widths;
  for (std::size_t column = 0; column < kOwnColumns; ++column) {
    widths.widths[column] = writtenName(kColumnLayoutColumns[column].column, true).size();
    widths.shown[column] = kColumnLayoutColumns[column].alwaysShown;
  }
  widths.kept.assign(kept.begin(), kept.end());
  for (const KeptColumn& column : kept) {
    // A run of dashes has one at least.
    widths.keptWidths.push_back(std::max<std::size_t>(characterCount(column.name), 1));
  }
  return widths;
}

// Call this for each world before the header is written: widths only grow, and a column of ours
// that was never marked as shown is left out of the rows, value and all.
void measureColumns(ColumnWidths& widths, const SectorWorld& value) {
  std::array<char, 24> digits{};
  for (std::size_t column = 0; column < kOwnColumns; ++column) {
    const std::string_view text = fieldOf(value, kColumnLayoutColumns[column].column, digits);
    // An empty value must not show the column; its width already covers the name.
    if (text.empty()) continue;
    widths.shown[column] = true;
    widths.widths[column] = std::max(widths.widths[column], characterCount(text));
  }
  // Kept values are matched to widths by place alone, so they have to stand in the order given to
  // startColumnWidths.
  KeptValues kept{value.kept};
  for (std::size_t& width : widths.keptWidths) width = std::max(width, characterCount(kept.next()));
}

void appendColumnHeader(std::string& out, const ColumnWidths& widths) {
  appendLine(out, widths, [&](std::size_t column) {
    const std::string_view name = column < kOwnColumns
                                      ? writtenName(kColumnLayoutColumns[column].column, true)
                                      : std::string_view(widths.kept[column - kOwnColumns].name);
    return std::pair{name, characterCount(name)};
  });
  std::string dashes(64, '-');
  appendLine(out, widths, [&](std::size_t column) {
    const std::size_t width =
        column < kOwnColumns ? widths.widths[column] : widths.keptWidths[column - kOwnColumns];
    // Grown before the view is taken, since resizing may move the characters. appendLine copies
    // the view before it asks for the next one.
    if (dashes.size() < width) dashes.resize(width, '-');
    return std::pair{std::string_view(dashes).substr(0, width), width};
  });
}

void appendColumnRow(std::string& out, const ColumnWidths& widths, const SectorWorld& value) {
  // One buffer serves the whole row because appendLine copies each field before the next call
  // overwrites it.
  std::array<char, 24> digits{};
  KeptValues kept{value.kept};
  appendLine(out, widths, [&](std::size_t column) {
    const std::string_view text = column < kOwnColumns
                                      ? fieldOf(value, kColumnLayoutColumns[column].column, digits)
                                      : kept.next();
    return std::pair{text, characterCount(text)};
  });
}
