#include "sector/sector_metadata.h"

#include <fcntl.h>
#include <unistd.h>

#include "console/byte_io.h"
#include "sector/xml_text.h"

namespace {

constexpr std::size_t kLongestMetadata = std::size_t{16} << 20;

std::string_view routeType(RouteKind kind) {
  return kind == RouteKind::Trade ? "Trade" : "Communication";
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without blanks at its ends, runs of blanks inside as one.
std::string collapsedText(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (isXmlBlank(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool isNameCharacter(char c) { return !isXmlBlank(c) && c != '/' && c != '>' && c != '='; }

// A start tag's name and its Index attribute, from the text between < and >.
struct StartTag {
  std::string_view name;
  std::string_view index;
  bool empty = false;  // <... />
};

bool parseStartTag(std::string_view tag, StartTag& start) {
  std::size_t at = 0;
  while (at < tag.size() && isNameCharacter(tag[at])) ++at;
  start.name = tag.substr(0, at);
  if (start.name.empty()) return false;
  start.empty = tag.ends_with('/');
  if (start.empty) tag.remove_suffix(1);
  while (true) {
    while (at < tag.size() && isXmlBlank(tag[at])) ++at;
    if (at == tag.size()) return true;
    const std::size_t nameStart = at;
    while (at < tag.size() && isNameCharacter(tag[at])) ++at;
    const std::string_view name = tag.substr(nameStart, at - nameStart);
    while (at < tag.size() && isXmlBlank(tag[at])) ++at;
    if (name.empty() || at == tag.size() || tag[at] != '=') return false;
    ++at;
    while (at < tag.size() && isXmlBlank(tag[at])) ++at;
    if (at == tag.size() || (tag[at] != '"' && tag[at] != '\'')) return false;
    const std::size_t close = tag.find(tag[at], at + 1);
    if (close == std::string_view::npos) return false;
    if (name == "Index") start.index = tag.substr(at + 1, close - at - 1);
    at = close + 1;
  }
}

// Where the parser stands: the open elements that matter, by what they are.
enum class Place { Outside, Sector, SectorName, Subsectors, Subsector, Other };

}  // namespace

void appendSectorMetadata(std::string& out, const SectorNames& names,
                          const std::vector<Route>& routes) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sector>\n  <Name>";
  appendXmlText(out, names.sector);
  out += "</Name>\n  <Subsectors>\n";
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    out += "    <Subsector Index=\"";
    out += static_cast<char>('A' + subsector);
    out += "\">";
    appendXmlText(out, names.subsectors[subsector]);
    out += "</Subsector>\n";
  }
  out += "  </Subsectors>\n  <Routes>\n";
  for (const Route& route : routes) {
    const auto start = hexNumber(route.start);
    const auto end = hexNumber(route.end);
    out += "    <Route Start=\"";
    out.append(start.data(), start.size());
    out += "\" End=\"";
    out.append(end.data(), end.size());
    out += "\" Type=\"";
    out += routeType(route.kind);
    out += "\"/>\n";
  }
  out += "  </Routes>\n</Sector>\n";
}

bool parseSectorNames(std::string_view text, SectorNames& names) {
  SectorNames found = names;
  bool nameFound = false;
  bool rootSeen = false;
  std::vector<Place> open;
  std::vector<std::string_view> openNames;
  std::string content;  // of the Name or Subsector being read
  int subsector = -1;
  const auto place = [&] { return open.empty() ? Place::Outside : open.back(); };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lt = text.find('<', at);
    const std::string_view between = text.substr(at, lt - at);
    if (place() == Place::SectorName || place() == Place::Subsector) content += between;
    if (lt == std::string_view::npos) break;
    const std::string_view rest = text.substr(lt);
    std::size_t end = 0;
    if (rest.starts_with("<!--")) {
      end = rest.find("-->");
      if (end == std::string_view::npos) return false;
      at = lt + end + 3;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      end = rest.find("]]>");
      if (end == std::string_view::npos) return false;
      // Kept as written: escaped so that decoding gives it back.
      if (place() == Place::SectorName || place() == Place::Subsector) {
        appendXmlText(content, rest.substr(9, end - 9));
      }
      at = lt + end + 3;
      continue;
    }
    if (rest.starts_with("<?")) {
      end = rest.find("?>");
      if (end == std::string_view::npos) return false;
      at = lt + end + 2;
      continue;
    }
    if (rest.starts_with("<!")) {
      // A document type, with its internal subset in brackets.
      const std::size_t bracket = rest.find('[');
      end = rest.find('>');
      if (bracket != std::string_view::npos && bracket < end) end = rest.find("]>", bracket) + 1;
      if (end == std::string_view::npos || end == 0) return false;
      at = lt + end + 1;
      continue;
    }
    // A tag: its end is the first > outside quotes.
    char quote = 0;
    for (end = 1; end < rest.size(); ++end) {
      if (quote != 0) {
        if (rest[end] == quote) quote = 0;
      } else if (rest[end] == '"' || rest[end] == '\'') {
        quote = rest[end];
      } else if (rest[end] == '>') {
        break;
      }
    }
    if (end == rest.size()) return false;
    const std::string_view tag = rest.substr(1, end - 1);
    at = lt + end + 1;
    if (tag.starts_with('/')) {
      std::string_view closing = tag.substr(1);
      while (!closing.empty() && isXmlBlank(closing.back())) closing.remove_suffix(1);
      if (open.empty() || closing != openNames.back()) return false;
      if (place() == Place::SectorName) {
        std::string name = collapsedText(decodedXmlText(content));
        if (!name.empty() && !nameFound) found.sector = std::move(name);
        nameFound = true;
      } else if (place() == Place::Subsector && subsector >= 0) {
        std::string name = collapsedText(decodedXmlText(content));
        if (!name.empty()) found.subsectors[subsector] = std::move(name);
      }
      open.pop_back();
      openNames.pop_back();
      continue;
    }
    StartTag start;
    if (!parseStartTag(tag, start)) return false;
    Place next = Place::Other;
    if (open.empty()) {
      if (rootSeen || start.name != "Sector") return false;
      rootSeen = true;
      next = Place::Sector;
    } else if (place() == Place::Sector && start.name == "Name") {
      next = Place::SectorName;
    } else if (place() == Place::Sector && start.name == "Subsectors") {
      next = Place::Subsectors;
    } else if (place() == Place::Subsectors && start.name == "Subsector") {
      next = Place::Subsector;
      const std::string_view index = start.index;
      const char letter = index.size() == 1 ? static_cast<char>(index[0] & ~0x20) : 0;
      subsector = letter >= 'A' && letter <= 'P' ? letter - 'A' : -1;
    }
    if (start.empty) {
      if (next == Place::SectorName) nameFound = true;
      continue;
    }
    if (next == Place::SectorName || next == Place::Subsector) content.clear();
    open.push_back(next);
    openNames.push_back(start.name);
  }
  if (!rootSeen || !open.empty()) return false;
  names = std::move(found);
  return true;
}

bool readSectorNames(const std::string& path, SectorNames& names) {
  ByteReader reader;
  if (openDescriptor(path.c_str(), O_RDONLY, reader.descriptor) != 0) return false;
  std::string text;
  bool readWhole = true;
  while (true) {
    if (fillReader(reader) != 0) {
      readWhole = false;
      break;
    }
    const auto bytes = unreadBytes(reader);
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    reader.start = reader.end;
    if (reader.ended) break;
    if (text.size() > kLongestMetadata) {
      readWhole = false;
      break;
    }
  }
  close(reader.descriptor);
  return readWhole && parseSectorNames(text, names);
}
