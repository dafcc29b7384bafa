/*
 * Writes each mark as SVG elements round a given point, and reads from a world's UWP and bases
 * which marks apply. appendBody joins the two halves, choosing belt or disc through isBelt and
 * waterOf. The drawing functions add to `out` and keep nothing between calls but the star's
 * precomputed corners.
 */
#include "map/map_marks.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// In map units: the disc, and the zone ring about twice as wide.
constexpr double kDiscRadius = 1.9;
constexpr double kZoneRadius = 3.9;

}  // namespace

void appendDisc(SvgOut& out, MapPoint at, Water water) {
  appendCircle(out, at, kDiscRadius,
               water == Water::Some   ? kWaterPaint
               : water == Water::None ? kDryPaint
                                      : kUnknownWaterPaint);
}

void appendBelt(SvgOut& out, MapPoint at) {
  // Offsets and radii of the rocks. The farthest reaches about 2.04 from the centre, well inside
  // the zone ring's 3.9.
  constexpr struct {
    double x, y, r;
  } kRocks[] = {{-1.45, -0.35, 0.42}, {-0.85, 0.95, 0.36}, {-0.15, -1.35, 0.4},
                {0.35, 0.2, 0.3},     {1.05, -0.8, 0.38},  {1.45, 0.65, 0.42},
                {0.3, 1.45, 0.34},    {-1.2, -1.3, 0.27},  {-0.55, 0.05, 0.25}};
  out += "<g";
  out += kBeltPaint;
  out += ">\n";
  // The empty paint lets each circle inherit the group's.
  for (const auto& rock : kRocks) appendCircle(out, {at.x + rock.x, at.y + rock.y}, rock.r, {});
  out += "</g>\n";
}

void appendZoneRing(SvgOut& out, MapPoint at, char zone) {
  appendCircle(out, at, kZoneRadius, zone == 'R' ? kRedPaint : kAmberPaint);
}

void appendNavalMark(SvgOut& out, MapPoint at) {
  // The star's corners from its centre, worked out once.
  static const std::array<MapPoint, 10> kCorners = [] {
    std::array<MapPoint, 10> corners{};
    for (int i = 0; i < 10; ++i) {
      // Steps of 36 degrees, starting straight up since y grows downwards. Even corners are the
      // points, odd ones the notches: i = 0 gives (0, -1.15), i = 1 about (0.28, -0.38).
      const double angle = std::numbers::pi / 5 * i - std::numbers::pi / 2;
      const double reach = i % 2 == 0 ? 1.15 : 0.47;
      corners[static_cast<std::size_t>(i)] = {reach * std::cos(angle), reach * std::sin(angle)};
    }
    return corners;
  }();
  MapPoint points[10];
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    points[i] = {at.x + kCorners[i].x, at.y + kCorners[i].y};
  }
  appendPolygon(out, points, 10, kMarkFill);
}

void appendScoutMark(SvgOut& out, MapPoint at) {
  const MapPoint points[] = {
      {at.x, at.y - 1.0}, {at.x + 0.95, at.y + 0.7}, {at.x - 0.95, at.y + 0.7}};
  appendPolygon(out, points, 3, kMarkFill);
}

void appendNonMilitaryMark(SvgOut& out, MapPoint at) {
  out += "<rect";
  appendAttribute(out, "x", at.x - 0.75);
  appendAttribute(out, "y", at.y - 0.75);
  // Twice the 0.75 taken off x and y above; change them together to keep the square centred.
  out += " width=\"1.50\" height=\"1.50\"";
  out += kMarkLine;
  out += "/>\n";
}

void appendGasGiantMark(SvgOut& out, MapPoint at) {
  appendCircle(out, at, 0.8, kMarkFill);
  // Written after the disc so that the ring's line passes over it, standing out 0.6 on either
  // side.
  out += "<ellipse";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  out += " rx=\"1.40\" ry=\"0.40\"";
  out += kMarkLine;
  out += "/>\n";
}

void appendBaseCodeMark(SvgOut& out, MapPoint at, char code) {
  out += "<g><title>";
  appendXmlText(out, baseCodeWords(code));
  out += "</title><rect";
  appendAttribute(out, "x", at.x - 0.95);
  appendAttribute(out, "y", at.y - 0.95);
  out +=
      " width=\"1.90\" height=\"1.90\" fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"0.25\"/>";
  // The view has length 1 because a single char has no terminator. The baseline is set 0.55 below
  // the centre to bring the letter to the middle of the box.
  appendText(
      out, {at.x, at.y + 0.55}, 1.5, std::string_view(&code, 1),
      " font-family=\"DejaVu Sans\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222222\"");
  out += "</g>\n";
}

std::string otherBaseCodes(const SectorWorld& value) {
  std::string codes;
  for (const char code : value.bases) {
    // Blanks and dashes name no base. "NWMW" gives "WM".
    if (code == 'N' || code == 'S' || code == 'A' || code == ' ' || code == '-') continue;
    if (codes.find(code) == std::string::npos) codes += code;
  }
  return codes;
}

std::string baseCodeWords(char code) {
  if (code == 'M') return "military base (M)";
  std::string words = "base code ";
  words += code;
  return words;
}

// Exactly 0: a negative size does not count as a belt.
bool isBelt(const SectorWorld& value) { return value.uwp.values[0] == 0; }

Water waterOf(const SectorWorld& value) {
  // Negative stands for not known, so it is tested before 0 (none) and 1 upwards (some).
  if (value.uwp.values[2] < 0) return Water::NotKnown;
  return value.uwp.values[2] > 0 ? Water::Some : Water::None;
}

void appendBody(SvgOut& out, MapPoint centre, const SectorWorld& value) {
  // Tested first, as a belt's hydrographics have no part in its drawing; legendOf leaves belts out
  // in the same way.
  if (isBelt(value)) {
    appendBelt(out, centre);
  } else {
    appendDisc(out, centre, waterOf(value));
  }
}
