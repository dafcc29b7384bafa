#include "map/atlas.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "atlas_assets.h"
#include "console/colours.h"
#include "map/content_hash.h"
#include "map/map_grid.h"
#include "map/map_svg.h"
#include "map/sector_map.h"
#include "report/world_words.h"
#include "sector/routes.h"
#include "sector/xml_text.h"

namespace {

// The bytes that a string in the page's data holds as they are.
constexpr auto kPlainInScript = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 256; ++byte) plain[static_cast<std::size_t>(byte)] = true;
  for (const char special : {'"', '\\', '<', '>', '&'}) {
    plain[static_cast<unsigned char>(special)] = false;
  }
  plain[0xE2] = false;  // perhaps U+2028 or U+2029
  return plain;
}();

// The most a text takes as such a string: six bytes a byte, and its quotes.
std::size_t scriptStringRoom(std::string_view text) { return 6 * text.size() + 2; }

// Sixteen bytes compared at once: the compilers' vectors, a few
// operations for them all on any processor with vector registers.
using SixteenBytes = signed char __attribute__((vector_size(16)));

// Whether any of sixteen bytes needs a look of its own: one below 0x20,
// one of 0x80 or more (below 0 as signed: perhaps the start of U+2028), or
// one of " & < > \.
bool anyToLookAt(const char* bytes) {
  SixteenBytes v;
  std::memcpy(&v, bytes, sizeof v);
  const SixteenBytes found =
      (v < 0x20) | (v == '"') | (v == '&') | (v == '<') | (v == '>') | (v == '\\');
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// A JSON string that is safe inside a <script> element: besides what JSON
// needs, <, > and & are escaped, so that no text can end the element or
// open a comment, and U+2028 and U+2029, which older readers take as line
// ends. Written at `at`, which has scriptStringRoom(text). Sixteen bytes
// that need nothing are copied at once.
char* putScriptString(char* at, std::string_view text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  *at++ = '"';
  const char* from = text.data();
  const char* const end = from + text.size();
  // Up to an escape, each byte stands where it was: the last sixteen of a
  // text as long as that copied at once too, some of them again.
  while (end - from >= 16 && !anyToLookAt(from)) {
    std::memcpy(at, from, 16);
    at += 16;
    from += 16;
  }
  if (from < end && end - from < 16 && text.size() >= 16 && !anyToLookAt(end - 16)) {
    std::memcpy(at - (16 - (end - from)), end - 16, 16);
    at += end - from;
    from = end;
  }
  while (from < end) {
    if (end - from >= 16 && !anyToLookAt(from)) {
      std::memcpy(at, from, 16);
      at += 16;
      from += 16;
      continue;
    }
    // A byte at a time up to the next sixteen.
    const char* const next = end - from >= 16 ? from + 16 : end;
    while (from < next) {
      const auto byte = static_cast<unsigned char>(*from);
      if (!kPlainInScript[byte]) {
        if (byte == 0xE2 && end - from > 2 && static_cast<unsigned char>(from[1]) == 0x80 &&
            (static_cast<unsigned char>(from[2]) == 0xA8 ||
             static_cast<unsigned char>(from[2]) == 0xA9)) {
          const std::string_view escape =
              static_cast<unsigned char>(from[2]) == 0xA8 ? "\\u2028" : "\\u2029";
          for (const char c : escape) *at++ = c;
          from += 3;
          continue;
        }
        if (byte == '"' || byte == '\\') {
          *at++ = '\\';
        } else if (byte != 0xE2) {  // below 0x20, <, > or &
          for (const char c : {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 15]}) {
            *at++ = c;
          }
          ++from;
          continue;
        }
      }
      *at++ = *from++;
    }
  }
  *at++ = '"';
  return at;
}

void appendScriptString(SvgOut& out, std::string_view text) {
  out.at = putScriptString(out.room(scriptStringRoom(text)), text);
}

char* putPair(char* at, std::uint32_t value) {
  std::memcpy(at, kDigitPairs.data() + std::size_t{2} * value, 2);
  return at + 2;
}

