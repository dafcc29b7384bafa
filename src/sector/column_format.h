// The field's column layout, as --format column writes it: a header of
// column names, a line of dashes whose runs give each column's width, then a
// row for each world, each column as wide as its longest value and its name,
// so that no field is ever cut. People read it; --from reads it back.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "sector/sector_world.h"

// Hex, Name, UWP (eHex), Remarks, B (the base codes), NonMilitary, Z (the
// zone), PBG, A (allegiance), Stellar (the stars), Nature, Seed. NonMilitary,
// Nature and Seed stand only where some world has one.
enum class WorldColumn {
  Hex,
  Name,
  Uwp,
  Remarks,
  Bases,
  NonMilitary,
  Zone,
  Pbg,
  Allegiance,
  Stars,
  Nature,
  Seed
};
constexpr std::size_t kWorldColumnCount = 12;

// The widths of the columns shown, in characters, grown world by world.
struct ColumnWidths {
  std::array<std::size_t, kWorldColumnCount> widths{};
  std::array<bool, kWorldColumnCount> shown{};
};

// Widths of the names alone: before the first world.
ColumnWidths startColumnWidths();
void measureColumns(ColumnWidths& widths, const SectorWorld& value);

// The header line and the line of dashes.
void appendColumnHeader(std::string& out, const ColumnWidths& widths);
// The world's row, without trailing blanks, and LF.
void appendColumnRow(std::string& out, const ColumnWidths& widths, const SectorWorld& value);
