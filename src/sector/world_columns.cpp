/*
 * Answers every question about column names from one table indexed by WorldColumn, so its rows
 * must stand in the enum's order. Reading a header searches the table by spelling; writing one
 * looks up the row and joins the names.
 */
#include "sector/world_columns.h"

#include "report/world_words.h"

namespace {

// By WorldColumn, in its order.
constexpr WorldColumnNames kNames[kWorldColumnCount] = {
    {"Hex", "", "", ""},
    {"Name", "", "", ""},
    {"UWP", "", "", ""},
    {"Bases", "B", "", ""},
    {"NonMilitary", "", "", ""},
    {"Remarks", "", "", ""},
    {"Zone", "Z", "", ""},
    {"PBG", "", "", ""},
    {"Nature", "", "", ""},
    {"Seed", "", "", ""},
    {"Allegiance", "A", "", ""},
    {"Stars", "Stellar", "", ""},
    {"{Ix}", "", "", "importance"},
    {"(Ex)", "", "", "economic"},
    {"[Cx]", "", "", "cultural"},
    {"Nobility", "N", "", "nobility"},
    {"W", "", "Worlds", "worlds"},
    {"RU", "", "", "resourceUnits"},
    {"Sector", "", "", "sector"},
    {"SS", "", "Subsector", "subsector"},
    {"", "", "", ""},
};

}  // namespace

const WorldColumnNames& namesOf(WorldColumn column) {
  return kNames[static_cast<std::size_t>(column)];
}

// Bases is written "B" in the column layout, while Hex, without a short name, stays "Hex" in both.
std::string_view writtenName(WorldColumn column, bool columnLayout) {
  const WorldColumnNames& names = namesOf(column);
  return columnLayout && !names.shortName.empty() ? names.shortName : names.name;
}

WorldColumn columnNamed(std::string_view name) {
  if (name.empty()) return WorldColumn::Other;
  // Leaves out the last row, Other, which has no names and is the answer when nothing matches.
  for (std::size_t i = 0; i + 1 < kWorldColumnCount; ++i) {
    const WorldColumnNames& names = kNames[i];
    for (const std::string_view spelling : {names.name, names.shortName, names.otherName}) {
      if (!spelling.empty() && sameWord(name, spelling)) return static_cast<WorldColumn>(i);
    }
  }
  return WorldColumn::Other;
}

std::string joinedNames(std::span<const WorldColumn> columns, std::string_view separator) {
  std::string joined;
  for (const WorldColumn column : columns) {
    if (!joined.empty()) joined += separator;
    joined += namesOf(column).name;
  }
  return joined;
}

// The joined texts are static, built at the first call, so the returned view stays valid after it.
// The first ten table columns are those before Allegiance and Stars.
std::string_view tableHeaderNames(bool withAllegianceAndStars) {
  static const std::string kNames =
      joinedNames(std::span(kTableColumns).first(kTableColumnsWithoutAllegiance), "\t");
  static const std::string kNamesWithAllegiance = joinedNames(kTableColumns, "\t");
  return withAllegianceAndStars ? kNamesWithAllegiance : kNames;
}

std::string_view olderTableHeader() {
  static const std::string kNames = joinedNames(kOlderTableColumns, "\t");
  return kNames;
}
