// The names of a sector in comment lines at the head of its table, which
// the field's tools pass over and a table read back gives again:
//
//   # Sector: Marlowe Reach
//   # Subsector A: Vorlan
//   # Seed: 7
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sector/sector_file.h"
#include "sector/sector_metadata.h"

struct NameComments {
  SectorNames names;
  std::optional<std::uint64_t> seed;
};

// What the comment lines give: "Sector: NAME", "Subsector X: NAME" (X from
// A to P) and "Seed: N" (0 to 18446744073709551615), the words before the
// colon in any case; the first of each, names with their blanks collapsed.
// Other comment lines are passed over.
NameComments readNameComments(const std::vector<CommentLine>& comments);

// The lines, each with its LF: "# Sector: NAME" when it has a name, then
// "# Subsector X: NAME" for each subsector named (`subsector` alone when
// given), then "# Seed: N" when there is a seed.
void appendNameComments(std::string& out, const SectorNames& names, std::optional<int> subsector,
                        std::optional<std::uint64_t> seed);
