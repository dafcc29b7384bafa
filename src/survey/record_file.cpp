/*
 * Opens the table that worlds are recorded to and appends their rows. openWorldTable settles the
 * set of columns once and keeps it in the record; recordWorld makes both the row and the header
 * from that flag, so the two agree. recordDialogueWorld fills a SectorWorld first and then goes
 * through recordWorld as well.
 */
#include "survey/record_file.h"

#include <span>
#include <string>

#include "console/result_codes.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/world_record.h"
#include "sector/file_text.h"
#include "sector/world_table.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0501; }

void openWorldTable(RecordFile& record, std::string_view path, bool withAllegianceAndStars) {
  TextFile& table = record.table;
  bool empty = false;
  check(openForAppending(table, path, empty));
  // The caller's wish stands for an empty table; a header that is recognised below replaces it.
  record.withAllegianceAndStars = withAllegianceAndStars;
  std::string first;
  check(readFirstLine(table, first));
  // A table edited elsewhere: a spreadsheet's byte-order mark, CR LF line ends.
  if (first.starts_with(kByteOrderMark)) first.erase(0, kByteOrderMark.size());
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (empty) return;
  const auto header = [](bool withAllegiance) {
    const std::string_view text = worldTableHeader(withAllegiance);
    // Leaves off the header's line end, since the first line is compared without one.
    return text.substr(0, text.size() - 1);
  };
  if (first == header(false) || first == header(true)) {
    record.withAllegianceAndStars = first == header(true);
    return;
  }
  std::string words = escapedText(path) + ":1:1: ";
  if (first == olderTableHeader()) {
    words += "a table of the older layout, with other codes (make it anew with corvander --from '" +
             escapedText(path) + "' --format tab > new.tsv, then record to new.tsv)\n";
  } else {
    // The message names the shorter set of columns: all but the last joined by commas, the last
    // after "and".
    const auto columns = std::span(kTableColumns).first(kTableColumnsWithoutAllegiance);
    words += "not a table of worlds (expected its first line to name the columns " +
             joinedNames(columns.first(columns.size() - 1), ", ") + " and " +
             std::string(namesOf(columns.back()).name) + ", tab-separated)\n";
  }
  stopWithWords(kUnreadableFile, "corvander: " + words);
}

bool worldTableOpen(const RecordFile& record) { return record.table.mode == FileMode::Writing; }

void recordWorld(RecordFile& record, std::string_view hex, const SectorWorld& value) {
  std::string row;
  appendWorldRow(row, hex, value, record.withAllegianceAndStars);
  check(appendWhole(record.table, worldTableHeader(record.withAllegianceAndStars), row));
}

void recordDialogueWorld(RecordFile& record, std::uint64_t seed) {
  SectorWorld value;
  // Name and seed are set after this call, so that they stand over whatever it put there.
  takeGeneratedWorld(world, value);
  value.name = withoutTrailingBlanks(nameCellsText(world));
  value.seed = seed;
  recordWorld(record, withoutTrailingBlanks(world.hexLocation), value);
}
