#include "map/map_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sector/sector_world.h"
#include "sector/xml_text.h"

// Written as whole hundredths (or ten-thousandths): std::to_chars for a
// double took three quarters of a sector's instructions.
void appendFixed(std::string& out, double value, int decimals) {
  const long long unit = decimals == 4 ? 10000 : 100;
  long long scaled = std::llround(value * static_cast<double>(unit));
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, scaled / unit).ptr;
  *end++ = '.';
  for (long long place = unit / 10; place > 0; place /= 10) {
    *end++ = static_cast<char>('0' + scaled / place % 10);
  }
  out.append(digits, end);
}

void appendAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendFixed(out, value);
  out += '"';
}

void appendPoint(std::string& out, double x, double y) {
  appendFixed(out, x);
  out += ',';
  appendFixed(out, y);
}

void appendNumber(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendText(std::string& out, MapPoint at, double size, std::string_view text,
                std::string_view extra) {
  out += "<text";
  appendAttribute(out, "x", at.x);
  appendAttribute(out, "y", at.y);
  appendAttribute(out, "font-size", size);
  out += extra;
  out += '>';
  appendXmlText(out, text);
  out += "</text>\n";
}

double fittedSize(std::string_view text, double width, double largest, double advance) {
  const double characters = static_cast<double>(std::max<std::size_t>(characterCount(text), 1));
  return std::min(largest, width / (advance * characters));
}

void appendCircle(std::string& out, MapPoint at, double radius, std::string_view paint) {
  out += "<circle";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  appendAttribute(out, "r", radius);
  out += paint;
  out += "/>\n";
}

void appendPolygon(std::string& out, const MapPoint* points, int count, std::string_view paint) {
  out += "<polygon points=\"";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    appendPoint(out, points[i].x, points[i].y);
  }
  out += '"';
  out += paint;
  out += "/>\n";
}

void appendLine(std::string& out, MapPoint from, MapPoint to, std::string_view paint) {
  out += "<line";
  appendAttribute(out, "x1", from.x);
  appendAttribute(out, "y1", from.y);
  appendAttribute(out, "x2", to.x);
  appendAttribute(out, "y2", to.y);
  out += paint;
}

void openScaledGroup(std::string& out, MapPoint at, double scale, std::string_view extra) {
  out += "<g transform=\"translate(";
  appendFixed(out, at.x);
  out += ' ';
  appendFixed(out, at.y);
  out += ") scale(";
  appendFixed(out, scale, 4);
  out += ")\"";
  out += extra;
  out += ">\n";
}

void appendSvgStart(std::string& out, double width, double height, std::string_view title) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  appendFixed(out, width);
  out += "mm\" height=\"";
  appendFixed(out, height);
  out += "mm\" viewBox=\"0 0 ";
  appendFixed(out, width);
  out += ' ';
  appendFixed(out, height);
  out += "\">\n<title>";
  appendXmlText(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}
