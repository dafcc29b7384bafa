// The field's column layout, as --format column writes it: a header of
// column names, a line of dashes whose runs give each column's width, then a
// row for each world, each column as wide as its longest value and its name,
// so that no field is ever cut. People read it; --from reads it back.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "sector/sector_world.h"
#include "sector/world_columns.h"

// The widths of the columns shown, in characters, grown world by world: ours
// (kColumnLayoutColumns), then a file's kept columns under their names.
struct ColumnWidths {
  std::array<std::size_t, kColumnLayoutColumns.size()> widths{};
  std::array<bool, kColumnLayoutColumns.size()> shown{};
  std::vector<KeptColumn> kept;
  std::vector<std::size_t> keptWidths;
};

// Widths of the names alone: before the first world.
ColumnWidths startColumnWidths(std::span<const KeptColumn> kept = {});
void measureColumns(ColumnWidths& widths, const SectorWorld& value);

// The header line and the line of dashes.
void appendColumnHeader(std::string& out, const ColumnWidths& widths);
// The world's row, without trailing blanks, and LF.
void appendColumnRow(std::string& out, const ColumnWidths& widths, const SectorWorld& value);
