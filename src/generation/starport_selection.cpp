/*
 * Settles the region's nature and then the starport class by asking at the console. The nature
 * comes first because it picks the table that a rolled starport is read from. A second question
 * leads either to the picker, which loops until it gets a valid class, or to a two-dice roll. Both
 * paths leave their answer in the shared world record, and only the roll is noted in the journal.
 */
#include "generation/starport_selection.h"

#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/runtime_error.h"
#include "console/text_console.h"
#include "control/screen_frame.h"
#include "generation/dice.h"
#include "generation/roll_journal.h"
#include "generation/world_record.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0302; }
namespace {
constexpr std::size_t kAnswerCapacity = 255;

// Fifteen lines, which leave row 16 for the refusal message. The letter boxes stand at fixed rows,
// so a line more or less here would part the prompt from them.
constexpr std::string_view kPortList[] = {
    "PORT TYPES :-",
    " A.-Largest ,usually includes StarShip building yards.",
    "    All repairs possible + Engine Overhaul.",
    "    Chance of all types of bases [ie military etc.]",
    " B. 2nd largest ,SpaceShip building yards + StarShip repair dock.",
    "    All repairs possible + engine overhaul.",
    "    Good chance of naval,scout +non-military bases.",
    " C. Medium sized.Maybe SpaceShip construction.Minor-Major StS repairs.",
    "    Engine overhaul not possible.Chance of scout+ non military bases.",
    " D. Small. Minor repairs.Possibly refueling.",
    "    Engine overhaul not possible.Chance of scout base.",
    " E. Tiny.Usually just a landing strip.Maybe refuelling.",
    "    No engine overhaul possible.No bases.",
    " X. None.Crash landings !!!.",
    "    Nothing present.",
};

// Reads one nature answer; 0 unless it is a whole number from 1 to 4.
std::int16_t readNature() {
  bool isInteger = false;
  long value = 0;
  check(readInteger(isInteger, value));
  // The range is tested on the long, before narrowing: 65537 cast first would become 1 and pass as
  // Backwater.
  if (!isInteger || value < Backwater || value > Cluster) return 0;
  return static_cast<std::int16_t>(value);
}

// Backwater, Standard, Mature, Cluster: the letter for each total 2 to 12.
constexpr std::string_view kStarportTables[] = {
    "AABBCCCDEEX",
    "AAABBCCDEEX",
    "AAABBCCDEEE",
    "AAAABBCCDEX",
};

// In the order of kStarportTables, as both are indexed by nature - 1.
constexpr std::string_view kNatureTables[] = {"Backwater", "Standard", "Mature", "Cluster"};

// The last character of the answer, A for an empty one; the lower-case
// class letters are raised, nothing else is changed.
char choiceOf(const std::string& answer) {
  if (answer.empty()) return 'A';
  const char last = answer.back();
  switch (last) {
    case 'a':
    case 'b':
    case 'c':
    case 'd':
    case 'e':
    case 'x': return static_cast<char>(last - 'a' + 'A');
    // Capitals pass through here, and so does anything invalid, which isStarportClass then
    // refuses: "ab" gives B, but "a " gives a blank.
    default: return last;
  }
}

bool isStarportClass(char choice) {
  return std::string_view("ABCDEX").find(choice) != std::string_view::npos;
}

// Noted out of the rules' way: the plain run pays only the test.
[[gnu::cold, gnu::noinline]] void noteStarport() {
  // Copies world.lastRoll, so it has to run before any other dice are thrown.
  RuleRoll& entry = noteRule("starport", true);
  noteLimit(entry).add("the ").add(kNatureTables[world.nature - 1]).add(" table");
  entry.kind = RollResultKind::Letter;
  entry.result = static_cast<unsigned char>(world.starport);
}

}  // namespace

void chooseStarport() {
  // Zero is outside the range, so the loop asks at least once even when the record still holds an
  // earlier nature.
  world.nature = 0;
  check(clearWindow());
  while (world.nature < Backwater || world.nature > Cluster) {
    check(writeTextLine("Input nature :1-Backwater "));
    check(writeTextLine("             :2-Standard "));
    check(writeTextLine("             :3-Mature"));
    check(writeText("             :4-Cluster      .:"));
    world.nature = readNature();
    // Cleared before the message is written, so that the message stays visible above the repeated
    // prompt.
    check(clearWindow());
    if (world.nature == 0) check(writeTextLine("A value between 1 & 4 please."));
  }
  // Only the whole answer counts: an empty line or "yes" asks again.
  for (;;) {
    check(writeLine());
    check(writeLine());
    check(writeText("Do you wish to Determine starport size ?[else comp. will do so]...>"));
    std::string answer;
    check(readLine(kAnswerCapacity, answer));
    if (answer == "y" || answer == "Y") {
      pickStarportByHand();
      return;
    }
    if (answer == "n" || answer == "N") {
      rollStarport();
      return;
    }
  }
}

void rollStarport() {
  rollTwoDice();
  // Totals 2 to 12 become positions 0 to 10. With a total of 12, Mature gives E and Cluster gives
  // X. A nature of 0 would index before the first table, so it must be set by now.
  world.starport = kStarportTables[world.nature - 1][world.lastRoll.rollTotal - 2];
  if (rollJournal != nullptr) [[unlikely]]
    noteStarport();
}

void drawLetterBox(std::int16_t box) {
  const int column = 10 + 2 * box;
  // One column wide and two rows high: the cursor wraps to the lower cell after the letter.
  check(setWindow(column, 18, column, 19));
  check(setBackgroundColour(kRed));
  check(clearWindow());
  check(writeText(std::string_view("ABCDEX").substr(static_cast<std::size_t>(box - 1), 1)));
}

void drawPickerScreen(bool afterRefusal) {
  if (afterRefusal) {
    // The answer was read in the red choice box: back to the panel.
    selectPanel();
  }
  check(clearWindow());
  for (const std::string_view line : kPortList) check(writeTextLine(line));
  // The message takes the empty row 16, so the prompt stays on row 17.
  if (afterRefusal) check(writeText("An A,B,C,D,E or X please."));
  check(writeLine());
  check(writeText("Choose type..: [ DEFAULT = A ] Current choice :"));
  for (std::int16_t box = 1; box <= 6; ++box) drawLetterBox(box);
  // The red set by the last letter box is still current, so this box is cleared to red too.
  check(setWindow(40, 18, 40, 19));
  check(clearWindow());
  check(writeText("A"));  // wraps: the cursor goes to the lower cell
}

void pickStarportByHand() {
  world.starport = 'A';
  bool refused = false;
  for (;;) {
    drawPickerScreen(refused);
    std::string answer;
    check(readLine(kAnswerCapacity, answer));
    const char choice = choiceOf(answer);
    if (isStarportClass(choice)) {
      // Stored only once valid; until then the record keeps the default A that the choice box
      // shows.
      world.starport = choice;
      drawScreenFrame();
      return;
    }
    refused = true;
  }
}