// A number of the data (a line's, a world's, parsecs): at most ten digits.
char* putCount(char* at, std::uint32_t value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value < 100) return putPair(at, value);
  if (value < 1000) {
    *at = static_cast<char>('0' + value / 100);
    return putPair(at + 1, value % 100);
  }
  if (value < 10000) return putPair(putPair(at, value / 100), value % 100);
  return std::to_chars(at, at + 10, value).ptr;
}

// A point of the sheet, in the map SVG's own units (millimetres).
MapPoint onSheet(const MapFrame& frame, MapPoint inGrid) {
  return {frame.at.x + inGrid.x * frame.scale, frame.at.y + inGrid.y * frame.scale};
}

// The texts of all cards once each, and each card's lines as their numbers:
// the pages of a sector share most of their lines. Found by a hash of eight
// bytes a step (each word into the product, whose high bits every byte
// reaches), those high bits the first slot to look at, in a table of
// slots at least twice as many as the lines (made larger should they come
// to more), open addressing: no node of its own for each line.
struct LineTable {
  std::vector<std::string_view> lines;
  std::vector<std::uint64_t> hashes;  // each line's
  std::vector<std::uint32_t> slots;   // a line's number + 1; 0 for none
  int shift = 0;                      // 64 less the bits of a slot's number

  explicit LineTable(std::size_t most) {
    std::size_t size = 64;
    while (size < 2 * most) size *= 2;
    makeSlots(size);
    lines.reserve(most);
    hashes.reserve(most);
  }
  [[gnu::noinline]] void makeSlots(std::size_t size) {
    slots.assign(size, 0);
    shift = 64 - std::countr_zero(size);
    for (std::size_t line = 0; line < lines.size(); ++line) {
      slots[freeSlot(hashes[line])] = static_cast<std::uint32_t>(line + 1);
    }
  }
  std::size_t freeSlot(std::uint64_t hash) const {
    std::size_t slot = hash >> shift;
    while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
    return slot;
  }
  static std::uint64_t hashOf(std::string_view line) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = line.size();
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, line.data() + at, 8);
      hash = (hash ^ word) * kOdd;
    }
    // The last bytes: the line's last eight, some of them hashed already,
    // or those of a shorter line one by one.
    std::uint64_t rest = 0;
    if (line.size() >= 8) {
      std::memcpy(&rest, line.data() + line.size() - 8, 8);
    } else {
      for (const char byte : line) rest = rest << 8 | static_cast<unsigned char>(byte);
    }
    return (hash ^ rest) * kOdd;
  }
  // The same bytes, eight at a time, the last eight of a line as long as
  // that at once (some of them again): the lines are short, compared here
  // with no call.
  static bool sameLine(std::string_view held, std::string_view line) {
    if (held.size() != line.size()) return false;
    const auto wordAt = [](std::string_view text, std::size_t at) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      return word;
    };
    if (line.size() < 8) return held == line;
    for (std::size_t at = 0; at + 8 < line.size(); at += 8) {
      if (wordAt(held, at) != wordAt(line, at)) return false;
    }
    return wordAt(held, line.size() - 8) == wordAt(line, line.size() - 8);
  }
  std::uint32_t numberOf(std::string_view line) {
    const std::uint64_t hash = hashOf(line);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash >> shift;; slot = (slot + 1) & mask) {
      const std::uint32_t held = slots[slot];
      if (held == 0) break;
      if (hashes[held - 1] == hash && sameLine(lines[held - 1], line)) return held - 1;
    }
    lines.push_back(line);
    hashes.push_back(hash);
    if (2 * lines.size() > slots.size()) {
      makeSlots(2 * slots.size());
    } else {
      slots[freeSlot(hash)] = static_cast<std::uint32_t>(lines.size());
    }
    return static_cast<std::uint32_t>(lines.size() - 1);
  }
};

// Each world's routes, in the order of the map's: the other world, the
// kind, the parsecs.
struct WorldRoute {
  std::uint32_t other;
  std::string_view kind;
  std::uint32_t parsecs;
};

