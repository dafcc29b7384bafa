/*
 * Compares the tab-separated rows and headers of the world table with literal text. Most cases
 * call fillOkoro(), change fields of the shared record world, then have recordValue() turn it into
 * a value for rowOf(). That order matters: a field has to be set before recordValue() reads the
 * record. A world read from a file is built directly as a SectorWorld instead.
 */
#include "sector/world_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sector/sector_test_support.h"

namespace {

std::string rowOf(const SectorWorld& value, bool withAllegianceAndStars = false) {
  std::string row;
  const auto hex = value.hex ? hexNumber(*value.hex) : std::array<char, 4>{};
  // The hex is passed apart from the value: four characters with no terminating zero, hence the
  // explicit length, or an empty view when the world has none. The array is a named local so that
  // the view stays valid during the call.
  appendWorldRow(row, value.hex ? std::string_view(hex.data(), 4) : std::string_view(), value,
                 withAllegianceAndStars);
  return row;
}

TEST(WorldTable, TheWorkedExampleAsARow) {
  fillOkoro();
  EXPECT_EQ(rowOf(recordValue(18446744073709551615ULL)),
            "0304\tOkoro\tB684977-8\tN\tyes\tHi\t\t513\tStandard\t18446744073709551615\n");
  EXPECT_EQ(worldTableHeader(false),
            "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n");
  EXPECT_EQ(worldTableHeader(true),
            "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\tAllegiance\t"
            "Stars\n");
}

// The codes of the field's map tools: N, S or NS, the non-military base a
// column of its own, the UWP in eHex (18 J, 19 K, 20 L; never I or O).
TEST(WorldTable, BasesAndDigitsAsTheMapToolsReadThem) {
  // Each string covers two columns, Bases and NonMilitary, with the tab between them: "\tyes" is
  // an empty Bases and then yes.
  const struct {
    int naval, scout, nonMilitary;
    const char* bases;
  } bases[] = {
      {0, 0, 0, "\t"},    {1, 1, 0, "NS\t"},    {1, 0, 0, "N\t"},    {0, 1, 0, "S\t"},
      {0, 0, 1, "\tyes"}, {1, 1, 1, "NS\tyes"}, {1, 0, 1, "N\tyes"}, {0, 1, 1, "S\tyes"},
  };
  for (const auto& row : bases) {
    fillOkoro();
    world.navalBase = static_cast<std::int16_t>(row.naval);
    world.scoutBase = static_cast<std::int16_t>(row.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(row.nonMilitary);
    EXPECT_EQ(rowOf(recordValue(0)),
              std::string("0304\tOkoro\tB684977-8\t") + row.bases + "\tHi\t\t513\tStandard\t0\n");
  }
  const struct {
    int law, tech;
    const char* uwp;
  } digits[] = {{17, 16, "B68497H-G"}, {18, 19, "B68497J-K"}, {20, 10, "B68497L-A"}};
  for (const auto& c : digits) {
    fillOkoro();
    world.lawLevel = static_cast<std::int16_t>(c.law);
    world.techLevel = static_cast<std::int16_t>(c.tech);
    // "0304\tOkoro\t" takes 4 + 1 + 5 + 1 = 11 characters, so the nine of the UWP start at offset
    // 11.
    EXPECT_EQ(rowOf(recordValue(0)).substr(11, 9), c.uwp);
  }
}

TEST(WorldTable, ZoneNatureAndWhatAFileLeavesOut) {
  fillOkoro();
  world.trade(TradeCode::Ag) = 1;
  world.trade(TradeCode::Wa) = 1;
  world.travelZone = 'R';
  EXPECT_EQ(rowOf(recordValue(7)),
            "0304\tOkoro\tB684977-8\tN\tyes\tAg Hi Wa\tR\t513\tStandard\t7\n");
  for (const auto& [nature, name] :
       {std::pair{Backwater, "Backwater"}, {Mature, "Mature"}, {Cluster, "Cluster"}}) {
    // The record is not refilled here, so the added codes and zone R stay in each row and only
    // nature and seed differ.
    world.nature = nature;
    EXPECT_EQ(rowOf(recordValue(1)),
              std::string("0304\tOkoro\tB684977-8\tN\tyes\tAg Hi Wa\tR\t513\t") + name + "\t1\n");
  }
  SectorWorld read;
  read.name = "Ch\xc3\xa2teau";
  read.uwp = {'X', {0, 0, 0, 0, 0, 0, 0}};
  read.allegiance = std::string("Na");
  read.stars = std::string("M2 V");
  // Unknown fields stay as empty columns, so the row still has its nine tabs. Allegiance and stars
  // are set but appear only when the flag asks for them.
  EXPECT_EQ(rowOf(read), "\tCh\xc3\xa2teau\tX000000-0\t\t\t\t\t\t\t\n");
  EXPECT_EQ(rowOf(read, true), "\tCh\xc3\xa2teau\tX000000-0\t\t\t\t\t\t\t\tNa\tM2 V\n");
}

}  // namespace
