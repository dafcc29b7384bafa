/*
 * Checks the column layout of a sector listing by comparing complete texts: header, rule and rows.
 * Each test builds its worlds from one template record and changes single fields, then layoutOf
 * runs the measuring, header and row functions in the order they depend on.
 */
#include "sector/column_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SectorWorld worldOf(std::string name, std::string remarks) {
  SectorWorld value;
  value.hex = Hex{3, 4};
  value.name = std::move(name);
  value.uwp = {'B', {6, 8, 4, 9, 7, 7, 18}};
  value.bases = "NS";
  value.remarks = std::move(remarks);
  value.zone = 'A';
  value.pbg = {{5, 1, 3}};
  value.allegiance = "ImDd";
  value.stars = "G2 V";
  return value;
}

std::string layoutOf(const std::vector<SectorWorld>& worlds) {
  ColumnWidths widths = startColumnWidths();
  // All worlds are measured before anything is written, because a width depends on rows still to
  // come: Okoro is padded to 12 for the longer name below it.
  for (const SectorWorld& value : worlds) measureColumns(widths, value);
  std::string out;
  appendColumnHeader(out, widths);
  for (const SectorWorld& value : worlds) appendColumnRow(out, widths, value);
  return out;
}

// Each column as wide as its longest value and its name; nothing cut, no
// trailing blanks; characters counted, not bytes.
TEST(ColumnFormat, ColumnsAsWideAsTheirLongestValue) {
  SectorWorld plain = worldOf("Ch\xc3\xa2teau Vert", "Hi In");
  plain.hex = Hex{32, 40};
  EXPECT_EQ(layoutOf({worldOf("Okoro", "Ag Ni Ri"), plain}),
            "Hex  Name         UWP       Remarks  B  Z PBG A    Stellar\n"
            "---- ------------ --------- -------- -- - --- ---- -------\n"
            "0304 Okoro        B684977-J Ag Ni Ri NS A 513 ImDd G2 V\n"
            "3240 Ch\xc3\xa2teau Vert B684977-J Hi In    NS A 513 ImDd G2 V\n");
}

// NonMilitary, Nature and Seed stand only where some world has one; a field
// a world lacks is blank.
TEST(ColumnFormat, OwnColumnsOnlyWhereAWorldHasThem) {
  SectorWorld generated = worldOf("Okoro", "");
  generated.nonMilitaryBase = true;
  generated.nature = 2;
  // The largest unsigned 64-bit value, whose 20 digits set the width of the Seed column.
  generated.seed = 18446744073709551615ULL;
  SectorWorld read = worldOf("Zed", "Lo");
  read.pbg.reset();
  // Zone G prints as a blank, the same as a missing value.
  read.zone = 'G';
  read.allegiance.clear();
  EXPECT_EQ(layoutOf({generated, read}),
            "Hex  Name  UWP       Remarks B  NonMilitary Z PBG A    Stellar Nature   Seed\n"
            "---- ----- --------- ------- -- ----------- - --- ---- ------- -------- "
            "--------------------\n"
            "0304 Okoro B684977-J         NS yes         A 513 ImDd G2 V    Standard "
            "18446744073709551615\n"
            "0304 Zed   B684977-J Lo      NS                        G2 V\n");
}

}  // namespace