// The routes of every world one after another, those of world `at` from
// firsts[at] to firsts[at + 1].
struct WorldRoutes {
  std::vector<WorldRoute> routes;
  std::vector<std::uint32_t> firsts;
};

WorldRoutes worldRoutes(const MapContent& map) {
  // The sector's hexes to their worlds' numbers; -1 for none.
  std::vector<int> worldOfHex(kSectorHexes, -1);
  for (std::size_t at = 0; at < map.worlds.size(); ++at) {
    if (map.worlds[at].hex) worldOfHex[sectorIndex(*map.worlds[at].hex)] = static_cast<int>(at);
  }
  const auto worldAt = [&](const Hex& hex) {
    return sectorArea().holds(hex) ? worldOfHex[sectorIndex(hex)] : -1;
  };
  // Counted first, then placed, each world's in the routes' order.
  WorldRoutes each;
  each.firsts.assign(map.worlds.size() + 1, 0);
  for (const Route& route : map.routes) {
    const int start = worldAt(route.start);
    const int end = worldAt(route.end);
    if (start < 0 || end < 0) continue;
    ++each.firsts[static_cast<std::size_t>(start) + 1];
    ++each.firsts[static_cast<std::size_t>(end) + 1];
  }
  for (std::size_t at = 1; at < each.firsts.size(); ++at) each.firsts[at] += each.firsts[at - 1];
  each.routes.resize(each.firsts.back());
  std::vector<std::uint32_t> next(each.firsts.begin(), each.firsts.end() - 1);
  for (const Route& route : map.routes) {
    const int start = worldAt(route.start);
    const int end = worldAt(route.end);
    if (start < 0 || end < 0) continue;
    const std::string_view kind = route.kind == RouteKind::Trade ? "trade" : "communication";
    const auto parsecs = static_cast<std::uint32_t>(hexDistance(route.start, route.end));
    each.routes[next[static_cast<std::size_t>(start)]++] = {static_cast<std::uint32_t>(end), kind,
                                                            parsecs};
    each.routes[next[static_cast<std::size_t>(end)]++] = {static_cast<std::uint32_t>(start), kind,
                                                          parsecs};
  }
  return each;
}

// The numbers of `count` lines of the cards from `first`, as a JSON array:
// `numbers` holds each line's.
char* putLineNumbers(char* at, const std::vector<std::uint32_t>& numbers, std::size_t first,
                     std::size_t count) {
  *at++ = '[';
  for (std::size_t line = first; line < first + count; ++line) {
    if (line > first) *at++ = ',';
    at = putCount(at, numbers[line]);
  }
  *at++ = ']';
  return at;
}

