// A world of a batch as a value, whether generated or read from a sector
// file: what every output of the batch is made from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/roll_journal.h"
#include "generation/world_record.h"
#include "report/world_words.h"
#include "sector/hex_grid.h"

// What a file does not know is kept so that it is written back as the file
// wrote it: a text of "?" (isNotKnown), a UWP's '?' starport and its
// digits of kDigitNotKnown or kDigitPlaceholder (world_words.h), a zone of
// '?', PBG digits of kDigitNotKnown.
struct SectorWorld {
  std::optional<Hex> hex;  // none for a world of --worlds
  std::string name;        // UTF-8, as generated or as the file gives it
  Uwp uwp;
  // The field's base codes as written: N, S or NS for a generated world; a
  // file's own letters (A for both, M military, ...) are kept as they are,
  // its "-" as none.
  std::string bases;
  bool nonMilitaryBase = false;
  std::string remarks;  // trade codes and other remarks, one blank apart
  char zone = 'G';      // G (green), A, R, '?', or another letter of a file
  // Population multiplier, planetoid belts and gas giants; none where a
  // file gives no PBG.
  std::optional<std::array<std::int16_t, 3>> pbg;
  std::string allegiance;  // empty where unknown
  std::string stars;
  std::optional<std::uint64_t> seed;  // the seed that makes the world again
  std::int16_t nature = 0;            // 1 to 4; 0 where unknown
  // The values of the file's kept columns (SectorFileSummary::keptColumns),
  // each after a tab, as the file has them; empty for a generated world.
  std::string kept;
  // The dice it was made from, rule by rule, where --explain asked for
  // them; none for a world read from a file.
  std::vector<RuleRoll> rolls;
};

// The field's mark of a value not known.
inline bool isNotKnown(std::string_view text) { return text.size() == 1 && text[0] == '?'; }

// How many characters a UTF-8 text holds: its bytes but the continuation
// bytes.
std::size_t characterCount(std::string_view text);

// What the base codes say: a naval base (N, or A for both), a scout base
// (S, or A).
bool hasNavalBase(const SectorWorld& value);
bool hasScoutBase(const SectorWorld& value);

// The record of the world as the report pages show it: the UWP in the
// profile line's digits ('?' for a value not known), the base flags, the
// trade codes among the remarks, the zone and the counts (-1 for counts not
// known), the nature, the name in the cells (its first 15 bytes). The
// inverse of takeGeneratedWorld for a generated world.
WorldRecord recordOfWorld(const SectorWorld& value);

// The world the record holds, as generated: UWP, bases, remarks (the trade
// codes), zone, PBG and nature. Hex, name and seed are the caller's.
void takeGeneratedWorld(const WorldRecord& record, SectorWorld& value);
