/*
 * Takes one world at a time from seeding to the appended files, and leaves the program once the
 * answer is N. The steps pass their results on through shared state, so their order counts: the
 * reset comes before the rules, and the rules before the report and the files. anotherAnswer
 * carries the reply from the prompt to both loops.
 */
#include "control/main_loop.h"

#include "console/colours.h"
#include "console/random_source.h"
#include "console/runtime_error.h"
#include "console/text_console.h"
#include "control/explain_file.h"
#include "control/screen_frame.h"
#include "generation/generate_world.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "report/output_path.h"
#include "report/screen_report.h"
#include "report/world_file.h"
#include "survey/record_file.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0101; }
std::string anotherAnswer;
// Single characters are assigned: GCC 12 at -O3 warns wrongly (-Wrestrict)
// about a std::string assigned a string literal of one character.
void askAnotherWorld() {
  check(writeText("Do you wish to create another world ?"));
  check(readLine(255, anotherAnswer));
  // An empty line becomes x, neither Y nor N, so the question is put again.
  if (anotherAnswer.empty()) anotherAnswer = 'x';
  anotherAnswer.resize(1);
  if (anotherAnswer == "n") {
    anotherAnswer = 'N';
  } else if (anotherAnswer == "y") {
    anotherAnswer = 'Y';
  }
}

void runMainLoop(DialogueFiles& files) {
  anotherAnswer = 'Y';
  while (anotherAnswer != "N") {
    seedRandomFromClock();
    drawScreenFrame();
    showTitleScreen();
    check(clearWindow());
    configureOutputPath();
    resetWorld();
    startNotingDice(files.dice);
    chooseStarport();
    generateWorldRules();
    stopNotingDice();
    showWorldReport();
    writeWorldFile();
    closeWorldFile();
    // Both take this world's seed here, before the next pass seeds anew.
    if (worldTableOpen(files.record)) recordDialogueWorld(files.record, lastRandomSeed());
    if (explainFileOpen(files.dice)) appendWorldDice(files.dice, lastRandomSeed());
    do {
      askAnotherWorld();
    } while (anotherAnswer != "N" && anotherAnswer != "Y");
  }
  // The window is set to the full 80 by 25 first, so that the clearing reaches beyond the panel.
  check(setWindow(1, 1, 80, 25));
  check(setBackgroundColour(kBlack));
  check(clearWindow());
  check(setTextColour(kWhite));
  leaveProgram(0);
}
