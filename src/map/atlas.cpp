#include "map/atlas.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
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

// A JSON string that is safe inside a <script> element: besides what JSON
// needs, <, > and & are escaped, so that no text can end the element or
// open a comment, and U+2028 and U+2029, which older readers take as line
// ends.
void appendScriptString(std::string& out, std::string_view text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  out += '"';
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A run of bytes that need nothing, appended whole.
    std::size_t plain = at;
    while (plain < text.size() && kPlainInScript[static_cast<unsigned char>(text[plain])]) ++plain;
    out.append(text.data() + at, plain - at);
    at = plain;
    if (at == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[at + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[at + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[at + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      at += 2;
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[at];
    } else if (byte < 0x20 || byte == '<' || byte == '>' || byte == '&') {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    } else {
      out += text[at];
    }
  }
  out += '"';
}

// Text for HTML content and attributes: &, <, > and " escaped, the runs
// between them appended whole.
void appendHtmlText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t special = text.find_first_of("&<>\"");
    out.append(text.substr(0, special));
    if (special == std::string_view::npos) return;
    switch (text[special]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += "&quot;"; break;
    }
    text.remove_prefix(special + 1);
  }
}

std::string hexText(const Hex& hex) {
  const auto number = hexNumber(hex);
  return {number.data(), number.size()};
}

// A point of the sheet, in the map SVG's own units (millimetres).
MapPoint onSheet(const MapFrame& frame, MapPoint inGrid) {
  return {frame.at.x + inGrid.x * frame.scale, frame.at.y + inGrid.y * frame.scale};
}

// The texts of all cards once each, and each card's lines as their numbers:
// the pages of a sector share most of their lines. Found by a hash of eight
// bytes a step in a table of slots twice as many as the lines at most, open
// addressing: std::unordered_map took twice the work.
struct LineTable {
  std::vector<std::string_view> lines;
  std::vector<int> slots;  // a line's number + 1; 0 for none
  explicit LineTable(std::size_t most) {
    std::size_t size = 64;
    while (size < 2 * most) size *= 2;
    slots.assign(size, 0);
  }
  int numberOf(std::string_view line) {
    std::uint64_t hash = line.size();
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, line.data() + at, 8);
      hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
      hash ^= hash >> 29;
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, line.data() + at, line.size() - at);
    hash = (hash ^ rest) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 32;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      if (slots[slot] == 0) {
        lines.push_back(line);
        slots[slot] = static_cast<int>(lines.size());
        return slots[slot] - 1;
      }
      if (lines[static_cast<std::size_t>(slots[slot] - 1)] == line) return slots[slot] - 1;
    }
  }
};

// A list of lines' numbers as a JSON array, put together in a buffer and
// appended whole.
class NumberList {
 public:
  void add(int number) {
    if (at_ > buffer_ + 1) *at_++ = ',';
    at_ = std::to_chars(at_, at_ + 12, number).ptr;
  }
  void appendTo(std::string& out) {
    *at_++ = ']';
    out.append(buffer_, at_);
  }

 private:
  char buffer_[64 * 13] = {'['};  // room for the most lines a list has
  char* at_ = buffer_ + 1;
};

void appendLineNumbers(std::string& out, LineTable& table, const std::vector<std::string>& lines) {
  NumberList list;
  for (const std::string& line : lines) list.add(table.numberOf(line));
  list.appendTo(out);
}

// The same for lines each ended by LF.
void appendLineNumbers(std::string& out, LineTable& table, std::string_view lines) {
  NumberList list;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    list.add(table.numberOf(lines.substr(start, end - start)));
    start = end + 1;
  }
  list.appendTo(out);
}

