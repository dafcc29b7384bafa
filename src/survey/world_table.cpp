#include "survey/world_table.h"

#include <charconv>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/world_record.h"
#include "report/profile_line.h"
#include "report/report_lines.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0501; }
namespace {
TextFile table = describedFile("the world table", {});
bool headerOwed = false;

void appendDigit(std::string& out, std::int16_t value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::array<char, 9> worldUwp() {
  return {
      world.starport,        world.sizeDigit,       world.atmosphereDigit, world.hydrographicsDigit,
      world.populationDigit, world.governmentDigit, world.lawDigit,        '-',
      world.techDigit};
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view worldName() {
  return withoutTrailingBlanks(std::string_view(world.nameCells.data(), world.nameCells.size()));
}

std::string_view natureName(std::int16_t nature) {
  switch (nature) {
    case Backwater: return "Backwater";
    case Standard: return "Standard";
    case Mature: return "Mature";
    case Cluster: return "Cluster";
    default: return "";
  }
}

void appendWorldRow(std::string& out, std::uint64_t seed) {
  out += withoutTrailingBlanks(world.hexLocation);
  out += '\t';
  out += worldName();
  out += '\t';
  out += uwpText(worldUwp());
  out += '\t';
  out += baseLetters();
  out += '\t';
  out += withoutTrailingBlanks(tradeItems(" "));  // the profile line's items, one blank apart
  out += '\t';
  if (world.travelZone != 'G') out += world.travelZone;
  out += '\t';
  appendDigit(out, world.populationMultiplier);
  appendDigit(out, world.planetoidBelts);
  appendDigit(out, world.gasGiants);
  out += '\t';
  out.append(natureName(world.nature));
  out += '\t';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, seed).ptr;
  out.append(digits, end);
  out += '\n';
}

void openWorldTable(std::string_view path) {
  bool empty = false;
  check(openForAppending(table, path, empty));
  headerOwed = empty;
}

bool worldTableOpen() { return table.mode == FileMode::Writing; }

void recordWorld(std::uint64_t seed) {
  std::string row;
  if (headerOwed) row = kWorldTableHeader;
  appendWorldRow(row, seed);
  check(writeText(table, row));
  check(flushFile(table));
  headerOwed = false;
}