// The worlds' data for the page's script.
void appendData(SvgOut& out, const MapContent& map, const AtlasCards& cards) {
  // Every line of the cards by its number, in the order first met.
  const LineList& lines = cards.lines;
  LineTable table(lines.size() / 4 + 64);
  std::vector<std::uint32_t> numbers(lines.size());
  for (std::size_t line = 0; line < lines.size(); ++line)
    numbers[line] = table.numberOf(lines[line]);
  out += "{\"lines\":[";
  for (std::size_t at = 0; at < table.lines.size(); ++at) {
    const std::string_view line = table.lines[at];
    char* put = out.room(scriptStringRoom(line) + 1);
    if (at > 0) *put++ = ',';
    out.at = putScriptString(put, line);
  }
  // Each world as an array, in this order: hex, name, UWP in the profile's
  // digits and in eHex, zone, bases (N, S and M for the non-military base,
  // those it has), remarks, the three pages' and the dice's lines (null for
  // none), and its routes.
  out += "],\"worlds\":[";
  const WorldRoutes routes = worldRoutes(map);
  std::size_t firstLine = 0;
  for (std::size_t at = 0; at < map.worlds.size(); ++at) {
    // Every world of a map has a hex.
    const SectorWorld& value = map.worlds[at];
    const auto hex = hexNumber(*value.hex);
    const auto uwp = uwpText(value.uwp, DigitAlphabet::Profile);
    const auto ehex = uwpText(value.uwp, DigitAlphabet::EHex);
    const std::array<std::uint16_t, 4>& counts = cards.counts[at];
    const std::uint32_t routeCount = routes.firsts[at + 1] - routes.firsts[at];
    // The texts of any length escaped, the rest known: the codes, the
    // numbers of the lines and routes.
    char* put = out.room(scriptStringRoom(value.name) + scriptStringRoom(value.remarks) + 320 +
                         11 * (std::size_t{counts[0]} + counts[1] + counts[2] + counts[3]) +
                         48 * std::size_t{routeCount});
    if (at > 0) *put++ = ',';
    *put++ = '[';
    put = putScriptString(put, {hex.data(), hex.size()});
    *put++ = ',';
    put = putScriptString(put, value.name);
    *put++ = ',';
    put = putScriptString(put, uwpView(uwp));
    *put++ = ',';
    put = putScriptString(put, uwpView(ehex));
    *put++ = ',';
    const char zone = value.zone == 0 ? 'G' : value.zone;
    put = putScriptString(put, {&zone, 1});
    *put++ = ',';
    char bases[3];
    std::size_t baseCount = 0;
    if (hasNavalBase(value)) bases[baseCount++] = 'N';
    if (hasScoutBase(value)) bases[baseCount++] = 'S';
    if (value.nonMilitaryBase) bases[baseCount++] = 'M';
    put = putScriptString(put, {bases, baseCount});
    *put++ = ',';
    put = putScriptString(put, value.remarks);
    *put++ = ',';
    *put++ = '[';
    for (std::size_t page = 0; page < 3; ++page) {
      if (page > 0) *put++ = ',';
      put = putLineNumbers(put, numbers, firstLine, counts[page]);
      firstLine += counts[page];
    }
    *put++ = ']';
    *put++ = ',';
    if (counts[3] == 0) {
      std::memcpy(put, "null", 4);
      put += 4;
    } else {
      put = putLineNumbers(put, numbers, firstLine, counts[3]);
      firstLine += counts[3];
    }
    *put++ = ',';
    *put++ = '[';
    for (std::uint32_t route = routes.firsts[at]; route < routes.firsts[at + 1]; ++route) {
      const WorldRoute& each = routes.routes[route];
      if (route > routes.firsts[at]) *put++ = ',';
      *put++ = '[';
      put = putCount(put, each.other);
      *put++ = ',';
      *put++ = '"';
      std::memcpy(put, each.kind.data(), each.kind.size());
      put += each.kind.size();
      *put++ = '"';
      *put++ = ',';
      put = putCount(put, each.parsecs);
      *put++ = ']';
    }
    *put++ = ']';
    *put++ = ']';
    out.at = put;
  }
  out += "],\"subsectors\":[";
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    if (subsector > 0) out += ',';
    out += "{\"letter\":\"";
    out += static_cast<char>('A' + subsector);
    out += "\",\"name\":";
    appendScriptString(out, map.names.subsectors[static_cast<std::size_t>(subsector)]);
    out += '}';
  }
  out += "]}";
}

// The corners of a hex of the map round the origin, as the points of a
// polygon.
void appendHexPoints(SvgOut& out, double scale) {
  const double radius = kRadius * scale;
  const double half = radius / 2;
  const double down = kHexHeight * scale / 2;
  const MapPoint corners[] = {{radius, 0},  {half, down},   {-half, down},
                              {-radius, 0}, {-half, -down}, {half, -down}};
  for (std::size_t at = 0; at < std::size(corners); ++at) {
    if (at > 0) out += ' ';
    appendPoint(out, corners[at].x, corners[at].y);
  }
}