// The worlds' data for the page's script.
void appendData(std::string& out, const MapContent& map, const std::vector<AtlasCard>& cards) {
  std::unordered_map<int, int> worldOfHex;  // sector index to the world's number
  for (std::size_t at = 0; at < map.worlds.size(); ++at) {
    if (map.worlds[at].hex) worldOfHex[sectorIndex(*map.worlds[at].hex)] = static_cast<int>(at);
  }
  // Each world's routes: the other world, the kind, the parsecs.
  std::vector<std::string> routes(map.worlds.size());
  for (const Route& route : map.routes) {
    const auto start = worldOfHex.find(sectorIndex(route.start));
    const auto end = worldOfHex.find(sectorIndex(route.end));
    if (start == worldOfHex.end() || end == worldOfHex.end()) continue;
    const std::string kind = route.kind == RouteKind::Trade ? "trade" : "communication";
    const int parsecs = hexDistance(route.start, route.end);
    for (const auto& [from, to] :
         {std::pair{start->second, end->second}, std::pair{end->second, start->second}}) {
      std::string& entry = routes[static_cast<std::size_t>(from)];
      if (!entry.empty()) entry += ',';
      entry += '[';
      appendNumber(entry, static_cast<std::uint64_t>(to));
      entry += ",\"" + kind + "\",";
      appendNumber(entry, static_cast<std::uint64_t>(parsecs));
      entry += ']';
    }
  }
  // Each world as an array, in this order: hex, name, UWP in the profile's
  // digits and in eHex, zone, bases (N, S and M for the non-military base,
  // those it has), remarks, the three pages' and the dice's lines (null for
  // none), and its routes.
  // Some 45 lines a world, at most.
  LineTable table(48 * map.worlds.size() + 64);
  std::string worlds;
  worlds.reserve(300 * map.worlds.size());
  for (std::size_t at = 0; at < map.worlds.size(); ++at) {
    // Every world of a map has a hex.
    const SectorWorld& value = map.worlds[at];
    const auto uwp = uwpText(value.uwp, DigitAlphabet::Profile);
    const auto ehex = uwpText(value.uwp, DigitAlphabet::EHex);
    std::string bases;
    if (hasNavalBase(value)) bases += 'N';
    if (hasScoutBase(value)) bases += 'S';
    if (value.nonMilitaryBase) bases += 'M';
    worlds += at == 0 ? "[" : ",[";
    appendScriptString(worlds, hexText(*value.hex));
    worlds += ',';
    appendScriptString(worlds, value.name);
    worlds += ',';
    appendScriptString(worlds, uwpView(uwp));
    worlds += ',';
    appendScriptString(worlds, uwpView(ehex));
    worlds += ',';
    appendScriptString(worlds, std::string(1, value.zone == 0 ? 'G' : value.zone));
    worlds += ',';
    appendScriptString(worlds, bases);
    worlds += ',';
    appendScriptString(worlds, value.remarks);
    worlds += ",[";
    for (std::size_t page = 0; page < 3; ++page) {
      if (page > 0) worlds += ',';
      appendLineNumbers(worlds, table, cards[at].pages[page]);
    }
    worlds += "],";
    if (cards[at].dice.empty()) {
      worlds += "null";
    } else {
      appendLineNumbers(worlds, table, cards[at].dice);
    }
    worlds += ",[" + routes[at] + "]]";
  }
  out += "{\"lines\":[";
  for (std::size_t at = 0; at < table.lines.size(); ++at) {
    if (at > 0) out += ',';
    appendScriptString(out, table.lines[at]);
  }
  out += "],\"worlds\":[";
  out += worlds;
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
void appendHexPoints(std::string& out, double scale) {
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
void appendOverlay(std::string& out, const MapContent& map, const MapFrame& frame,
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
        appendHtmlText(out, map.names.subsectors[static_cast<std::size_t>(subsector)]);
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
    const std::string hex = hexText(*value.hex);
    const auto uwp = uwpText(value.uwp, DigitAlphabet::Profile);
    std::string label = value.name.empty() ? std::string("A world without a name") : value.name;
    label += ", ";
    label += hex;
    label += ", UWP ";
    label += uwpView(uwp);
    const MapPoint centre = onSheet(frame, centreOf(frame.grid, *value.hex));
    out += "<a class=\"world\" href=\"#";
    out += hex;
    out += "\" aria-label=\"";
    appendHtmlText(out, label);
    out += "\"><use href=\"#atlas-hex\"";
    appendAttribute(out, "x", centre.x);
    appendAttribute(out, "y", centre.y);
    out += "/></a>\n";
  }
  out += "</g>\n</svg>\n";
}

}  // namespace

std::string_view atlasScript() { return kAtlasScriptText; }

std::string atlasStyle() {
  // The console's palette, as classes for the report pages' cells: bgN the
  // background, fgN the text.
  std::string style(kAtlasStyleText);
  for (int colour = 0; colour < 16; ++colour) {
    style += ".bg";
    appendNumber(style, static_cast<std::uint64_t>(colour));
    style += "{background-color:";
    style += kColourRgb[static_cast<std::size_t>(colour)];
    style += "}.fg";
    appendNumber(style, static_cast<std::uint64_t>(colour));
    style += "{color:";
    style += kColourRgb[static_cast<std::size_t>(colour)];
    style += "}\n";
  }
  return style;
}

void appendAtlas(std::string& out, const MapContent& map, const std::vector<AtlasCard>& cards) {
  const std::string_view script = atlasScript();
  const std::string style = atlasStyle();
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
  out.reserve(out.size() + 2000 * map.worlds.size() + std::size_t{256} * 1024);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing but the page's own script and style; no request of any kind.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'sha256-";
  out += sha256Base64(script);
  out += "'; style-src 'sha256-";
  out += sha256Base64(style);
  out += "'; img-src data:; base-uri 'none'; form-action 'none'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendHtmlText(out, heading);
  out += ": atlas</title>\n<style>";
  out += style;
  out += "</style>\n</head>\n<body>\n<header>\n<h1>";
  appendHtmlText(out, heading);
  out += "</h1>\n<p class=\"seed\">";
  appendHtmlText(out, seedWords);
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
