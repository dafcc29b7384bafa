#include "map/sector_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sector/sector_test_support.h"

namespace {

struct Place {
  double x = 0;
  double y = 0;
};

// Where the grid writes each hex's number (in map units).
std::map<std::string, Place> numberPlaces(const std::string& svg) {
  static const std::regex kNumber(R"re(<text x="([0-9.]+)" y="([0-9.]+)">([0-9]{4})</text>)re");
  std::map<std::string, Place> places;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kNumber);
       it != std::sregex_iterator(); ++it) {
    places[(*it)[3]] = {std::stod((*it)[1]), std::stod((*it)[2])};
  }
  return places;
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// A batch's map as a page draws it, with names and routes of its own.
enum class Shown { Sector, Subsector };
struct Fixture {
  SectorNames names;
  std::vector<SectorWorld> worlds;
  std::vector<Route> routes;
  std::string answers = "Standard nature, starports rolled, density standard (3 in 6)";
  Paper paper = Paper::A4;
  std::optional<std::uint64_t> seed = 7;
  std::optional<int> shownSubsector;

  explicit Fixture(Shown shown, int subsector = 0) {
    if (shown == Shown::Subsector) shownSubsector = subsector;
  }
  MapContent content() const {
    return {names, worlds, routes, seed, answers, paper, shownSubsector};
  }
  std::string page(int subsector) const {
    SvgOut svg;
    appendSubsectorPage(svg, content(), subsector);
    return std::string(svg.written());
  }
  std::string sheet() const {
    SvgOut svg;
    appendSectorSheet(svg, content());
    return std::string(svg.written());
  }
  std::string overview(bool pagesFollow = true) const {
    SvgOut svg;
    appendOverviewPage(svg, content(), pagesFollow);
    return std::string(svg.written());
  }
};

SectorWorld worldAt(const char* hex, const char* name) {
  fillOkoro();
  SectorWorld value = recordValue();
  value.hex = hexFromNumber(hex);
  value.name = name;
  return value;
}

// Flat-topped hexes in columns: 0101 at the top left, each row one hex
// height lower, each column three quarters of a hex width to the right, even
// columns half a hex lower.
TEST(SectorMap, HexesStandInColumnsWithEvenOnesHalfAHexLower) {
  const Fixture fixture(Shown::Sector);
  for (const std::string& svg : {fixture.page(0), fixture.page(2), fixture.sheet()}) {
    const auto places = numberPlaces(svg);
    ASSERT_TRUE(places.size() == 80 || places.size() == 1280) << places.size();
    const Place first = places.begin()->second;
    const int firstColumn = std::stoi(places.begin()->first.substr(0, 2));
    const int firstRow = std::stoi(places.begin()->first.substr(2, 2));
    for (const auto& [number, place] : places) {
      const int column = std::stoi(number.substr(0, 2));
      const int row = std::stoi(number.substr(2, 2));
      EXPECT_NEAR(place.x, first.x + 16.5 * (column - firstColumn), 0.011) << number;
      EXPECT_NEAR(place.y, first.y + 19.0526 * (row - firstRow + (column % 2 == 0 ? 0.5 : 0)),
                  0.011)
          << number;
    }
  }
  // Subsector C keeps the sector's numbers, where A has its own.
  const auto c = numberPlaces(fixture.page(2));
  EXPECT_EQ(c.begin()->first, "1701");
  EXPECT_EQ(c.rbegin()->first, "2410");
  EXPECT_NEAR(c.at("1701").x, numberPlaces(fixture.page(0)).at("0101").x, 0.001);
}

// The page's size, and where the lines of its world list stand.
struct Layout {
  double width = 0;
  double height = 0;
  double listSize = 0;
  std::vector<std::pair<Place, std::string>> listLines;
};

