/*
 * Builds tab-separated rows for worlds and appends them to one table file held for the whole
 * program. openWorldTable must run before a world is recorded: it opens the file and settles, from
 * the request or from a header already there, which columns the rows take. recordWorld then uses
 * that choice for row and header alike, and recordDialogueWorld reaches the file through it.
 * appendWorldRow touches none of this state.
 */
#include "survey/world_table.h"

#include <cstring>

#include "console/byte_io.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/world_record.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0501; }
namespace {
TextFile table = describedFile("the world table", {});
// Set by openWorldTable; an existing header overrides what the caller asked for.
bool tableWithAllegiance = false;

// The header of the table before it took the field's codes.
constexpr std::string_view kOlderHeader = "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed";

// Both headers carry their line feed, ready to be written; openWorldTable cuts it off to compare.
constexpr std::string_view kHeader =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n";
constexpr std::string_view kHeaderWithAllegiance =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\tAllegiance\tStars\n";

}  // namespace

std::string_view worldTableHeader(bool withAllegianceAndStars) {
  return withAllegianceAndStars ? kHeaderWithAllegiance : kHeader;
}

// The result is a view into the caller's text, which must outlive it. Only spaces count as blanks,
// and a text of nothing else gives an empty view.
std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

namespace {

// Returns where the next field goes. The caller must have made room for the text beforehand.
char* put(char* at, std::string_view text) {
  // An empty text may have no bytes at all to copy from.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Bytes of a row beside its texts: the UWP, the codes, the seed, the tabs.
constexpr std::size_t kRowBesideTexts = 96;

}  // namespace

void appendWorldRow(std::string& out, std::string_view hex, const SectorWorld& value,
                    bool withAllegianceAndStars) {
  // Made in one piece and appended whole: field by field to the string cost
  // twice the instructions.
  std::size_t size =
      kRowBesideTexts + hex.size() + value.name.size() + value.bases.size() + value.remarks.size();
  // The writes below rely on this sum as an upper bound, so a new text field must be counted here.
  // Texts of 416 bytes in all make 512 and still use the buffer; one more byte takes longRow.
  if (withAllegianceAndStars) size += value.allegiance.size() + value.stars.size();
  char buffer[512];
  std::string longRow;
  if (size > sizeof buffer) longRow.resize(size);
  char* const start = size > sizeof buffer ? longRow.data() : buffer;
  char* at = put(start, hex);
  *at++ = '\t';
  at = put(at, value.name);
  *at++ = '\t';
  at = putUwp(at, value.uwp, DigitAlphabet::EHex);
  *at++ = '\t';
  at = put(at, value.bases);
  *at++ = '\t';
  if (value.nonMilitaryBase) at = put(at, "yes");
  *at++ = '\t';
  at = put(at, value.remarks);
  *at++ = '\t';
  at = put(at, zoneCode(value.zone));
  *at++ = '\t';
  if (value.pbg) {
    const auto& counts = *value.pbg;
    const auto digits = pbgText(counts[0], counts[1], counts[2]);
    at = put(at, std::string_view(digits.data(), digits.size()));
  }
  *at++ = '\t';
  at = put(at, natureName(value.nature));
  *at++ = '\t';
  if (value.seed) at = putDecimal(at, *value.seed);
  if (withAllegianceAndStars) {
    *at++ = '\t';
    at = put(at, value.allegiance);
    *at++ = '\t';
    at = put(at, value.stars);
  }
  *at++ = '\n';
  // The size was an estimate, so the row ends at the last byte written.
  out.append(start, at);
}

void openWorldTable(std::string_view path, bool withAllegianceAndStars) {
  bool empty = false;
  check(openForAppending(table, path, empty));
  tableWithAllegiance = withAllegianceAndStars;
  std::string first;
  check(readFirstLine(table, first));
  if (!first.empty() && first.back() == '\r') first.pop_back();  // a table edited elsewhere
  // A new table keeps the columns asked for; its header goes out with the first row.
  if (empty) return;
  const auto header = [](bool withAllegiance) {
    const std::string_view text = worldTableHeader(withAllegiance);
    return text.substr(0, text.size() - 1);
  };
  if (first == header(false) || first == header(true)) {
    // Asked for twelve columns on a table that has ten, the rows keep to ten.
    tableWithAllegiance = first == header(true);
    return;
  }
  std::string words = escapedText(path) + ":1:1: ";
  if (first == kOlderHeader) {
    words += "a table of the older layout, with other codes (make it anew with corvander --from '" +
             escapedText(path) + "' --format tab > new.tsv, then record to new.tsv)\n";
  } else {
    words +=
        "not a table of worlds (expected its first line to name the columns Hex, Name, UWP, "
        "Bases, NonMilitary, Remarks, Zone, PBG, Nature and Seed, tab-separated)\n";
  }
  stopWithWords(kUnreadableTable, "corvander: " + words);
}

bool worldTableOpen() { return table.mode == FileMode::Writing; }

void recordWorld(std::string_view hex, const SectorWorld& value) {
  std::string row;
  appendWorldRow(row, hex, value, tableWithAllegiance);
  check(appendWhole(table, worldTableHeader(tableWithAllegiance), row));
}

// The seed is only noted in the row; nothing is drawn from it here, as the shared world already
// holds the result.
void recordDialogueWorld(std::uint64_t seed) {
  SectorWorld value;
  takeGeneratedWorld(world, value);
  value.name =
      withoutTrailingBlanks(std::string_view(world.nameCells.data(), world.nameCells.size()));
  value.seed = seed;
  recordWorld(withoutTrailingBlanks(world.hexLocation), value);
}
