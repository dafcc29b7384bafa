/*
 * Checks the map's SVG by searching the text that the append functions add to a string, without an
 * XML parser. The layout tests draw the start of a map and read the hex numbers' positions back
 * through numberPlaces(); the world test changes the shared world, takes a SectorWorld from
 * recordValue() and counts the shapes drawn for it. Colours, attribute order and number formats
 * are matched literally, so a change in how the SVG is written has to be followed here.
 */
#include "survey/sector_map.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "survey/survey_test_support.h"

namespace {

struct Place {
  double x = 0;
  double y = 0;
};

// Where the grid writes each hex's number.
std::map<std::string, Place> numberPlaces(const std::string& svg) {
  // Static, as the iterators below keep a pointer to the regex. Only texts of exactly four digits
  // match, and a number written twice keeps its later place.
  static const std::regex kNumber(
      R"re(<text x="([0-9.]+)" y="([0-9.]+)" [^>]*>([0-9]{4})</text>)re");
  std::map<std::string, Place> places;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kNumber);
       it != std::sregex_iterator(); ++it) {
    places[(*it)[3]] = {std::stod((*it)[1]), std::stod((*it)[2])};
  }
  return places;
}

SurveyOptions optionsFor(SurveyMode mode) {
  SurveyOptions survey;
  survey.mode = mode;
  return survey;
}

// Flat-topped hexes in columns: 0101 at the top left, each row one hex
// height lower, each column three quarters of a hex width to the right, even
// columns half a hex lower.
TEST(SectorMap, HexesStandInColumnsWithEvenOnesHalfAHexLower) {
  for (const SurveyMode mode : {SurveyMode::Subsector, SurveyMode::Sector}) {
    std::string svg;
    appendMapStart(svg, optionsFor(mode), 7);
    const auto places = numberPlaces(svg);
    ASSERT_EQ(places.size(), static_cast<std::size_t>(surveyArea(optionsFor(mode)).hexCount()));
    const Place first = places.at("0101");
    for (const auto& [number, place] : places) {
      const int column = std::stoi(number.substr(0, 2));
      const int row = std::stoi(number.substr(2, 2));
      // A hex 22 wide gives a column step of 16.5 and a height of 22 * sqrt(3) / 2 = 19.0526. Hex
      // 0203 is thus expected 16.5 to the right of 0101 and 19.0526 * 2.5 = 47.63 below it.
      EXPECT_NEAR(place.x, first.x + 16.5 * (column - 1), 0.011) << number;
      EXPECT_NEAR(place.y, first.y + 19.0526 * (row - 1 + (column % 2 == 0 ? 0.5 : 0)), 0.011)
          << number;
    }
  }
}

