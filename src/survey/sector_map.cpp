/*
 * Draws the surveyed area as one SVG document, appended piece by piece to a string.
 * appendMapStart, then appendMapWorld for each world, then appendMapEnd must be called in that
 * order and with the same options, because the start leaves a group open that the end closes. No
 * layout is kept between the calls: each works out the same Page again from the options, which is
 * what makes grid, worlds and legend line up. Later elements paint over earlier ones, so the order
 * of the appends is also the order of the layers.
 */
#include "survey/sector_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "report/world_words.h"

namespace {

constexpr double kRadius = 11;                     // centre to corner
constexpr double kHexHeight = 19.052558883257653;  // flat side to flat side: radius * sqrt(3)
// Flat-topped hexes interlock, so neighbouring columns are 1.5 radii apart, not 2: 16.5.
constexpr double kColumnStep = 1.5 * kRadius;
constexpr double kMargin = 8;
// Leaves room for the two heading lines, whose baselines are at 11 and 17.
constexpr double kGridTop = 21;
constexpr double kPrintableWidth = 186;  // A4 and Letter within their margins
constexpr double kLegendRow = 7;

// Each of these attribute strings begins with a blank, because it is put straight after a tag name
// or another attribute.
constexpr std::string_view kFonts = " font-family=\"Helvetica, Arial, sans-serif\"";
constexpr std::string_view kGridPaint = " fill=\"none\" stroke=\"#9a9a9a\" stroke-width=\"0.25\"";
constexpr std::string_view kWaterPaint =
    " fill=\"#2f6db5\" stroke=\"#173a63\" stroke-width=\"0.3\"";
constexpr std::string_view kDryPaint = " fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"0.35\"";
constexpr std::string_view kAmberPaint =
    " fill=\"none\" stroke=\"#e69b00\" stroke-width=\"0.6\" stroke-dasharray=\"1.4 0.7\"";
constexpr std::string_view kRedPaint = " fill=\"none\" stroke=\"#cc1f1f\" stroke-width=\"0.6\"";
constexpr std::string_view kMarkFill = " fill=\"#222222\"";
constexpr std::string_view kMarkLine = " fill=\"none\" stroke=\"#222222\" stroke-width=\"0.3\"";

// Around the world's centre: the disc, the zone ring, and the marks beside.
constexpr double kDiscRadius = 2;
constexpr double kZoneRadius = 3.1;
// The ring ends at about 3.4 with its stroke and the widest mark reaches 1.4 from its own centre,
// so at 5.4 the marks stay clear of the ring.
constexpr double kMarkOffsetX = 5.4;
constexpr double kMarkAbove = -1.6;
constexpr double kMarkBelow = 1.8;

// Positions and sizes in millimetres, measured from the sheet's top left corner with y growing
// downward.
struct Page {
  HexArea grid;
  double width = 0;
  double height = 0;
  double gridLeft = 0;
  double legendTop = 0;
  int legendColumns = 4;
  int legendRows = 2;
};

// The legend's column count must divide this, or pageOf would count too few rows.
constexpr int kLegendItems = 8;

Page pageOf(const SurveyOptions& survey) {
  Page page;
  page.grid = surveyArea(survey);
  // The first column takes a full hex width, each further one a column step: 8 columns give 16.5 *
  // 7 + 22 = 137.5.
  const double gridWidth = kColumnStep * (page.grid.columns - 1) + 2 * kRadius;
  // The extra half hex holds the even columns, which sit lower: 10 rows give about 200.05.
  const double gridHeight = kHexHeight * (page.grid.rows + 0.5);
  // A small grid is centred on a sheet of the least width, a large one widens the sheet: 8 columns
  // leave 24.25 on either side, 32 columns make it 549.5 wide.
  page.width = std::max(kPrintableWidth, gridWidth + 2 * kMargin);
  page.gridLeft = (page.width - gridWidth) / 2;
  page.legendTop = kGridTop + gridHeight + 5;
  // One row of eight from a width of 372 up, otherwise two rows of four.
  page.legendColumns = page.width >= 2 * kPrintableWidth ? kLegendItems : kLegendItems / 2;
  page.legendRows = kLegendItems / page.legendColumns;
  page.height = page.legendTop + page.legendRows * kLegendRow + 7 + 6;
  return page;
}

struct Point {
  double x;
  double y;
};

// The place is counted from the area's first hex, but the half-hex drop follows the parity of the
// hex's own column number. With gridLeft 24.25 and an area that starts at 0101, hex 0101 is at
// (35.25, 30.53) and 0201 at (51.75, 40.05).
Point centreOf(const Page& page, const Hex& hex) {
  return {page.gridLeft + kRadius + kColumnStep * (hex.column - page.grid.firstColumn),
          kGridTop +
              kHexHeight * (hex.row - page.grid.firstRow + 0.5 + (hex.column % 2 == 0 ? 0.5 : 0))};
}

// Two decimals are a hundredth of a millimetre. Written as whole hundredths:
// std::to_chars for a double took three quarters of a sector's instructions.
void appendLength(std::string& out, double value) {
  // Rounding comes before the sign is looked at: -0.004 becomes 0 and gets no minus, 1.999 becomes
  // 2.00.
  long long hundredths = std::llround(value * 100);
  if (hundredths < 0) {
    out += '-';
    hundredths = -hundredths;
  }
  // Room for the at most 17 digits of a long long divided by 100, the point and two decimals, so
  // to_chars cannot run out of space.
  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + hundredths / 10 % 10);
  *end++ = static_cast<char>('0' + hundredths % 10);
  out.append(digits, end);
}

void appendAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendLength(out, value);
  out += '"';
}

void appendPoint(std::string& out, double x, double y) {
  appendLength(out, x);
  out += ',';
  appendLength(out, y);
}

// The text is escaped, but extra goes in as it stands, so it must be complete attributes with a
// leading blank.
void appendText(std::string& out, Point at, double size, std::string_view text,
                std::string_view extra = {}) {
  out += "<text";
  appendAttribute(out, "x", at.x);
  appendAttribute(out, "y", at.y);
  appendAttribute(out, "font-size", size);
  out += extra;
  out += '>';
  appendXmlText(out, text);
  out += "</text>\n";
}

void appendCircle(std::string& out, Point at, double radius, std::string_view paint) {
  out += "<circle";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  appendAttribute(out, "r", radius);
  out += paint;
  out += "/>\n";
}

void appendPolygon(std::string& out, const Point* points, int count, std::string_view paint) {
  out += "<polygon points=\"";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    appendPoint(out, points[i].x, points[i].y);
  }
  out += '"';
  out += paint;
  out += "/>\n";
}

// The marks, centred on `at`, about two millimetres across.
void appendDisc(std::string& out, Point at, bool water) {
  appendCircle(out, at, kDiscRadius, water ? kWaterPaint : kDryPaint);
}

void appendZoneRing(std::string& out, Point at, char zone) {
  appendCircle(out, at, kZoneRadius, zone == 'R' ? kRedPaint : kAmberPaint);
}

void appendNavalMark(std::string& out, Point at) {
  Point points[10];
  for (int i = 0; i < 10; ++i) {
    // Ten points a tenth of a turn apart, outer and inner by turns, make a five-pointed star. The
    // quarter turn taken off puts point 0 straight above the centre, at y - 1.15.
    const double angle = std::numbers::pi / 5 * i - std::numbers::pi / 2;
    const double reach = i % 2 == 0 ? 1.15 : 0.47;
    points[i] = {at.x + reach * std::cos(angle), at.y + reach * std::sin(angle)};
  }
  appendPolygon(out, points, 10, kMarkFill);
}

void appendScoutMark(std::string& out, Point at) {
  const Point points[] = {{at.x, at.y - 1.0}, {at.x + 0.95, at.y + 0.7}, {at.x - 0.95, at.y + 0.7}};
  appendPolygon(out, points, 3, kMarkFill);
}

void appendNonMilitaryMark(std::string& out, Point at) {
  out += "<rect";
  // A rect is placed by its corner, so half its side of 1.5 is taken off.
  appendAttribute(out, "x", at.x - 0.75);
  appendAttribute(out, "y", at.y - 0.75);
  out += " width=\"1.50\" height=\"1.50\"";
  out += kMarkLine;
  out += "/>\n";
}

void appendGasGiantMark(std::string& out, Point at) {
  appendCircle(out, at, 0.8, kMarkFill);
  out += "<ellipse";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  out += " rx=\"1.40\" ry=\"0.40\"";
  out += kMarkLine;
  out += "/>\n";
}