Layout layoutOf(const std::string& svg) {
  Layout layout;
  std::smatch found;
  EXPECT_TRUE(std::regex_search(
      svg, found,
      std::regex(
          R"re(width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 ([0-9.]+) ([0-9.]+)")re")));
  layout.width = std::stod(found[1]);
  layout.height = std::stod(found[2]);
  EXPECT_EQ(found[1], found[3]);
  EXPECT_EQ(found[2], found[4]);
  const std::size_t list = svg.find("font-family=\"DejaVu Sans Mono\"");
  EXPECT_NE(list, std::string::npos);
  const std::string rest = svg.substr(list, svg.find("</g>", list) - list);
  EXPECT_TRUE(std::regex_search(rest, found, std::regex(R"re(font-size="([0-9.]+)")re")));
  layout.listSize = std::stod(found[1]);
  static const std::regex kLine(R"re(<text x="([0-9.]+)" y="([0-9.]+)"[^>]*>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kLine);
       it != std::sregex_iterator(); ++it) {
    layout.listLines.push_back({{std::stod((*it)[1]), std::stod((*it)[2])}, (*it)[3]});
  }
  return layout;
}

// A subsector's page is the paper, A4 or Letter, and its world list stays
// within the margins with the most worlds, the longest names and remarks.
TEST(SectorMap, ASubsectorPageIsThePaperWithItsListWithinTheMargins) {
  for (const Paper paper : {Paper::A4, Paper::Letter}) {
    for (const int worlds : {0, 1, 30, 80}) {
      Fixture fixture(Shown::Subsector);
      fixture.paper = paper;
      for (int i = 0; i < worlds; ++i) {
        SectorWorld value = worldAt("0101", i % 2 == 0 ? "Okoro" : "Vraistotroarn");
        value.hex = hexAt(subsectorArea(0), i);
        value.remarks = i % 3 == 0 ? "Ag Hi In Ni Po Ri" : "Ni";
        fixture.worlds.push_back(value);
      }
      SCOPED_TRACE(std::to_string(worlds) + " worlds");
      const Layout layout = layoutOf(fixture.page(0));
      EXPECT_DOUBLE_EQ(layout.width, paper == Paper::A4 ? 210 : 215.9);
      EXPECT_DOUBLE_EQ(layout.height, paper == Paper::A4 ? 297 : 279.4);
      const auto headers =
          std::count_if(layout.listLines.begin(), layout.listLines.end(),
                        [](const auto& line) { return line.second.starts_with("Hex "); });
      EXPECT_GE(headers, 1);
      EXPECT_LE(headers, 3);
      EXPECT_EQ(layout.listLines.size(), static_cast<std::size_t>(std::max(worlds, 1) + headers))
          << "a header over each column of lines";
      EXPECT_GE(layout.listSize, worlds <= 30 ? 2.2 : 1.4) << "large enough to read";
      for (const auto& [at, line] : layout.listLines) {
        EXPECT_GE(at.x, 10.0);
        EXPECT_LE(at.x + 0.602 * layout.listSize * static_cast<double>(characterCount(line)),
                  layout.width - 10 + 0.01)
            << line;
        EXPECT_LE(at.y, layout.height - 10 + 0.01) << line;
      }
    }
  }
}

// The world's group: from its title to the end of its group.
std::string worldGroup(const std::string& svg, const std::string& name) {
  const std::size_t start = svg.find("<g><title>" + name);
  EXPECT_NE(start, std::string::npos) << name;
  // To the end of its group: the groups within it counted.
  int depth = 0;
  for (std::size_t at = start; at < svg.size(); ++at) {
    if (svg.compare(at, 2, "<g") == 0 && (svg[at + 2] == '>' || svg[at + 2] == ' ')) ++depth;
    if (svg.compare(at, 4, "</g>") == 0 && --depth == 0) return svg.substr(start, at + 4 - start);
  }
  return svg.substr(start);
}

TEST(SectorMap, AWorldShowsItsBodyZoneBasesAndGasGiants) {
  const struct {
    int size, hydrographics, naval, scout, nonMilitary, gasGiants;
    char zone;
  } cases[] = {
      {6, 0, 0, 0, 0, 0, 'G'}, {6, 4, 1, 0, 0, 0, 'A'},  {5, 1, 0, 1, 0, 2, 'R'},
      {6, 0, 1, 1, 1, 1, 'G'}, {8, 10, 0, 0, 1, 0, 'A'}, {0, 0, 0, 1, 0, 1, 'A'},
  };
  for (const auto& c : cases) {
    fillOkoro();
    world.size = static_cast<std::int16_t>(c.size);
    world.hydrographics = static_cast<std::int16_t>(c.hydrographics);
    world.navalBase = static_cast<std::int16_t>(c.naval);
    world.scoutBase = static_cast<std::int16_t>(c.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(c.nonMilitary);
    world.gasGiants = static_cast<std::int16_t>(c.gasGiants);
    world.travelZone = c.zone;
    Fixture fixture(Shown::Subsector);
    fixture.worlds.push_back(recordValue());
    const std::string svg = worldGroup(fixture.page(0), "Okoro");
    SCOPED_TRACE(svg);
    EXPECT_EQ(count(svg, "fill=\"#2f6db5\""), c.hydrographics > 0 && c.size > 0 ? 1 : 0);
    EXPECT_EQ(count(svg, "fill=\"#ffffff\""), c.hydrographics == 0 && c.size > 0 ? 1 : 0);
    // A belt is a scatter of rocks, no disc.
    EXPECT_EQ(count(svg, "<g fill=\"#555555\">"), c.size == 0 ? 1 : 0);
    EXPECT_EQ(count(svg, "stroke=\"#e69b00\""), c.zone == 'A' ? 1 : 0);
    EXPECT_EQ(count(svg, "stroke=\"#cc1f1f\""), c.zone == 'R' ? 1 : 0);
    // The naval star has ten corners, the scout triangle three.
    EXPECT_EQ(std::regex_search(svg, std::regex("<polygon points=\"([^ \"]+ ){9}[^ \"]+\"")),
              c.naval == 1);
    EXPECT_EQ(std::regex_search(svg, std::regex("<polygon points=\"[^ \"]+ [^ \"]+ [^ \"]+\"")),
              c.scout == 1);
    EXPECT_EQ(count(svg, "<rect"), c.nonMilitary);
    EXPECT_EQ(count(svg, "<ellipse"), c.gasGiants > 0 ? 1 : 0);
    EXPECT_NE(svg.find(">Okoro</text>"), std::string::npos);
    EXPECT_NE(svg.find(std::string(">B") + eHexDigit(c.size) + "8" + eHexDigit(c.hydrographics) +
                       "977-8</text>"),
              std::string::npos);
    EXPECT_NE(svg.find(" font-weight=\"bold\">B</text>"), std::string::npos);
  }
}

// The zone ring is about twice the disc: clearly larger.
TEST(SectorMap, TheZoneRingIsClearlyLargerThanTheDisc) {
  Fixture fixture(Shown::Subsector);
  fixture.worlds.push_back(worldAt("0304", "Okoro"));
  fixture.worlds.back().zone = 'R';
  const std::string svg = worldGroup(fixture.page(0), "Okoro");
  std::smatch ring, disc;
  ASSERT_TRUE(std::regex_search(svg, ring,
                                std::regex(R"re(r="([0-9.]+)" fill="none" stroke="#cc1f1f")re")));
  ASSERT_TRUE(std::regex_search(svg, disc, std::regex(R"re(r="([0-9.]+)" fill="#2f6db5")re")));
  EXPECT_GE(std::stod(ring[1]), 2 * std::stod(disc[1]));
}

// The directions stand on their sides of the grid, the scale is one hex
// step, and the legend names every mark.
TEST(SectorMap, EveryMapHasTheDirectionsAScaleAndTheLegend) {
  const Fixture fixture(Shown::Sector);
  for (const std::string& svg : {fixture.page(5), fixture.sheet(), fixture.overview()}) {
    for (const char* word :
         {">COREWARD<", ">RIMWARD<", ">1 parsec<", ">world with water<", ">planetoid belt<",
          ">amber zone<", ">red zone<", ">communication route<", ">trade route<"}) {
      EXPECT_EQ(count(svg, word), 1) << word;
    }
    std::smatch spinward, trailing;
    ASSERT_TRUE(std::regex_search(
        svg, spinward, std::regex(R"re(<text x="([0-9.]+)" [^>]*rotate\(-90 [^>]*>SPINWARD<)re")));
    ASSERT_TRUE(std::regex_search(
        svg, trailing, std::regex(R"re(<text x="([0-9.]+)" [^>]*rotate\(90 [^>]*>TRAILING<)re")));
    EXPECT_LT(std::stod(spinward[1]), std::stod(trailing[1]) - 100);
  }
  for (const char* word : {">naval base<", ">scout base<", ">gas giants<"}) {
    EXPECT_EQ(count(fixture.page(5), word), 1) << word;
    EXPECT_EQ(count(fixture.overview(), word), 0) << word;
  }
}

// The line under the title tells the seed, then the answers as given;
// without a seed (worlds read from a file) the answers alone, and the title
// names none.
TEST(SectorMap, TheLineUnderTheTitleTellsTheSeedAndTheAnswers) {
  Fixture fixture(Shown::Subsector);
  fixture.answers = "worlds read from a&b.tsv";
  EXPECT_EQ(count(fixture.page(0), ">Seed 7; worlds read from a&amp;b.tsv<"), 1);
  fixture.seed.reset();
  fixture.answers = "Worlds read from a&b.tsv";
  fixture.names.sector = "Marlowe";
  for (const std::string& svg : {fixture.page(0), fixture.sheet(), fixture.overview()}) {
    EXPECT_EQ(count(svg, "eed"), 0) << "no seed at all";
    EXPECT_EQ(count(svg, "Worlds read from a&amp;b.tsv<"), 1);
  }
  EXPECT_EQ(count(fixture.page(0), "<title>Subsector A</title>"), 1);
  EXPECT_EQ(count(fixture.page(0), ">Sector: Marlowe. Worlds read from a&amp;b.tsv<"), 1);
  EXPECT_EQ(count(fixture.sheet(), "<title>Sector: Marlowe</title>"), 1);
}

// The overview says the subsectors' pages follow only where they do (in the
// PDF), not where it is a page alone (a PNG).
TEST(SectorMap, TheOverviewSaysThatPagesFollowOnlyWhereTheyDo) {
  const Fixture fixture(Shown::Sector);
  EXPECT_EQ(count(fixture.overview(true),
                  ">0 worlds in 1280 hexes. Each subsector on a page of its "
                  "own follows.<"),
            1);
  EXPECT_EQ(count(fixture.overview(false), ">0 worlds in 1280 hexes.<"), 1);
}

// The labels that a route passes behind, a hex's number and its world's
// starport, name and UWP, stand on a border of the paper's colour drawn
// under their letters; the others need none (and in a PDF each halo is the
// letters' outlines); the routes have none.
TEST(SectorMap, TheLabelsARoutePassesBehindStandOnAHaloOfThePaper) {
  Fixture fixture(Shown::Subsector);
  fixture.worlds = {worldAt("0304", "Okoro"), worldAt("0305", "Vorlan"), worldAt("0708", "Bada")};
  fixture.routes = {{{3, 4}, {3, 5}, RouteKind::Trade}};
  const std::string halo =
      " stroke=\"#ffffff\" stroke-width=\"0.60\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
  for (const std::string& svg : {fixture.page(0), fixture.sheet()}) {
    // Down from Okoro to Vorlan: Okoro's name and UWP, Vorlan's number and
    // starport.
    const std::string okoro = worldGroup(svg, "Okoro");
    EXPECT_NE(okoro.find(halo + ">Okoro</text>"), std::string::npos) << okoro;
    EXPECT_NE(okoro.find(halo + ">B684977-8</text>"), std::string::npos);
    EXPECT_EQ(count(okoro, "paint-order"), 2) << "not its starport";
    const std::string vorlan = worldGroup(svg, "Vorlan");
    EXPECT_NE(vorlan.find(" font-weight=\"bold\"" + halo + ">B</text>"), std::string::npos);
    EXPECT_EQ(count(vorlan, "paint-order"), 1);
    EXPECT_EQ(count(worldGroup(svg, "Bada"), "paint-order"), 0);
    const std::size_t numbers = svg.find("<g fill=\"#666666\" font-size=\"2.00\"" + halo + ">");
    ASSERT_NE(numbers, std::string::npos);
    const std::string haloed = svg.substr(numbers, svg.find("</g>", numbers) - numbers);
    EXPECT_EQ(count(haloed, "<text"), 1);
    EXPECT_EQ(count(haloed, ">0305<"), 1);
    EXPECT_EQ(count(svg, ">0304<"), 1) << "each number once";
  }
  // The overview: its names only.
  const std::string overview = fixture.overview();
  EXPECT_NE(worldGroup(overview, "Okoro").find(halo + ">Okoro</text>"), std::string::npos);
  EXPECT_EQ(count(worldGroup(overview, "Bada"), "paint-order"), 0);
  // A name wider than its hex crosses its sides: on a halo with no route.
  fixture.routes.clear();
  fixture.worlds[2].name = "Abcdefghijklmnopqrstuvwxyzab";
  EXPECT_EQ(count(worldGroup(fixture.page(0), "Abcdefghijklmnopqrstuvwxyzab"), "paint-order"), 2);
  EXPECT_EQ(count(worldGroup(fixture.page(0), "Okoro"), "paint-order"), 0);
}

// A file's base codes but N, S and A: each a mark of its own in the hex,
// titled with its code, and in the legend of the maps that show it (only
// those); A is both marks of N and S.
TEST(SectorMap, AFilesOtherBaseCodesHaveMarksOfTheirOwnInTheLegend) {
  Fixture fixture(Shown::Sector);
  fixture.worlds = {worldAt("0304", "Okoro"), worldAt("0305", "Vorlan"), worldAt("0910", "Bada")};
  fixture.worlds[0].bases = "MNW";
  fixture.worlds[1].bases = "A";
  fixture.worlds[1].nonMilitaryBase = false;
  fixture.worlds[2].bases = "K";
  const std::string page = fixture.page(0);
  const std::string okoro = worldGroup(page, "Okoro");
  EXPECT_EQ(count(okoro, "<g><title>military base (M)</title><rect"), 1);
  EXPECT_EQ(count(okoro, "<g><title>base code W</title><rect"), 1);
  EXPECT_EQ(count(okoro, ">W</text>"), 1);
  const std::string vorlan = worldGroup(page, "Vorlan");
  EXPECT_EQ(count(vorlan, "<rect"), 0);
  EXPECT_TRUE(std::regex_search(vorlan, std::regex("<polygon points=\"([^ \"]+ ){9}[^ \"]+\"")));
  EXPECT_TRUE(std::regex_search(vorlan, std::regex("<polygon points=\"[^ \"]+ [^ \"]+ [^ \"]+\"")));
  // The legend: each code the page shows, once; K stands on another page.
  EXPECT_EQ(count(page, ">military base (M)</text>"), 1);
  EXPECT_EQ(count(page, ">base code W</text>"), 1);
  EXPECT_EQ(count(page, "base code K"), 0);
  EXPECT_EQ(count(fixture.page(1), ">base code K</text>"), 1);
  EXPECT_EQ(count(fixture.page(1), "military base (M)"), 0);
  const std::string sheet = fixture.sheet();
  for (const char* code :
       {">military base (M)</text>", ">base code W</text>", ">base code K</text>"}) {
    EXPECT_EQ(count(sheet, code), 1) << code;
  }
  EXPECT_EQ(count(fixture.overview(), "base code"), 0) << "no bases on the overview";
}

// Values a file does not know (digits kept as negative numbers): the world
// is a disc, grey where its water is not known, with no gas giants drawn,
// and nothing of the page is not a number.
TEST(SectorMap, ValuesNotKnownAreDrawnAsADisc) {
  Fixture fixture(Shown::Subsector);
  fixture.worlds = {worldAt("0304", "Okoro"), worldAt("0305", "Vorlan")};
  fixture.worlds[0].uwp.values.fill(-1);
  fixture.worlds[0].pbg = {{-1, -1, -1}};
  fixture.worlds[0].zone = '?';
  fixture.worlds[1].uwp.values[0] = -1;  // size not known: a disc with its water
  fixture.routes = {{{3, 4}, {3, 5}, RouteKind::Communication}};
  const std::string page = fixture.page(0);
  const std::string okoro = worldGroup(page, "Okoro");
  EXPECT_EQ(count(okoro, "<circle"), 1);
  EXPECT_EQ(count(okoro, "fill=\"#bdbdbd\""), 1);
  EXPECT_EQ(count(okoro, "<ellipse"), 0);
  EXPECT_EQ(count(worldGroup(page, "Vorlan"), "fill=\"#2f6db5\""), 1);
  EXPECT_EQ(count(page, ">water not known</text>"), 1);
  EXPECT_EQ(count(fixture.overview(), ">water not known</text>"), 1);
  fixture.worlds.pop_back();
  fixture.worlds[0].uwp.values[2] = 3;
  EXPECT_EQ(count(fixture.page(0), "water not known"), 0);
  for (const std::string& svg : {page, fixture.sheet(), fixture.overview()}) {
    EXPECT_FALSE(std::regex_search(svg, std::regex("nan|inf\\b|\"-?[0-9.]*e[0-9]")));
  }
}

TEST(SectorMap, NamesStandInTheTitlesAndAcrossTheSubsectors) {
  Fixture fixture(Shown::Sector);
  EXPECT_NE(fixture.page(2).find("<title>Subsector C, seed 7</title>"), std::string::npos);
  EXPECT_NE(fixture.sheet().find("<title>Sector, seed 7</title>"), std::string::npos);
  // Without names, each subsector's letter across its area.
  EXPECT_EQ(count(fixture.sheet(), "font-size=\"70.00\">"), 16);
  fixture.names.sector = "Marlowe & Reach";
  for (int i = 0; i < kSubsectorCount; ++i) {
    fixture.names.subsectors[i] = std::string("Vorlan-") + static_cast<char>('a' + i);
  }
  fixture.names.subsectors[2] = "K\xC3\xB6ln <Ost>";
  const std::string page = fixture.page(2);
  EXPECT_NE(page.find("<title>Subsector C: K\xC3\xB6ln &lt;Ost&gt;, seed 7</title>"),
            std::string::npos);
  EXPECT_NE(page.find(">Subsector C: K\xC3\xB6ln &lt;Ost&gt;</text>"), std::string::npos);
  EXPECT_NE(page.find(">Sector: Marlowe &amp; Reach. Seed 7; "), std::string::npos);
  for (const std::string& svg : {fixture.sheet(), fixture.overview()}) {
    EXPECT_NE(svg.find("<title>Sector: Marlowe &amp; Reach, seed 7</title>"), std::string::npos);
    EXPECT_NE(svg.find(">K\xC3\xB6ln &lt;Ost&gt;</text>"), std::string::npos);
    for (int i = 0; i < kSubsectorCount; ++i) {
      if (i != 2) {
        EXPECT_EQ(count(svg, std::string(">Vorlan-") + static_cast<char>('a' + i) + "</text>"), 1);
      }
    }
  }
}

// The borders of the sixteen subsectors and round the sector: every hex
// edge between two subsectors or at the sector's edge, once. Neighbours are
// told by hexDistance here.
TEST(SectorMap, TheSectorDrawsTheBordersOfItsSubsectors) {
  int shared = 0;
  int between = 0;
  for (int a = 0; a < kSectorHexes; ++a) {
    for (int b = a + 1; b < kSectorHexes; ++b) {
      const Hex ha = hexAt(sectorArea(), a);
      const Hex hb = hexAt(sectorArea(), b);
      if (std::abs(ha.column - hb.column) > 1 || hexDistance(ha, hb) != 1) continue;
      ++shared;
      between += subsectorOf(ha) != subsectorOf(hb) ? 1 : 0;
    }
  }
  const int expected = 6 * kSectorHexes - 2 * shared + between;
  const Fixture fixture(Shown::Sector);
  for (const std::string& svg : {fixture.sheet(), fixture.overview()}) {
    // Found without a regex, which recurses once a character over so long a path.
    const std::size_t border = svg.find(" d=\"", svg.find("stroke=\"#555555\""));
    ASSERT_NE(border, std::string::npos);
    const std::string d = svg.substr(border + 4, svg.find('"', border + 4) - border - 4);
    EXPECT_EQ(count(d, "M"), expected);
    // Each edge is one hex side long.
    static const std::regex kEdge(R"re(M(-?[0-9.]+),(-?[0-9.]+)L(-?[0-9.]+),(-?[0-9.]+))re");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), kEdge); it != std::sregex_iterator();
         ++it) {
      EXPECT_NEAR(std::hypot(std::stod((*it)[3]) - std::stod((*it)[1]),
                             std::stod((*it)[4]) - std::stod((*it)[2])),
                  11, 0.02);
    }
  }
}

// The list: a line for each world in hex order, its columns as wide as
// their longest value counted in characters, the non-military base a square.
TEST(SectorMap, TheWorldListIsLinesOfTextInHexOrder) {
  Fixture fixture(Shown::Subsector, 2);
  SectorWorld first = worldAt("1703", "Okoro");
  first.bases = "NS";
  first.remarks = "Hi In";
  SectorWorld second = worldAt("1802", "K\xC3\xB6ln & Vorlan");
  second.bases = "";
  second.nonMilitaryBase = false;
  second.zone = 'A';
  second.pbg.reset();
  fixture.worlds = {first, second, worldAt("0101", "Elsewhere")};
  const Layout layout = layoutOf(fixture.page(2));
  ASSERT_EQ(layout.listLines.size(), 3u);
  EXPECT_EQ(layout.listLines[0].second,
            "Hex   Name           UWP        Bases  Remarks  Zone  PBG");
  EXPECT_EQ(layout.listLines[1].second,
            "1703  Okoro          B684977-8  NS\u25a1    Hi In          513");
  EXPECT_EQ(layout.listLines[2].second,
            "1802  K\xC3\xB6ln &amp; Vorlan  B684977-8         Hi       A");
  EXPECT_EQ(count(fixture.page(2), " xml:space=\"preserve\">"), 3) << "on each line";
}

// Routes are lines under the worlds, each titled with its hexes and worlds;
// a subsector's page draws those with an end in it, cut at its edge.
TEST(SectorMap, RoutesAreTitledLinesUnderTheWorlds) {
  Fixture fixture(Shown::Sector);
  fixture.worlds = {worldAt("0804", "Okoro"), worldAt("0905", "Vorlan"), worldAt("0302", "Bada")};
  fixture.routes = {{{8, 4}, {9, 5}, RouteKind::Trade},
                    {{3, 2}, {8, 4}, RouteKind::Communication},
                    {{20, 20}, {21, 21}, RouteKind::Trade}};
  for (const std::string& svg : {fixture.page(0), fixture.page(1), fixture.sheet()}) {
    EXPECT_EQ(count(svg, "<title>Trade route: 0804 Okoro \u2013 0905 Vorlan</title>"), 1);
    const std::size_t firstWorld = svg.find("<g><title>");
    EXPECT_LT(svg.find("<title>Trade route"), firstWorld) << "under the worlds";
  }
  EXPECT_EQ(
      count(fixture.page(0), "<title>Communication route: 0302 Bada \u2013 0804 Okoro</title>"), 1);
  EXPECT_EQ(count(fixture.page(1), "Communication route"), 0);
  EXPECT_EQ(count(fixture.page(0), "clip-path=\"url(#grid-edge)\""), 2);
  EXPECT_EQ(count(fixture.page(0), "<line"), 2 + 2 + 3) << "routes, legend, scale bar";
  EXPECT_EQ(count(fixture.sheet(), "<title>Trade route: 2020 \u2013 2121</title>"), 1);
}

// A route that leaves a subsector's page ends at its frame with a note of
// its far end: just outside the frame where the route meets it, once for
// the routes of one pair; none where both ends are on the page, none on the
// sector's sheet.
TEST(SectorMap, ARouteThatLeavesThePageIsNotedWhereItGoes) {
  Fixture fixture(Shown::Sector);
  fixture.worlds = {worldAt("0804", "Okoro"), worldAt("0905", "Vorlan & Co"),
                    worldAt("0302", "Bada"), worldAt("0810", "Tuk")};
  fixture.routes = {{{8, 4}, {9, 5}, RouteKind::Communication},
                    {{8, 4}, {9, 5}, RouteKind::Trade},
                    {{3, 2}, {8, 4}, RouteKind::Communication},
                    {{8, 10}, {8, 11}, RouteKind::Trade}};
  // Each note: where it stands, and its words with the turn of its letters.
  static const std::regex kNote(
      R"re(<text x="(-?[0-9.]+)" y="(-?[0-9.]+)"( transform="rotate\((-?90) [^"]*\)")?>(to [^<]*)</text>)re");
  const auto notes = [](const std::string& svg) {
    std::map<std::string, Place> found;
    const std::size_t group = svg.find("<g fill=\"#444444\" font-style=\"italic\"");
    if (group == std::string::npos) return found;
    const std::string part = svg.substr(group, svg.find("</g>", group) - group);
    for (auto it = std::sregex_iterator(part.begin(), part.end(), kNote);
         it != std::sregex_iterator(); ++it) {
      found[(*it)[5].str() + " " + (*it)[4].str()] = {std::stod((*it)[1]), std::stod((*it)[2])};
    }
    return found;
  };
  const double width = 16.5 * 7 + 22;
  const double height = 19.0526 * 10.5;
  const auto a = notes(fixture.page(0));
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(a.count("to 0905 Vorlan &amp; Co 90"), 1u) << "on the right, reading down";
  const Place right = a.at("to 0905 Vorlan &amp; Co 90");
  EXPECT_GT(right.x, width);
  EXPECT_LT(right.x, width + 1.5);
  ASSERT_EQ(a.count("to 0811 "), 1u) << "below, a hex without a world";
  EXPECT_GT(a.at("to 0811 ").y, height);
  EXPECT_LT(a.at("to 0811 ").y, height + 3);
  const auto b = notes(fixture.page(1));
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b.count("to 0804 Okoro -90"), 1u) << "on the left, reading up";
  EXPECT_LT(b.at("to 0804 Okoro -90").x, 0);
  EXPECT_GT(b.at("to 0804 Okoro -90").x, -1.5);
  // Where the route meets each edge: between its worlds' rows.
  for (const double y : {right.y, b.at("to 0804 Okoro -90").y}) {
    EXPECT_GT(y, 19.0526 * 4);
    EXPECT_LT(y, 19.0526 * 4.5);
  }
  const auto e = notes(fixture.page(4));
  ASSERT_EQ(e.count("to 0810 Tuk "), 1u) << "above";
  EXPECT_LT(e.at("to 0810 Tuk ").y, 0);
  EXPECT_TRUE(notes(fixture.sheet()).empty());
  EXPECT_TRUE(notes(fixture.page(2)).empty());
}

// A route whose straight line would cross a third world's disc is drawn as
// a bend of straight legs, titled as a line is, on every map.
TEST(SectorMap, ARoutePastAWorldBendsRoundIt) {
  Fixture fixture(Shown::Sector);
  fixture.worlds = {worldAt("0101", "Okoro"), worldAt("0102", "Vorlan"), worldAt("0103", "Bada")};
  fixture.routes = {{{1, 1}, {1, 3}, RouteKind::Trade}};
  for (const std::string& svg : {fixture.page(0), fixture.sheet(), fixture.overview()}) {
    EXPECT_EQ(count(svg, "<polyline points=\""), 1);
    EXPECT_EQ(count(svg,
                    "fill=\"none\" stroke-linejoin=\"round\"><title>Trade route: 0101 Okoro "
                    "\u2013 0103 Bada</title></polyline>"),
              1);
  }
}

}  // namespace
