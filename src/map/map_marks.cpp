#include "map/map_marks.h"

#include <cmath>
#include <numbers>

namespace {

// In map units: the disc, and the zone ring about twice as wide.
constexpr double kDiscRadius = 1.9;
constexpr double kZoneRadius = 3.9;

}  // namespace

void appendDisc(SvgOut& out, MapPoint at, bool water) {
  appendCircle(out, at, kDiscRadius, water ? kWaterPaint : kDryPaint);
}

void appendBelt(SvgOut& out, MapPoint at) {
  constexpr struct {
    double x, y, r;
  } kRocks[] = {{-1.45, -0.35, 0.42}, {-0.85, 0.95, 0.36}, {-0.15, -1.35, 0.4},
                {0.35, 0.2, 0.3},     {1.05, -0.8, 0.38},  {1.45, 0.65, 0.42},
                {0.3, 1.45, 0.34},    {-1.2, -1.3, 0.27},  {-0.55, 0.05, 0.25}};
  out += "<g";
  out += kBeltPaint;
  out += ">\n";
  for (const auto& rock : kRocks) appendCircle(out, {at.x + rock.x, at.y + rock.y}, rock.r, {});
  out += "</g>\n";
}

void appendZoneRing(SvgOut& out, MapPoint at, char zone) {
  appendCircle(out, at, kZoneRadius, zone == 'R' ? kRedPaint : kAmberPaint);
}

void appendNavalMark(SvgOut& out, MapPoint at) {
  MapPoint points[10];
  for (int i = 0; i < 10; ++i) {
    const double angle = std::numbers::pi / 5 * i - std::numbers::pi / 2;
    const double reach = i % 2 == 0 ? 1.15 : 0.47;
    points[i] = {at.x + reach * std::cos(angle), at.y + reach * std::sin(angle)};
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
  out += " width=\"1.50\" height=\"1.50\"";
  out += kMarkLine;
  out += "/>\n";
}

void appendGasGiantMark(SvgOut& out, MapPoint at) {
  appendCircle(out, at, 0.8, kMarkFill);
  out += "<ellipse";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  out += " rx=\"1.40\" ry=\"0.40\"";
  out += kMarkLine;
  out += "/>\n";
}

bool isBelt(const SectorWorld& value) { return value.uwp.values[0] == 0; }

void appendBody(SvgOut& out, MapPoint centre, const SectorWorld& value) {
  if (isBelt(value)) {
    appendBelt(out, centre);
  } else {
    appendDisc(out, centre, value.uwp.values[2] > 0);
  }
}
