/*
 * Turns the rolls noted for one world into a heading and lines of text, appended in one call. For
 * each world the order is startNotingDice, the rules, stopNotingDice, appendWorldDice. Taking the
 * journal off leaves its rolls in place until the next start clears them.
 */
#include "control/explain_file.h"

#include <string>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/roll_journal.h"
#include "generation/world_record.h"
#include "report/roll_lines.h"
#include "report/world_words.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0103; }
namespace {

std::string_view trimmed(std::string_view text) {
  // Text of spaces alone, or none, gives an empty view.
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

void openExplainFile(ExplainFile& dice, std::string_view path) {
  bool empty = false;
  check(openForAppending(dice.file, path, empty));
}

bool explainFileOpen(const ExplainFile& dice) { return dice.file.mode == FileMode::Writing; }

void startNotingDice(ExplainFile& dice) {
  if (!explainFileOpen(dice)) return;
  dice.journal.rolls.clear();
  rollJournal = &dice.journal;
}

void stopNotingDice() { rollJournal = nullptr; }

void appendWorldDice(ExplainFile& dice, std::uint64_t seed) {
  const std::string cells = nameCellsText(world);
  // A view into `cells`, which has to stay alive until the heading is built.
  const std::string_view name = trimmed(cells);
  std::string lines = rollHeading(name, trimmed(world.hexLocation), seed, natureName(world.nature));
  lines += '\n';
  appendRollLines(lines, dice.journal.rolls, "\n");
  check(appendWhole(dice.file, {}, lines));
}
