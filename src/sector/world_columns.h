// The columns of a world, one table for every layout: the name of each in
// our table and in the field's tab layout, the column layout's short name,
// another spelling that is read, the JSON key of those the field keeps as
// text, and the order our table, our column layout and a map's world list
// write them in. Readers, writers and the help take their names from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class WorldColumn : std::uint8_t {
  Hex,
  Name,
  Uwp,
  Bases,
  NonMilitary,
  Remarks,
  Zone,
  Pbg,
  Nature,
  Seed,
  Allegiance,
  Stars,
  // The field's columns that are kept as the file has them.
  Importance,
  Economic,
  Cultural,
  Nobility,
  Worlds,
  ResourceUnits,
  Sector,
  Subsector,
  Other,  // a column of any other name, kept too
};
constexpr std::size_t kWorldColumnCount = static_cast<std::size_t>(WorldColumn::Other) + 1;

struct WorldColumnNames {
  std::string_view name;       // in our table and the field's tab layout
  std::string_view shortName;  // in the column layout; empty where it is the name
  std::string_view otherName;  // another spelling read; empty for none
  std::string_view jsonKey;    // of a kept column of the field's; empty for ours
};
const WorldColumnNames& namesOf(WorldColumn column);
// The name a column is written under: its short name in the column layout.
std::string_view writtenName(WorldColumn column, bool columnLayout);

// The column that a header's name stands for, by any of its names, case not
// minded; Other for none.
WorldColumn columnNamed(std::string_view name);

// Whether the column is the field's, kept as text and written after ours.
inline bool isKeptColumn(WorldColumn column) { return column >= WorldColumn::Importance; }

// A kept column of a file: what it is and its name as the file writes it.
struct KeptColumn {
  WorldColumn column = WorldColumn::Other;
  std::string name;
  bool operator==(const KeptColumn&) const = default;
};

// Our table's columns in their order; Allegiance and Stars stand last, and
// only where the worlds have them.
inline constexpr std::array kTableColumns = {
    WorldColumn::Hex,         WorldColumn::Name,    WorldColumn::Uwp,        WorldColumn::Bases,
    WorldColumn::NonMilitary, WorldColumn::Remarks, WorldColumn::Zone,       WorldColumn::Pbg,
    WorldColumn::Nature,      WorldColumn::Seed,    WorldColumn::Allegiance, WorldColumn::Stars};
constexpr std::size_t kTableColumnsWithoutAllegiance = 10;

// Our table's columns before it took the field's codes.
inline constexpr std::array kOlderTableColumns = {
    WorldColumn::Hex,   WorldColumn::Name,    WorldColumn::Uwp,
    WorldColumn::Bases, WorldColumn::Remarks, WorldColumn::Zone,
    WorldColumn::Pbg,   WorldColumn::Nature,  WorldColumn::Seed};

// The names of our table's header, tab-separated, without a line end: with
// Allegiance and Stars or without; and of the older table's.
std::string_view tableHeaderNames(bool withAllegianceAndStars);
std::string_view olderTableHeader();

// Our column layout's columns in their order, and whether each stands when
// no world fills it (NonMilitary, Nature and Seed stand only where one does).
struct LaidOutColumn {
  WorldColumn column;
  bool alwaysShown;
};
inline constexpr std::array kColumnLayoutColumns = {
    LaidOutColumn{WorldColumn::Hex, true},        LaidOutColumn{WorldColumn::Name, true},
    LaidOutColumn{WorldColumn::Uwp, true},        LaidOutColumn{WorldColumn::Remarks, true},
    LaidOutColumn{WorldColumn::Bases, true},      LaidOutColumn{WorldColumn::NonMilitary, false},
    LaidOutColumn{WorldColumn::Zone, true},       LaidOutColumn{WorldColumn::Pbg, true},
    LaidOutColumn{WorldColumn::Allegiance, true}, LaidOutColumn{WorldColumn::Stars, true},
    LaidOutColumn{WorldColumn::Nature, false},    LaidOutColumn{WorldColumn::Seed, false}};

// The columns of a map's world list.
inline constexpr std::array kWorldListColumns = {
    WorldColumn::Hex,     WorldColumn::Name, WorldColumn::Uwp, WorldColumn::Bases,
    WorldColumn::Remarks, WorldColumn::Zone, WorldColumn::Pbg};

// The names of the columns, `separator` between them: "Hex, Name, UWP".
std::string joinedNames(std::span<const WorldColumn> columns, std::string_view separator);
