// The lines of a batch for one world, each with its LF: the profile line, or
// a JSON object. The tab-separated row is the world table's
// (appendWorldRow).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sector/sector_world.h"
#include "sector/world_columns.h"

// The profile line of the report, with the world's name (padded to 15
// characters, never cut) and hex (blank for none), and LF.
void appendProfileLine(std::string& out, const SectorWorld& value);

// The world's three report pages as its world file holds them: 22 lines
// with CR LF between them and none after the profile line, which is the
// text format's. A world read from a file shows what it holds: '?' for a
// digit or a count not known, the trade codes among its remarks.
void appendReportPages(std::string& out, const SectorWorld& value);

// The dice behind the world as a JSON array of objects, one a rule: rule,
// dice (each face), modifiers ([{reason, value}]), limits (texts) and
// result (a number, the starport's letter, or true and false for a base).
void appendJsonRolls(std::string& out, const std::vector<RuleRoll>& rolls);

// One JSON object: hex (null when the world has none), name, starport, the
// seven characteristics and the tech level as numbers, uwp (eHex), bases
// (naval, scout, nonMilitary and the codes as written), remarks, tradeCodes
// (the remarks that are codes), zone (G, A or R), the three counts,
// allegiance, stars, nature, and the seed as a decimal string; null for
// what the world does not know (a file's "?" too). Then the world's values
// of a file's kept columns: the field's known ones under their keys
// (importance, economic, ...), the rest in an object "extra" by their names.
void appendJsonLine(std::string& out, const SectorWorld& value,
                    std::span<const KeptColumn> kept = {});

// JSON lines put together one after another in a buffer of `room` bytes (at
// least kJsonLinesRoom), which goes to the end of `out` when a line finds
// too little room left, and with flushJsonLines. A batch sends the buffer
// out itself once it is nearly full, with no copy of its lines.
constexpr std::size_t kJsonLinesRoom = 2048;
struct JsonLines {
  std::string& out;
  char* start;
  std::size_t room;
  char* at = start;  // the end of the lines put together
};
void putJsonLine(JsonLines& lines, const SectorWorld& value, std::span<const KeptColumn> kept = {});
void flushJsonLines(JsonLines& lines);

// A JSON string: the text in quotes, with what JSON requires escaped.
void appendJsonString(std::string& out, std::string_view text);
