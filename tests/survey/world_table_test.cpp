/*
 * Compares whole rows from appendWorldRow() with literal text. The row takes its fields from the
 * shared world, which each test fills first; only the seed is passed in.
 */
#include "survey/world_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/report_test_support.h"

namespace {

std::string rowOf(std::uint64_t seed) {
  std::string row;
  appendWorldRow(row, seed);
  return row;
}

TEST(WorldTable, TheWorkedExampleAsARow) {
  fillOkoro();
  // The seed is 2^64 - 1, the largest of its type, which a signed conversion would print as -1.
  // The empty zone keeps its tabs, so the row still has the header's nine columns.
  EXPECT_EQ(rowOf(18446744073709551615ULL),
            "0304\tOkoro\tB684977-8\tNM\tHi\t\t513\tStandard\t18446744073709551615\n");
  EXPECT_EQ(kWorldTableHeader, "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n");
}

TEST(WorldTable, FieldsAsTheProfileLineHasThem) {
  // Naval and scout bases together become A instead of NS, and a non-military base adds M behind,
  // so all three give AM.
  const struct {
    int naval, scout, nonMilitary;
    const char* bases;
  } bases[] = {
      {0, 0, 0, ""},  {1, 1, 0, "A"},  {1, 0, 0, "N"},  {0, 1, 0, "S"},
      {0, 0, 1, "M"}, {1, 1, 1, "AM"}, {1, 0, 1, "NM"}, {0, 1, 1, "SM"},
  };
  for (const auto& row : bases) {
    fillOkoro();
    world.navalBase = static_cast<std::int16_t>(row.naval);
    world.scoutBase = static_cast<std::int16_t>(row.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(row.nonMilitary);
    EXPECT_EQ(rowOf(0),
              std::string("0304\tOkoro\tB684977-8\t") + row.bases + "\tHi\t\t513\tStandard\t0\n");
  }

  // Several trade codes in their fixed order, a zone, a name of 13 letters,
  // blanks of the answers kept in front and dropped behind, each nature.
  fillOkoro();
  // Hi is already set by fillOkoro(), so it is expected between these two.
  world.trade(TradeCode::Ag) = 1;
  world.trade(TradeCode::Wa) = 1;
  world.travelZone = 'R';
  setName("Abcdefghijklm");
  world.hexLocation = " 12 ";
  EXPECT_EQ(rowOf(7), " 12\tAbcdefghijklm\tB684977-8\tNM\tAg Hi Wa\tR\t513\tStandard\t7\n");
  world.tradeCodes.fill(0);
  setName("");
  world.hexLocation = "";
  world.travelZone = 'A';
  for (const auto& [nature, name] :
       {std::pair{Backwater, "Backwater"}, {Mature, "Mature"}, {Cluster, "Cluster"}}) {
    // Only the nature changes from round to round; the fields emptied above stay empty.
    world.nature = nature;
    EXPECT_EQ(rowOf(1), std::string("\t\tB684977-8\tNM\t\tA\t513\t") + name + "\t1\n");
  }
}

}  // namespace