// Over the map, in its units: an area for each subsector of the sector,
// that zooms to it, and a link for each world, that opens its card.
void appendOverlay(SvgOut& out, const MapContent& map, const MapFrame& frame,
                   const SheetSize& sheet) {
  out += "<svg id=\"overlay\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  appendFixed(out, sheet.width);
  out += ' ';
  appendFixed(out, sheet.height);
  out += "\" role=\"group\" aria-label=\"The worlds of the map\">\n";
  if (!map.subsector) {
    out += "<g id=\"areas\">\n";
    for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
      const HexArea area = subsectorArea(subsector);
      const MapPoint first =
          onSheet(frame, centreOf(frame.grid, {area.firstColumn, area.firstRow}));
      const MapPoint last = onSheet(
          frame, centreOf(frame.grid,
                          {area.firstColumn + area.columns - 1, area.firstRow + area.rows - 1}));
      const double left = first.x - kRadius * frame.scale;
      const double top = first.y - kHexHeight * frame.scale / 2;
      out += "<rect class=\"area\" data-subsector=\"";
      appendNumber(out, static_cast<std::uint64_t>(subsector));
      out += '"';
      appendAttribute(out, "x", left);
      appendAttribute(out, "y", top);
      appendAttribute(out, "width", last.x + kRadius * frame.scale - left);
      appendAttribute(out, "height", last.y + kHexHeight * frame.scale - top);
      out += "><title>Subsector ";
      out += static_cast<char>('A' + subsector);
      if (!map.names.subsectors[static_cast<std::size_t>(subsector)].empty()) {
        out += ": ";
        appendXmlText(out, map.names.subsectors[static_cast<std::size_t>(subsector)]);
      }
      out += "</title></rect>\n";
    }
    out += "</g>\n";
  }
  // A hex round the origin, that each world's link stands on.
  out += "<defs><polygon id=\"atlas-hex\" points=\"";
  appendHexPoints(out, frame.scale);
  out += "\"/></defs>\n<g id=\"links\">\n";
  for (std::size_t at = 0; at < map.worlds.size(); ++at) {
    const SectorWorld& value = map.worlds[at];
    const auto number = hexNumber(*value.hex);
    const std::string_view hex(number.data(), number.size());
    const auto uwp = uwpText(value.uwp, DigitAlphabet::Profile);
    const MapPoint centre = onSheet(frame, centreOf(frame.grid, *value.hex));
    out += "<a class=\"world\" href=\"#";
    out += hex;
    // "Okoro, 0304, UWP C997653-6": only the name needs escaping.
    out += "\" aria-label=\"";
    appendXmlText(out, value.name.empty() ? std::string_view("A world without a name")
                                          : std::string_view(value.name));
    out += ", ";
    out += hex;
    out += ", UWP ";
    out += uwpView(uwp);
    out += "\"><use href=\"#atlas-hex\"";
    appendAttribute(out, "x", centre.x);
    appendAttribute(out, "y", centre.y);
    out += "/></a>\n";
  }
  out += "</g>\n</svg>\n";
}

// The page's style: the atlas's own, then the console's palette as classes
// for the report pages' cells, bgN the background, fgN the text. Put
// together when the program is built, as are the hashes of the script and
// the style that the page's policy names.
template <typename Put>
constexpr void putStyle(Put put) {
  constexpr std::string_view kNumbers[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                           "8", "9", "10", "11", "12", "13", "14", "15"};
  put(kAtlasStyleText);
  for (std::size_t colour = 0; colour < 16; ++colour) {
    put(".bg");
    put(kNumbers[colour]);
    put("{background-color:");
    put(kColourRgb[colour]);
    put("}.fg");
    put(kNumbers[colour]);
    put("{color:");
    put(kColourRgb[colour]);
    put("}\n");
  }
}

constexpr std::size_t kStyleSize = [] {
  std::size_t size = 0;
  putStyle([&](std::string_view piece) { size += piece.size(); });
  return size;
}();

constexpr std::array<char, kStyleSize> kStyle = [] {
  std::array<char, kStyleSize> style{};
  std::size_t at = 0;
  putStyle([&](std::string_view piece) {
    for (const char character : piece) style[at++] = character;
  });
  return style;
}();

