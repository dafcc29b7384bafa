/*
 * Sets worlds out as a table of monospaced text lines inside a given rectangle. All fields are
 * made into text first, since the widest one in each field decides the line length, and that
 * together with the number of worlds decides the font size and how many columns of lines stand
 * side by side. The lines are then written column by column, each under a repeated heading, within
 * one group that carries the font and size.
 */
#include "map/map_world_list.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "report/world_words.h"
#include "sector/hex_grid.h"
#include "sector/world_columns.h"

namespace {

// A field of the world list, padded with blanks to its column's width.
void appendField(std::string& line, std::string_view text, std::size_t width, bool last) {
  // Padding is counted in characters, not bytes, so that a name with accents still lines up. Two
  // more blanks part the fields: "Ab" in a width of 4 gets four blanks.
  line += text;
  if (last) return;
  for (std::size_t n = characterCount(text); n < width + 2; ++n) line += ' ';
}

// The world's text in a column of the list.
std::string listField(const SectorWorld& value, WorldColumn column) {
  switch (column) {
    case WorldColumn::Hex: {
      const auto number = hexNumber(*value.hex);
      return {number.data(), number.size()};
    }
    case WorldColumn::Name: return value.name;
    case WorldColumn::Uwp: return std::string(uwpView(uwpText(value.uwp, DigitAlphabet::EHex)));
    case WorldColumn::Bases: return value.bases + (value.nonMilitaryBase ? "\u25a1" : "");
    case WorldColumn::Remarks: return value.remarks;
    case WorldColumn::Zone: return std::string(zoneCode(value.zone));
    case WorldColumn::Pbg: {
      if (!value.pbg) return {};
      const auto pbg = pbgText((*value.pbg)[0], (*value.pbg)[1], (*value.pbg)[2]);
      return {pbg.data(), pbg.size()};
    }
    default: return {};
  }
}

// On each line of the list, not on its group: browsers take it only there.
constexpr std::string_view kKeepBlanks = " xml:space=\"preserve\"";

}  // namespace

void appendWorldList(SvgOut& out, const std::vector<const SectorWorld*>& worlds, MapPoint at,
                     double width, double height) {
  struct Row {
    std::array<std::string, kWorldListColumns.size()> fields;
  };
  std::vector<Row> rows;
  Row header;
  for (std::size_t f = 0; f < kWorldListColumns.size(); ++f) {
    header.fields[f] = namesOf(kWorldListColumns[f]).name;
  }
  rows.push_back(std::move(header));
  for (const SectorWorld* value : worlds) {
    Row row;
    for (std::size_t f = 0; f < kWorldListColumns.size(); ++f) {
      row.fields[f] = listField(*value, kWorldListColumns[f]);
    }
    rows.push_back(std::move(row));
  }
  // The headings are rows too, so a field is at least as wide as its name.
  std::array<std::size_t, kWorldListColumns.size()> widths{};
  for (const Row& row : rows) {
    for (std::size_t f = 0; f < widths.size(); ++f) {
      widths[f] = std::max(widths[f], characterCount(row.fields[f]));
    }
  }
  std::size_t lineCharacters = 0;
  for (std::size_t f = 0; f < widths.size(); ++f)
    lineCharacters += widths[f] + (f + 1 < widths.size() ? 2 : 0);
  // One, two or three columns of lines, whichever sets the text largest.
  constexpr double kColumnGap = 6;
  constexpr double kLargest = 2.6;
  constexpr double kLineStep = 1.3;
  const std::size_t worldCount = rows.size() - 1;
  int columns = 1;
  double size = 0;
  for (int k = 1; k <= 3; ++k) {
    const double columnWidth = (width - kColumnGap * (k - 1)) / k;
    // The worlds shared out and rounded up, plus one line for the heading.
    const std::size_t perColumn = (worldCount + k - 1) / k + 1;
    // With 50 worlds of 60 characters in 190 by 100, one column is held to 1.51 by its height, two
    // reach 2.55 and three fall to 1.64 by their width, so two are taken.
    const double fitted =
        std::min({kLargest, columnWidth / (kMonoAdvance * static_cast<double>(lineCharacters)),
                  height / (kLineStep * static_cast<double>(perColumn))});
    // The margin keeps the smaller number of columns when another gains next to nothing.
    if (fitted > size + 0.01) {
      size = fitted;
      columns = k;
    }
  }
  // Worlds alone this time, as the heading is written apart: 7 in three columns stand as 3, 3 and
  // 1.
  const std::size_t perColumn = std::max<std::size_t>((worldCount + columns - 1) / columns, 1);
  const double columnWidth = (width - kColumnGap * (columns - 1)) / columns;
  out += "<g";
  out += kMono;
  out += " fill=\"#000000\"";
  appendAttribute(out, "font-size", size);
  out += ">\n";
  std::string line;
  // The view returned points into the shared `line` and holds until the next call. Blanks at the
  // end, left where the last fields are empty, are dropped.
  const auto lineOf = [&](const Row& row) {
    line.clear();
    for (std::size_t f = 0; f < row.fields.size(); ++f) {
      appendField(line, row.fields[f], widths[f], f + 1 == row.fields.size());
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return std::string_view(line);
  };
  for (int column = 0; column < columns; ++column) {
    const double x = at.x + (columnWidth + kColumnGap) * column;
    // The y of a text is its baseline, so the first line starts one font size below the top.
    double y = at.y + size;
    appendText(out, {x, y}, size, lineOf(rows[0]),
               " font-weight=\"bold\"" + std::string(kKeepBlanks));
    for (std::size_t i = 0; i < perColumn; ++i) {
      const std::size_t listed = static_cast<std::size_t>(column) * perColumn + i;
      if (listed >= worldCount) break;
      y += size * kLineStep;
      // Written without a font-size, which the row inherits from the group.
      out += "<text";
      appendAttribute(out, "x", x);
      appendAttribute(out, "y", y);
      out += kKeepBlanks;
      out += '>';
      // One further on, because rows[0] is the heading.
      appendXmlText(out, lineOf(rows[listed + 1]));
      out += "</text>\n";
    }
  }
  // The heading has been written by now, and this takes the place of the first world's line, 1.3
  // sizes below it.
  if (worldCount == 0) {
    out += "<text";
    appendAttribute(out, "x", at.x);
    appendAttribute(out, "y", at.y + size * (1 + kLineStep));
    out += ">(no worlds)</text>\n";
  }
  out += "</g>\n";
}
