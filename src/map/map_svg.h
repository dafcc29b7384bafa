// The map's small pieces of SVG: the buffer they are written into, lengths
// as fixed decimals, attributes, points, numbers, circles, polygons, lines,
// text, scaled groups and the start of a sheet; and the paints and fonts
// that the map draws with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// SVG as it is written: one buffer, its room made once for a whole page
// (and grown only should that not do), into which pieces are copied and
// numbers formatted in place.
struct SvgOut {
  std::unique_ptr<char[]> buffer;
  char* at = nullptr;
  char* end = nullptr;

  // The place of `size` more bytes, at `at`.
  char* room(std::size_t size) {
    if (size > static_cast<std::size_t>(end - at)) grow(size);
    return at;
  }
  SvgOut& operator+=(std::string_view piece) {
    // An empty piece may have no bytes at all to copy from.
    if (piece.empty()) return *this;
    std::memcpy(room(piece.size()), piece.data(), piece.size());
    at += piece.size();
    return *this;
  }
  SvgOut& operator+=(char character) {
    *room(1) = character;
    ++at;
    return *this;
  }
  void grow(std::size_t size);
  // What was written, and a fresh start.
  std::string_view written() const {
    return {buffer.get(), static_cast<std::size_t>(at - buffer.get())};
  }
  void clear() { at = buffer.get(); }
};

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
// Under a label: a border of the paper's colour round its letters.
inline constexpr std::string_view kHalo =
    " stroke=\"#ffffff\" stroke-width=\"0.60\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
inline constexpr std::string_view kUnknownWaterPaint =
    " fill=\"#bdbdbd\" stroke=\"#222222\" stroke-width=\"0.35\"";
inline constexpr std::string_view kAreaNamePaint = " fill=\"#e2e2e2\" font-weight=\"bold\"";

// A place on the map, in map units or millimetres.
struct MapPoint {
  double x;
  double y;
};

// The value rounded half away from zero to `decimals` places, 2 or 4:
// "-3.10", "0.8200"; written at `to` (kLongestFixed bytes at most), the end
// of it given back.
inline constexpr std::size_t kLongestFixed = 32;
char* putFixed(char* to, double value, int decimals = 2);
void appendFixed(SvgOut& out, double value, int decimals = 2);
// ` name="value"`, the value with two decimals.
void appendAttribute(SvgOut& out, std::string_view name, double value);
// "x,y", each with two decimals.
void appendPoint(SvgOut& out, double x, double y);
void appendNumber(SvgOut& out, std::uint64_t value);
// The same, for a text of its own (the atlas's page, a heading).
void appendFixed(std::string& out, double value, int decimals = 2);
void appendAttribute(std::string& out, std::string_view name, double value);
void appendPoint(std::string& out, double x, double y);
void appendNumber(std::string& out, std::uint64_t value);
// Text for XML content and attributes: &, <, > and " escaped.
void appendXmlText(SvgOut& out, std::string_view text);

// A <text> of `size` at `at`, `extra` among its attributes; the text is
// escaped.
void appendText(SvgOut& out, MapPoint at, double size, std::string_view text,
                std::string_view extra = {});
// The size at which a text stays within `width`, at most `largest`.
double fittedSize(std::string_view text, double width, double largest,
                  double advance = kSansAdvance);

void appendCircle(SvgOut& out, MapPoint at, double radius, std::string_view paint);
void appendPolygon(SvgOut& out, const MapPoint* points, int count, std::string_view paint);
// A <line> from `from` to `to`, then `paint`, which also ends the element's
// start tag: "/>\n", or "><title>" for a line that goes on with its title.
void appendLine(SvgOut& out, MapPoint from, MapPoint to, std::string_view paint);

// A group whose map units stand at `at`, `scale` millimetres each.
void openScaledGroup(SvgOut& out, MapPoint at, double scale, std::string_view extra = {});

// The SVG's start for a sheet of `width` by `height` millimetres: its
// title, and the sheet in white.
void appendSvgStart(SvgOut& out, double width, double height, std::string_view title);
