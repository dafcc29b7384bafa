// The dice a world is made from, as the rules note them in an attached
// journal, told as the lines of --explain.
#include "generation/roll_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/generate_world.h"
#include "generation/starport_selection.h"
#include "generation/tech_and_bases.h"
#include "generation/world_test_support.h"
#include "report/roll_lines.h"

namespace {

class RollJournalTest : public GenerationTest {
 protected:
  void SetUp() override {
    GenerationTest::SetUp();
    rollJournal = &journal;
  }
  void TearDown() override {
    rollJournal = nullptr;
    GenerationTest::TearDown();
  }
  std::string lines() const {
    std::string text;
    appendRollLines(text, journal.rolls, "\n");
    return text;
  }
  RollJournal journal;
};

// Every special case and limit at once: size 0, a tech level raised to 0,
// no gas giants, belts from a second roll.
TEST_F(RollJournalTest, NotesEachRuleWithItsModifiersAndLimits) {
  world.starport = 'X';
  scriptDraws(join({rolls({2, 7, 12, 10, 12, 2}), {face(1)}, {1, 4}, rolls({4}), rolls({8, 12})}));
  generateWorldRules();
  expectScriptUsedUp();
  EXPECT_EQ(lines(),
            "  size: dice 1 1; -2 the rule; result 0\n"
            "  atmosphere: dice 6 1; size 0 gives 0; result 0\n"
            "  hydrographics: dice 6 6; size 1 or less gives 0; result 0\n"
            "  population: dice 6 4; -2 the rule; result 8\n"
            "  government: dice 6 6; -7 the rule, +8 population 8; result 13\n"
            "  law level: dice 1 1; -7 the rule, +13 government 13; result 8\n"
            "  tech level: die 1; -4 starport X, +2 size 1 or less, +1 size less than 4, -2 "
            "government 13; at least 0 (was -2); result 0\n"
            "  population multiplier: dice 1 4; +5 coin 1; result 9\n"
            "  gas giants: dice 3 1; presence 4 or less gives none; result 0\n"
            "  planetoid belts: dice 6 2, then 6 6; the second roll on the table; result 3\n");
  EXPECT_EQ(world.techLevel, 0);
  EXPECT_EQ(world.planetoidBelts, 3);
}

TEST_F(RollJournalTest, NotesTheStarportsTableAndEachBaseRoll) {
  world.nature = Cluster;
  scriptDraws(join({rolls({10}), rolls({7})}));
  rollStarport();
  generateBases();
  expectScriptUsedUp();
  EXPECT_EQ(world.starport, 'D');
  EXPECT_EQ(lines(),
            "  starport: dice 6 4; the Cluster table; result D\n"
            "  scout base: dice 6 1; present on 7 or more; result present\n");
}

}  // namespace
