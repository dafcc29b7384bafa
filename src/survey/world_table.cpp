#include "survey/world_table.h"

#include <charconv>

#include "console/byte_io.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/world_record.h"

namespace {

TextFile table = describedFile("the world table", {});
bool tableWithAllegiance = false;

// The header of the table before it took the field's codes.
constexpr std::string_view kOlderHeader = "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed";

constexpr std::string_view kHeader =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n";
constexpr std::string_view kHeaderWithAllegiance =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\tAllegiance\tStars\n";

}  // namespace

std::string_view worldTableHeader(bool withAllegianceAndStars) {
  return withAllegianceAndStars ? kHeaderWithAllegiance : kHeader;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void appendWorldRow(std::string& out, std::string_view hex, const SectorWorld& value,
                    bool withAllegianceAndStars) {
  out += hex;
  out += '\t';
  out += value.name;
  out += '\t';
  out += uwpView(uwpText(value.uwp, DigitAlphabet::EHex));
  out += '\t';
  out += value.bases;
  out += '\t';
  if (value.nonMilitaryBase) out += "yes";
  out += '\t';
  out += value.remarks;
  out += '\t';
  out += zoneCode(value.zone);
  out += '\t';
  if (value.pbg) {
    const auto& counts = *value.pbg;
    const auto digits = pbgText(counts[0], counts[1], counts[2]);
    out.append(digits.data(), digits.size());
  }
  out += '\t';
  out += natureName(value.nature);
  out += '\t';
  if (value.seed) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, *value.seed).ptr;
    out.append(digits, end);
  }
  if (withAllegianceAndStars) {
    out += '\t';
    out += value.allegiance;
    out += '\t';
    out += value.stars;
  }
  out += '\n';
}

void openWorldTable(std::string_view path, bool withAllegianceAndStars) {
  bool empty = false;
  check(openForAppending(table, path, empty));
  tableWithAllegiance = withAllegianceAndStars;
  std::string first;
  check(readFirstLine(table, first));
  if (!first.empty() && first.back() == '\r') first.pop_back();  // a table edited elsewhere
  if (empty) return;
  const auto header = [](bool withAllegiance) {
    const std::string_view text = worldTableHeader(withAllegiance);
    return text.substr(0, text.size() - 1);
  };
  if (first == header(false) || first == header(true)) {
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

void recordDialogueWorld(std::uint64_t seed) {
  SectorWorld value;
  takeGeneratedWorld(world, value);
  value.name =
      withoutTrailingBlanks(std::string_view(world.nameCells.data(), world.nameCells.size()));
  value.seed = seed;
  recordWorld(withoutTrailingBlanks(world.hexLocation), value);
}
