/*
 * Formats numbers, escaped text and small SVG elements straight into the buffer of an SvgOut.
 * Callers append in document order: the sheet's start first, then shapes, texts and groups, and
 * they write the closing tags of the sheet and of scaled groups themselves. Lengths pass through
 * putFixed, which works on integers, and the SvgOut helpers share the write position `at`, which
 * moves past each piece. The std::string overloads give the same text for short strings built
 * apart from the page.
 */
#include "map/map_svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "report/world_words.h"
#include "sector/sector_world.h"

// Doubling keeps the copying cheap over many small appends; the other bound serves a piece larger
// than the doubled buffer, and the first call, when the capacity is 0. The bytes move to new
// memory, so a pointer taken from room() or a view from written() is dead afterwards.
void SvgOut::grow(std::size_t size) {
  const auto written = static_cast<std::size_t>(at - buffer.get());
  const std::size_t room =
      std::max(2 * static_cast<std::size_t>(end - buffer.get()), written + size);
  std::unique_ptr<char[]> larger(new char[room]);
  // On the first call there is no old buffer, and memcpy must not be given a null source.
  if (written > 0) std::memcpy(larger.get(), buffer.get(), written);
  buffer = std::move(larger);
  at = buffer.get() + written;
  end = buffer.get() + room;
}

namespace {

// Two digits with the leading zero kept, so 5 gives "05". The value must be below 100, as it
// indexes a table of pairs.
char* putPair(char* to, std::uint64_t value) {
  std::memcpy(to, &kDigitPairs[2 * value], 2);
  return to + 2;
}

// The decimal digits of a value at `to`; the end of them.
char* putDigits(char* to, std::uint64_t value) {
  if (value < 10) {
    *to = static_cast<char>('0' + value);
    return to + 1;
  }
  if (value < 100) return putPair(to, value);
  // 305 puts '3' and then the pair "05"; the zero inside the number comes from putPair.
  if (value < 1000) {
    *to = static_cast<char>('0' + value / 100);
    return putPair(to + 1, value % 100);
  }
  // The largest 64-bit value has 20 digits. They come out last digit first, so they are filled in
  // from the back and then copied.
  char digits[20];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(to, first, count);
  return to + count;
}

}  // namespace

// Written as whole hundredths (or ten-thousandths) in place, as integers,
// with none of the general conversion of a double. The value
// scaled is cut to its whole part and rounded by what is left, exactly as
// llround does, without its call.
char* putFixed(char* to, double value, int decimals) {
  const bool fine = decimals == 4;
  const double scaled = value * (fine ? 10000.0 : 100.0);
  auto whole = static_cast<long long>(scaled);
  const double rest = scaled - static_cast<double>(whole);
  // The cast cuts toward zero, so the rest has the value's sign: -3.099 scales to -309.9, is cut
  // to -309 with -0.9 left, and becomes -310, written "-3.10".
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  // Tested after rounding, so that -0.004 becomes 0 and is written "0.00" without a minus.
  if (whole < 0) {
    *to++ = '-';
    whole = -whole;
  }
  const auto magnitude = static_cast<std::uint64_t>(whole);
  if (fine) {
    to = putDigits(to, magnitude / 10000);
    *to++ = '.';
    // The four decimals go out as two pairs: 8200 gives "82" and "00".
    return putPair(putPair(to, magnitude / 100 % 100), magnitude % 100);
  }
  to = putDigits(to, magnitude / 100);
  *to++ = '.';
  return putPair(to, magnitude % 100);
}

void appendFixed(SvgOut& out, double value, int decimals) {
  // room() may move the buffer, so putFixed writes at the pointer it returns, and `at` then takes
  // the end of the digits.
  out.at = putFixed(out.room(kLongestFixed), value, decimals);
}

void appendAttribute(SvgOut& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendFixed(out, value);
  out += '"';
}

void appendPoint(SvgOut& out, double x, double y) {
  appendFixed(out, x);
  out += ',';
  appendFixed(out, y);
}

void appendNumber(SvgOut& out, std::uint64_t value) { out.at = putDigits(out.room(20), value); }

void appendFixed(std::string& out, double value, int decimals) {
  char text[kLongestFixed];
  out.append(text, putFixed(text, value, decimals));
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

// Runs of plain characters are copied whole, and a reference is put between them: for "A&B" the
// run "A", then "&amp;", then the rest "B". Going byte by byte is sound for UTF-8, since the bytes
// of its longer characters never equal an ASCII one.
void appendXmlText(SvgOut& out, std::string_view text) {
  std::size_t plain = 0;  // from here on, nothing escaped yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view reference;
    switch (text[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      // Goes on with the for loop, leaving the run open.
      default: continue;
    }
    out += text.substr(plain, i - plain);
    out += reference;
    plain = i + 1;
  }
  out += text.substr(plain);
}

void appendText(SvgOut& out, MapPoint at, double size, std::string_view text,
                std::string_view extra) {
  out += "<text";
  appendAttribute(out, "x", at.x);
  appendAttribute(out, "y", at.y);
  appendAttribute(out, "font-size", size);
  // Copied as it stands, so it must begin with a blank and already be valid attribute text.
  out += extra;
  out += '>';
  appendXmlText(out, text);
  out += "</text>\n";
}

// The width is estimated from the number of characters, not measured: 10 characters at 0.6 em in a
// width of 12 give 2.0. An empty text counts as one character, which avoids dividing by zero.
double fittedSize(std::string_view text, double width, double largest, double advance) {
  const double characters = static_cast<double>(std::max<std::size_t>(characterCount(text), 1));
  return std::min(largest, width / (advance * characters));
}

void appendCircle(SvgOut& out, MapPoint at, double radius, std::string_view paint) {
  out += "<circle";
  appendAttribute(out, "cx", at.x);
  appendAttribute(out, "cy", at.y);
  appendAttribute(out, "r", radius);
  out += paint;
  out += "/>\n";
}

void appendPolygon(SvgOut& out, const MapPoint* points, int count, std::string_view paint) {
  out += "<polygon points=\"";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    appendPoint(out, points[i].x, points[i].y);
  }
  out += '"';
  out += paint;
  out += "/>\n";
}

void appendLine(SvgOut& out, MapPoint from, MapPoint to, std::string_view paint) {
  out += "<line";
  appendAttribute(out, "x1", from.x);
  appendAttribute(out, "y1", from.y);
  appendAttribute(out, "x2", to.x);
  appendAttribute(out, "y2", to.y);
  out += paint;
}

// The translation comes first, so `at` is in the units outside the group and is not scaled. The
// caller closes the group.
void openScaledGroup(SvgOut& out, MapPoint at, double scale, std::string_view extra) {
  out += "<g transform=\"translate(";
  appendFixed(out, at.x);
  out += ' ';
  appendFixed(out, at.y);
  out += ") scale(";
  // Four decimals, because the scale multiplies each coordinate inside: 0.8234 cut to 0.82 would
  // shift a point at 100 by 0.34.
  appendFixed(out, scale, 4);
  out += ")\"";
  out += extra;
  out += ">\n";
}

void appendSvgStart(SvgOut& out, double width, double height, std::string_view title) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  appendFixed(out, width);
  out += "mm\" height=\"";
  appendFixed(out, height);
  // The viewBox repeats the size in millimetres, so one user unit is one millimetre in all that
  // follows.
  out += "mm\" viewBox=\"0 0 ";
  appendFixed(out, width);
  out += ' ';
  appendFixed(out, height);
  out += "\">\n<title>";
  appendXmlText(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}
