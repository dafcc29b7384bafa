// The layouts of sector files: their headers, and one row of each read into
// a world. Lines come without their line end and trailing blanks and tabs,
// checked as text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "sector/sector_fields.h"
#include "sector/sector_world.h"
#include "sector/world_columns.h"

// Our table as written now, our older table (the profile line's digits and
// base letters), the field's tab-delimited, column and legacy layouts.
enum class SectorLayout { Table, OlderTable, Tab, Column, Legacy };

enum class HeaderVerdict {
  Taken,
  NotAHeader,  // names no column of ours or the field's
  Refused,     // a needed column is missing, one stands twice, or too many
};

// What each column of a header holds, and the kept ones' names in their
// order.
struct HeaderColumns {
  std::vector<WorldColumn> columns;
  std::vector<KeptColumn> kept;
};

// The header of a tab-delimited file: our table or our older one when it
// names their columns exactly, else the field's layout.
HeaderVerdict readTabHeader(std::string_view line, SectorLayout& layout, HeaderColumns& header,
                            RowProblem& problem);

// A column's first character and the one past its end.
struct ColumnSpan {
  std::size_t first = 0;
  std::size_t end = 0;
};

// A line of runs of '-' apart by blanks: the column layout's separator.
bool isDashesLine(std::string_view line);
// The column layout's header cut where the separator's runs stand.
HeaderVerdict readColumnHeader(std::string_view line, std::string_view dashes,
                               std::vector<ColumnSpan>& spans, HeaderColumns& header,
                               RowProblem& problem);

// Whether a line has the legacy layout's hex and UWP: a world line.
bool looksLikeLegacyLine(std::string_view line);
// Whether a line names the Hex and UWP columns, one blank or more apart: a
// column layout's header.
bool namesHexAndUwp(std::string_view line);

// Lines without a world in every layout: blank ones and comments (#); in
// the legacy layout also routes ($) and subsector names (@).
bool isSkippedLine(SectorLayout layout, std::string_view line);

// The rows: the world as the line gives it, and the byte where its hex
// stands (where it would stand when it has none). False with the problem.
// The check of the whole file measures the texts (`measure`) and notes an
// allegiance or stars; a read that does not `take` the texts reads only
// what has rules of its own. `cuts` is room for where the fields stand,
// kept from row to row.
struct RowReader {
  const std::vector<WorldColumn>* columns = nullptr;  // the tab and column layouts'
  const std::vector<ColumnSpan>* spans = nullptr;     // the column layout's
  bool olderTable = false;
  bool measure = false;
  bool take = true;
  std::vector<std::size_t> cuts;
  bool allegianceOrStars = false;  // the check met a world with either
};
bool readTabRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                RowProblem& problem);
bool readColumnRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem);
bool readLegacyRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem);