constexpr std::array<char, 44> kScriptHash = sha256Base64Of(kAtlasScriptText);
constexpr std::array<char, 44> kStyleHash = sha256Base64Of({kStyle.data(), kStyle.size()});

}  // namespace

std::string_view atlasScript() { return kAtlasScriptText; }

std::string atlasStyle() { return {kStyle.data(), kStyle.size()}; }

void appendAtlas(SvgOut& out, const MapContent& map, const AtlasCards& cards) {
  const std::string_view script = atlasScript();
  const std::string_view style(kStyle.data(), kStyle.size());
  const MapFrame frame = mapSvgFrame(map);
  const SheetSize sheet = mapSvgSheet(map);
  std::string heading = map.subsector ? "Subsector " : "Sector";
  if (map.subsector) {
    heading += static_cast<char>('A' + *map.subsector);
    if (!map.names.subsectors[static_cast<std::size_t>(*map.subsector)].empty()) {
      heading += ": ";
      heading += map.names.subsectors[static_cast<std::size_t>(*map.subsector)];
    }
  } else if (!map.names.sector.empty()) {
    heading += ": ";
    heading += map.names.sector;
  }
  // "Seed 7; Standard nature, ...", without a seed for worlds read from a file.
  std::string seedWords;
  if (map.runSeed) {
    seedWords = "Seed ";
    appendNumber(seedWords, *map.runSeed);
    seedWords += "; ";
  }
  seedWords += map.answers;

  // The map, some 1000 bytes a world, and as much again for the cards.
  out.room(2000 * map.worlds.size() + std::size_t{256} * 1024);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing but the page's own script and style; no request of any kind.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'sha256-";
  out += std::string_view(kScriptHash.data(), kScriptHash.size());
  out += "'; style-src 'sha256-";
  out += std::string_view(kStyleHash.data(), kStyleHash.size());
  out += "'; img-src data:; base-uri 'none'; form-action 'none'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendXmlText(out, heading);
  out += ": atlas</title>\n<style>";
  out += style;
  out += "</style>\n</head>\n<body>\n<header>\n<h1>";
  appendXmlText(out, heading);
  out += "</h1>\n<p class=\"seed\">";
  appendXmlText(out, seedWords);
  out +=
      "</p>\n<div class=\"controls\" role=\"search\">\n"
      "<label>Find <input id=\"find\" type=\"search\" autocomplete=\"off\" "
      "placeholder=\"name, hex or UWP\"></label>\n"
      "<label>Starport <select id=\"port\"><option value=\"\">any</option>";
  for (const char* port : {"A", "B", "C", "D", "E", "X"}) {
    out += "<option>";
    out += port;
    out += "</option>";
  }
  out +=
      "</select></label>\n<label>Zone <select id=\"zone\"><option value=\"\">any</option>"
      "<option value=\"G\">green</option><option value=\"A\">amber</option>"
      "<option value=\"R\">red</option></select></label>\n"
      "<label>Base <select id=\"base\"><option value=\"\">any</option>"
      "<option value=\"naval\">naval</option><option value=\"scout\">scout</option>"
      "<option value=\"nonMilitary\">non-military</option><option value=\"none\">none</option>"
      "</select></label>\n<label>Trade code <select id=\"trade\"><option value=\"\">any</option>";
  for (const TradeCode code : kAllTradeCodes) {
    out += "<option>";
    out += tradeCodeText(code);
    out += "</option>";
  }
  out +=
      "</select></label>\n<output id=\"count\" aria-live=\"polite\"></output>\n"
      "<button id=\"whole\" type=\"button\" hidden>Whole sector</button>\n</div>\n</header>\n"
      "<main>\n<div id=\"map\">\n";
  appendMapSvg(out, map);
  appendOverlay(out, map, frame, sheet);
  out +=
      "</div>\n<div id=\"cards\"></div>\n</main>\n"
      "<script type=\"application/json\" id=\"atlas-data\">";
  appendData(out, map, cards);
  out += "</script>\n<script>";
  out += script;
  out += "</script>\n</body>\n</html>\n";
}
