/*
 * Checks the one-line title of a sector world against texts written out by hand, one row per case.
 * Every case starts from the same filled record, overrides five values in it, and then compares
 * both the plain title and the form appended to an SVG.
 */
#include "map/world_title.h"

#include <gtest/gtest.h>

#include "sector/sector_test_support.h"

namespace {

TEST(WorldTitle, AWorldsTitleNamesItsHexUwpBasesRemarksAndZone) {
  const struct {
    int size;
    const char* bases;
    bool nonMilitary;
    const char* remarks;
    // Numeric 0 reads as green zone, like G; a character other than G, A or R is shown as it is,
    // so F gives zone F.
    char zone;
    const char* title;
  } cases[] = {
      {6, "NS", false, "Hi", 'G',
       "Okoro (0304): B684977-8; naval base, scout base; Hi; green zone"},
      {0, "", true, "As Va", 'A',
       "Okoro (0304): B084977-8, planetoid belt; non-military base; As Va; amber zone"},
      {6, "A", false, "", 'R',
       "Okoro (0304): B684977-8; naval base, scout base; no remarks; red zone"},
      {6, "MW", false, "Ni", 'F', "Okoro (0304): B684977-8; military base, base W; Ni; zone F"},
      {6, "", false, "Ni", 0, "Okoro (0304): B684977-8; no bases; Ni; green zone"},
      {6, "S", true, "<Ni> & \"Lo\"", 'G',
       "Okoro (0304): B684977-8; scout base, non-military base; <Ni> & \"Lo\"; green zone"},
      {6, "M<", false, "", '&',
       "Okoro (0304): B684977-8; military base, base <; no remarks; zone &"},
  };
  for (const auto& c : cases) {
    fillOkoro();
    SectorWorld value = recordValue();
    // The first profile value is the size: 0 turns B684977-8 into B084977-8 and adds the words
    // planetoid belt.
    value.uwp.values[0] = static_cast<std::int16_t>(c.size);
    value.bases = c.bases;
    value.nonMilitaryBase = c.nonMilitary;
    value.remarks = c.remarks;
    value.zone = c.zone;
    EXPECT_EQ(worldTitle(value), c.title);
    // As the map writes it: the same, escaped.
    SvgOut svg;
    appendWorldTitle(svg, value);
    SvgOut escaped;
    appendXmlText(escaped, c.title);
    EXPECT_EQ(svg.written(), escaped.written());
  }
}

}  // namespace