// The page of a subsector prints on A4 and on Letter within their margins.
TEST(SectorMap, SubsectorFitsAPrintedPage) {
  std::string svg;
  appendMapStart(svg, optionsFor(SurveyMode::Subsector), 7);
  std::smatch size;
  ASSERT_TRUE(
      std::regex_search(svg, size, std::regex(R"re(width="([0-9.]+)mm" height="([0-9.]+)mm")re")));
  // A4 limits the width, 210 mm less 20 mm, and Letter the height, 279.4 mm less 25.4 mm.
  EXPECT_LE(std::stod(size[1]), 190.0);
  EXPECT_LE(std::stod(size[2]), 254.0);
  EXPECT_NE(svg.find("<title>Subsector A, seed 7</title>"), std::string::npos);
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(SectorMap, AWorldShowsItsWaterZoneBasesAndGasGiants) {
  const struct {
    int hydrographics, naval, scout, nonMilitary, gasGiants;
    char zone;
  } cases[] = {
      {0, 0, 0, 0, 0, 'G'}, {4, 1, 0, 0, 0, 'A'},  {1, 0, 1, 0, 2, 'R'},
      {0, 1, 1, 1, 1, 'G'}, {10, 0, 0, 1, 0, 'A'},
  };
  for (const auto& c : cases) {
    // Each case starts from the same world. recordValue() has to come after the changes, since it
    // takes no arguments and reads the world as it then stands.
    fillOkoro();
    world.hydrographics = static_cast<std::int16_t>(c.hydrographics);
    world.navalBase = static_cast<std::int16_t>(c.naval);
    world.scoutBase = static_cast<std::int16_t>(c.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(c.nonMilitary);
    world.gasGiants = static_cast<std::int16_t>(c.gasGiants);
    world.travelZone = c.zone;
    const SectorWorld value = recordValue();
    std::string svg;
    appendMapWorld(svg, optionsFor(SurveyMode::Subsector), value);
    SCOPED_TRACE(svg);
    EXPECT_EQ(count(svg, "fill=\"#2f6db5\""), c.hydrographics > 0 ? 1 : 0);
    EXPECT_EQ(count(svg, "stroke=\"#e69b00\""), c.zone == 'A' ? 1 : 0);
    EXPECT_EQ(count(svg, "stroke=\"#cc1f1f\""), c.zone == 'R' ? 1 : 0);
    // The naval star has ten corners, the scout triangle three.
    EXPECT_EQ(std::regex_search(svg, std::regex("<polygon points=\"([^ \"]+ ){9}[^ \"]+\"")),
              c.naval == 1);
    // The quotes at both ends fix the number of points, so the star's ten cannot pass for a
    // triangle.
    EXPECT_EQ(std::regex_search(svg, std::regex("<polygon points=\"[^ \"]+ [^ \"]+ [^ \"]+\"")),
              c.scout == 1);
    EXPECT_EQ(count(svg, "<rect"), c.nonMilitary);
    // The ellipse shows presence, not number: two gas giants still make one.
    EXPECT_EQ(count(svg, "<ellipse"), c.gasGiants > 0 ? 1 : 0);
    EXPECT_NE(svg.find(">Okoro</text>"), std::string::npos);
    // Hydrographics is the fourth character of the profile and stays a single digit: 4 gives
    // B684977-8, 10 gives B68A977-8.
    EXPECT_NE(svg.find(std::string(">B68") + eHexDigit(c.hydrographics) + "977-8</text>"),
              std::string::npos);
    EXPECT_NE(svg.find(" font-weight=\"bold\">B</text>"), std::string::npos);
  }
}

// A subsector of the sector keeps the sector's numbers, on the same page
// as subsector A.
TEST(SectorMap, SubsectorCIsNumberedAsInTheSector) {
  SurveyOptions c = optionsFor(SurveyMode::Subsector);
  // Subsectors count from 0, so 2 is C. Two blocks of eight columns come before it, which leaves
  // it columns 17 to 24 with 10 rows, 80 hexes.
  c.subsector = 2;
  std::string svg;
  appendMapStart(svg, c, 7);
  const auto places = numberPlaces(svg);
  ASSERT_EQ(places.size(), 80u);
  // All keys have four digits, so the map's text order is by column, then row, and its two ends
  // are the first and the last hex.
  EXPECT_EQ(places.begin()->first, "1701");
  EXPECT_EQ(places.rbegin()->first, "2410");
  EXPECT_NE(svg.find("<title>Subsector C, seed 7</title>"), std::string::npos);
  std::string a;
  appendMapStart(a, optionsFor(SurveyMode::Subsector), 7);
  EXPECT_NEAR(places.at("1701").x, numberPlaces(a).at("0101").x, 0.001);
  EXPECT_NEAR(places.at("2410").y, numberPlaces(a).at("0810").y, 0.001);
}

TEST(SectorMap, TextIsEscapedForXml) {
  std::string out;
  // The ampersands that the escapes bring in must not be escaped again. The apostrophe is expected
  // unchanged.
  appendXmlText(out, "a&b<c>\"d\"'");
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;&quot;d&quot;'");
}

}  // namespace