// Adds only path data, from the right corner round by the bottom; the caller opens the path
// element and its d attribute. Each outline starts with its own move and closes itself, so many
// can share one path.
void appendHexOutline(std::string& out, Point centre) {
  const double half = kRadius / 2;
  const double down = kHexHeight / 2;
  out += 'M';
  appendPoint(out, centre.x + kRadius, centre.y);
  out += 'L';
  appendPoint(out, centre.x + half, centre.y + down);
  out += 'L';
  appendPoint(out, centre.x - half, centre.y + down);
  out += 'L';
  appendPoint(out, centre.x - kRadius, centre.y);
  out += 'L';
  appendPoint(out, centre.x - half, centre.y - down);
  out += 'L';
  appendPoint(out, centre.x + half, centre.y - down);
  out += "Z";
}

// "Sector", or "Subsector C".
std::string areaName(const SurveyOptions& survey) {
  if (survey.mode == SurveyMode::Sector) return "Sector";
  // The subsector is counted from 0: 2 gives "Subsector C".
  return std::string("Subsector ") + static_cast<char>('A' + survey.subsector);
}

void appendNumber(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so 24 are enough.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "Standard nature, starports rolled, density standard (3 in 6)".
std::string answersText(const SurveyOptions& survey) {
  std::string text(natureName(survey.nature));
  text += " nature, ";
  // Zero stands for no fixed starport; any other value is itself the character shown.
  if (survey.starport == 0) {
    text += "starports rolled";
  } else {
    text += "starport ";
    text += survey.starport;
  }
  text += ", density ";
  text += densityWords(survey.density);
  return text;
}

// The sixteen subsectors of a sector, A to P, faint behind the grid.
void appendSubsectorLetters(std::string& out, const Page& page) {
  out += "<g fill=\"#ececec\" font-weight=\"bold\">\n";
  for (int across = 0; across < page.grid.columns / 8; ++across) {
    for (int down = 0; down < page.grid.rows / 10; ++down) {
      // The letter is placed from the first and last hex of its block of 8 by 10. Across 2 and
      // down 1 take columns 17 to 24 and rows 11 to 20, and the letter is 'A' + 4 + 2, a G.
      const Point first = centreOf(page, {across * 8 + 1, down * 10 + 1});
      const Point last = centreOf(page, {across * 8 + 8, down * 10 + 10});
      const char letter = static_cast<char>('A' + down * 4 + across);
      // The y of SVG text is its baseline, so it goes 25 below the middle to centre a capital of
      // size 70.
      appendText(out, {(first.x + last.x) / 2, (first.y + last.y) / 2 + 25}, 70,
                 std::string_view(&letter, 1));
    }
  }
  out += "</g>\n";
}

}  // namespace

