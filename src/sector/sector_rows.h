// The layouts of sector files: their headers, and one row of each read into
// a world. Lines come without their line end, checked as text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "sector/sector_fields.h"
#include "sector/sector_world.h"

// Our table as written now, our older table (the profile line's digits and
// base letters), the field's tab-delimited, column and legacy layouts.
enum class SectorLayout { Table, OlderTable, Tab, Column, Legacy };

enum class HeaderVerdict {
  Taken,
  NotAHeader,  // names no column of ours
  Refused,     // a needed column is missing, or one stands twice
};

// The header of a tab-delimited file: our table or our older one when it
// names their columns exactly, else the field's layout; what each field
// holds.
HeaderVerdict readTabHeader(std::string_view line, SectorLayout& layout,
                            std::vector<SectorColumn>& columns, RowProblem& problem);

// A column's first character and the one past its end.
struct ColumnSpan {
  std::size_t first = 0;
  std::size_t end = 0;
};

// A line of runs of '-' apart by blanks: the column layout's separator.
bool isDashesLine(std::string_view line);
// The column layout's header cut where the separator's runs stand.
HeaderVerdict readColumnHeader(std::string_view header, std::string_view dashes,
                               std::vector<ColumnSpan>& spans, std::vector<SectorColumn>& columns,
                               RowProblem& problem);

// Whether a line has the legacy layout's hex and UWP in their places.
bool looksLikeLegacyLine(std::string_view line);

// Lines without a world: blank ones, and in the column and legacy layouts
// remarks (# and, in the legacy layout, $ and @ too).
bool isSkippedLine(SectorLayout layout, std::string_view line);

// The rows: the world as the line gives it, and the byte where its hex
// stands (where it would stand when it has none). False with the problem.
// `cuts` is room for where the fields stand, kept from row to row.
bool readTabRow(std::string_view line, const std::vector<SectorColumn>& columns, bool olderTable,
                std::vector<std::size_t>& cuts, SectorWorld& value, std::size_t& hexAt,
                RowProblem& problem);
bool readColumnRow(std::string_view line, const std::vector<ColumnSpan>& spans,
                   const std::vector<SectorColumn>& columns, std::vector<std::size_t>& cuts,
                   SectorWorld& value, std::size_t& hexAt, RowProblem& problem);
bool readLegacyRow(std::string_view line, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem);
