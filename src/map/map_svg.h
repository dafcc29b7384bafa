// The map's small pieces of SVG: lengths as fixed decimals, attributes,
// points, numbers, circles, polygons, lines, text, scaled groups and the
// start of a sheet; and the paints and fonts that the map draws with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The fonts, named in the SVG so that every renderer takes the same one.
inline constexpr std::string_view kSans = " font-family=\"DejaVu Sans\"";
inline constexpr std::string_view kMono = " font-family=\"DejaVu Sans Mono\"";
// DejaVu Sans Mono's advance, in ems; DejaVu Sans's is near it on average
// for names and codes.
inline constexpr double kMonoAdvance = 0.602;
inline constexpr double kSansAdvance = 0.6;

// The paints, as attributes with their leading blank.
inline constexpr std::string_view kGridPaint =
    " fill=\"none\" stroke=\"#9a9a9a\" stroke-width=\"0.25\"";
inline constexpr std::string_view kBorderPaint =
    " fill=\"none\" stroke=\"#555555\" stroke-width=\"0.8\" stroke-linejoin=\"round\"";
inline constexpr std::string_view kWaterPaint =
    " fill=\"#2f6db5\" stroke=\"#173a63\" stroke-width=\"0.3\"";
inline constexpr std::string_view kDryPaint =
    " fill=\"#ffffff\" stroke=\"#222222\" stroke-width=\"0.35\"";
inline constexpr std::string_view kBeltPaint = " fill=\"#555555\"";
inline constexpr std::string_view kAmberPaint =
    " fill=\"none\" stroke=\"#e69b00\" stroke-width=\"0.6\" stroke-dasharray=\"1.4 0.7\"";
inline constexpr std::string_view kRedPaint =
    " fill=\"none\" stroke=\"#cc1f1f\" stroke-width=\"0.6\"";
inline constexpr std::string_view kMarkFill = " fill=\"#222222\"";
inline constexpr std::string_view kMarkLine =
    " fill=\"none\" stroke=\"#222222\" stroke-width=\"0.3\"";
inline constexpr std::string_view kTradePaint =
    " stroke=\"#3c9a5f\" stroke-width=\"1.6\" stroke-opacity=\"0.5\" stroke-linecap=\"round\"";
inline constexpr std::string_view kCommunicationPaint =
    " stroke=\"#6a4c93\" stroke-width=\"0.5\" stroke-dasharray=\"2.2 1.2\"";
inline constexpr std::string_view kAreaNamePaint = " fill=\"#e2e2e2\" font-weight=\"bold\"";

// A place on the map, in map units or millimetres.
struct MapPoint {
  double x;
  double y;
};

// The value rounded to `decimals` places, 2 or 4: "-3.10", "0.8200".
void appendFixed(std::string& out, double value, int decimals = 2);
// ` name="value"`, the value with two decimals.
void appendAttribute(std::string& out, std::string_view name, double value);
// "x,y", each with two decimals.
void appendPoint(std::string& out, double x, double y);
void appendNumber(std::string& out, std::uint64_t value);

// A <text> of `size` at `at`, `extra` among its attributes; the text is
// escaped.
void appendText(std::string& out, MapPoint at, double size, std::string_view text,
                std::string_view extra = {});
// The size at which a text stays within `width`, at most `largest`.
double fittedSize(std::string_view text, double width, double largest,
                  double advance = kSansAdvance);

void appendCircle(std::string& out, MapPoint at, double radius, std::string_view paint);
void appendPolygon(std::string& out, const MapPoint* points, int count, std::string_view paint);
// A <line> from `from` to `to`, then `paint`, which also ends the element's
// start tag: "/>\n", or "><title>" for a line that goes on with its title.
void appendLine(std::string& out, MapPoint from, MapPoint to, std::string_view paint);

// A group whose map units stand at `at`, `scale` millimetres each.
void openScaledGroup(std::string& out, MapPoint at, double scale, std::string_view extra = {});

// The SVG's start for a sheet of `width` by `height` millimetres: its
// title, and the sheet in white.
void appendSvgStart(std::string& out, double width, double height, std::string_view title);