void appendMapStart(std::string& out, const SurveyOptions& survey, std::uint64_t runSeed) {
  const Page page = pageOf(survey);
  std::string title = areaName(survey);
  title += ", seed ";
  appendNumber(title, runSeed);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  appendLength(out, page.width);
  out += "mm\" height=\"";
  appendLength(out, page.height);
  // The viewBox repeats the sheet's size without units, which makes one drawing unit a millimetre.
  out += "mm\" viewBox=\"0 0 ";
  appendLength(out, page.width);
  out += ' ';
  appendLength(out, page.height);
  out += "\">\n<title>";
  appendXmlText(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  out += "<g";
  out += kFonts;
  out += ">\n";
  appendText(out, {kMargin, 11}, 6, title, " font-weight=\"bold\"");
  appendText(out, {kMargin, 17}, 3, answersText(survey));
  out += "</g>\n";
  // Left open for the worlds; the legend closes it.
  out += "<g";
  out += kFonts;
  out += " text-anchor=\"middle\">\n";
  // Comes before the grid, whose outlines then paint over the letters. The blocks are counted from
  // hex 0101, which suits the whole sector only.
  if (survey.mode == SurveyMode::Sector) appendSubsectorLetters(out, page);
  out += "<path";
  out += kGridPaint;
  out += " d=\"";
  for (int index = 0; index < page.grid.hexCount(); ++index) {
    appendHexOutline(out, centreOf(page, hexAt(page.grid, index)));
  }
  out += "\"/>\n<g fill=\"#666666\">\n";
  for (int index = 0; index < page.grid.hexCount(); ++index) {
    const Hex hex = hexAt(page.grid, index);
    const Point centre = centreOf(page, hex);
    const auto number = hexNumber(hex);
    appendText(out, {centre.x, centre.y - 6.8}, 2, std::string_view(number.data(), number.size()));
  }
  out += "</g>\n";
}

// The world must have its hex set, and the hex must lie in the surveyed area, since its place is
// counted from there.
void appendMapWorld(std::string& out, const SurveyOptions& survey, const SectorWorld& value) {
  const Point centre = centreOf(pageOf(survey), *value.hex);
  const double left = centre.x - kMarkOffsetX;
  const double right = centre.x + kMarkOffsetX;
  out += "<g>\n";
  // Any other zone letter gets no ring.
  if (value.zone == 'A' || value.zone == 'R') appendZoneRing(out, centre, value.zone);
  appendDisc(out, centre, value.uwp.values[2] > 0);
  // Each mark has a place of its own, bases at the left and lower right, gas giants at the upper
  // right, so any combination can be shown without overlap.
  if (hasNavalBase(value)) appendNavalMark(out, {left, centre.y + kMarkAbove});
  if (hasScoutBase(value)) appendScoutMark(out, {left, centre.y + kMarkBelow});
  if (value.nonMilitaryBase) appendNonMilitaryMark(out, {right, centre.y + kMarkBelow});
  // Unknown digits and a count of zero both leave the mark out.
  if (value.pbg && (*value.pbg)[2] > 0) appendGasGiantMark(out, {right, centre.y + kMarkAbove});
  appendText(out, {centre.x, centre.y - 4.1}, 3, std::string_view(&value.uwp.starport, 1),
             " font-weight=\"bold\"");
  // The size below allows 0.6 of itself for each character and one spare within a width of 14.5.
  // Up to 8 characters keep 2.5, 9 get about 2.42 and 15 about 1.51; the spare also keeps the
  // divisor above zero for an empty name.
  const std::string_view name = value.name;
  // Long names are set smaller so that they stay within the hex.
  const double nameSize =
      std::min(2.5, 14.5 / (0.6 * static_cast<double>(characterCount(name) + 1)));
  appendText(out, {centre.x, centre.y + 5.9}, nameSize, name);
  appendText(out, {centre.x, centre.y + 8.5}, 2, uwpView(uwpText(value.uwp, DigitAlphabet::EHex)));
  out += "</g>\n";
}

void appendMapEnd(std::string& out, const SurveyOptions& survey, std::uint64_t worldCount) {
  const Page page = pageOf(survey);
  // Ends the group that appendMapStart left open for the worlds.
  out += "</g>\n<g";
  out += kFonts;
  out += " font-size=\"2.60\" fill=\"#000000\">\n";
  const double columnWidth = (page.width - 2 * kMargin) / page.legendColumns;
  // The order must match the cases of the switch below, which draws the symbol for the label at
  // the same index.
  const std::string_view labels[kLegendItems] = {
      "world with water", "world without water", "amber zone",        "red zone",
      "naval base",       "scout base",          "non-military base", "gas giants",
  };
  for (int item = 0; item < kLegendItems; ++item) {
    // Items fill a row from the left: with four columns item 5 is in row 1, column 1, and on a
    // sheet 186 wide its symbol is at x = 8 + 4 + 42.5 = 54.5.
    const int row = item / page.legendColumns;
    const Point symbol = {kMargin + 4 + columnWidth * (item % page.legendColumns),
                          page.legendTop + 3.5 + kLegendRow * row};
    switch (item) {
      case 0: appendDisc(out, symbol, true); break;
      case 1: appendDisc(out, symbol, false); break;
      case 2: appendZoneRing(out, symbol, 'A'); break;
      case 3: appendZoneRing(out, symbol, 'R'); break;
      case 4: appendNavalMark(out, symbol); break;
      case 5: appendScoutMark(out, symbol); break;
      case 6: appendNonMilitaryMark(out, symbol); break;
      default: appendGasGiantMark(out, symbol); break;
    }
    out += "<text";
    appendAttribute(out, "x", symbol.x + 6);
    appendAttribute(out, "y", symbol.y + 0.9);
    out += '>';
    // Put in unescaped, so a label must hold no character that XML reserves.
    out += labels[item];
    out += "</text>\n";
  }
  std::string note;
  appendNumber(note, worldCount);
  note += worldCount == 1 ? " world in " : " worlds in ";
  appendNumber(note, static_cast<std::uint64_t>(page.grid.hexCount()));
  note += " hexes. In each hex: its number, the starport, the world, its name and its UWP.";
  // The baseline is 4 below the last legend row, within the 13 that pageOf adds under the rows.
  appendText(out, {kMargin, page.legendTop + kLegendRow * page.legendRows + 4}, 2.6, note);
  out += "</g>\n</svg>\n";
}
