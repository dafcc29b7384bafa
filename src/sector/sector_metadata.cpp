/*
 * Reads one sector's XML metadata into names, routes and byte offsets, then writes those out as a
 * new document or merges other names and routes into the text that was read. Reading is one pass
 * over the tokens with a stack of open elements; each element of interest leaves the offsets of
 * its tag, its content and its children. Merging never rebuilds the XML: it gathers edits at those
 * offsets, sorts them and copies the bytes between them unchanged. So a merge needs metadata from
 * a read that succeeded, with its text unaltered since. New elements take their line ends and
 * indentation from the file around them.
 */
#include "sector/sector_metadata.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "sector/text_check.h"
#include "sector/xml_reader.h"
#include "sector/xml_text.h"

namespace {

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
      // A blank counts only once something has been written, and its space is added only before
      // the next character, so blanks at both ends vanish: two spaces, "New", a line end, a space,
      // "Home" and a tab give "New Home".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so a letter of two bytes
// counts as one.
std::size_t characterLength(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80;
  }));
}

// Folds the ASCII letters alone; texts of different lengths are unequal, as std::equal is given
// both ends.
bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) == lower(y);
  });
}

void appendRoute(std::string& out, const Route& route) {
  const auto start = hexNumber(route.start);
  const auto end = hexNumber(route.end);
  out += "<Route Start=\"";
  out.append(start.data(), start.size());
  out += "\" End=\"";
  out.append(end.data(), end.size());
  out += "\" Type=\"";
  out += routeType(route.kind);
  out += "\"/>";
}

// Letter 0 is written as A and 15 as P; the name is text from outside, so it goes through
// appendXmlText.
void appendSubsector(std::string& out, std::size_t letter, std::string_view name) {
  out += "<Subsector Index=\"";
  out += static_cast<char>('A' + letter);
  out += "\">";
  appendXmlText(out, name);
  out += "</Subsector>";
}

// ---- Reading ----

constexpr std::string_view kNameCharacters =
    " (no control characters, U+FFFE, U+FFFF, surrogates or bidirectional overrides in a name)";

// What an open element is to the reader.
enum class ElementKind { Sector, Name, SubsectorList, Subsector, RouteList, Other };

// An entry is pushed for every start tag, those of no interest too, so that each end tag pops its
// own element.
struct OpenElement {
  ElementKind kind = ElementKind::Other;
  MetadataElement* element = nullptr;  // the places kept; none for the others
  std::size_t letter = 0;              // of a Subsector
};

// One content buffer is enough, since an element inside a name is refused and so two names are
// never open at once.
struct Reading {
  SectorMetadata& metadata;
  MetadataProblem& problem;
  std::vector<OpenElement> open;
  std::string content;  // of the name being read
};

// The result is false so that a caller can record the problem and return in one statement.
bool fail(Reading& reading, std::size_t at, std::string words) {
  reading.problem.at = at;
  reading.problem.words = std::move(words);
  return false;
}

// The first character of a name's text that is refused; blanks, which are
// collapsed, pass.
std::optional<std::size_t> refusedInName(std::string_view text) {
  std::size_t from = 0;
  while (const auto at = firstRefusedCharacter(text.substr(from))) {
    const std::size_t place = from + *at;
    // The search goes on behind a blank that was reported, and its result is relative to `from`:
    // with a tab at 1 and a refused character at 3, the second search starts at 2, finds 1 and
    // gives 3.
    if (!isXmlBlank(text[place])) return place;
    from = place + 1;
  }
  return std::nullopt;
}

// A piece of a name's text, as written (`raw`: CDATA, no references), its
// references replaced; false at a character refused.
bool takeNameText(Reading& reading, std::string_view piece, std::size_t pieceAt, bool raw) {
  std::string& content = reading.content;
  while (!piece.empty()) {
    // In CDATA an ampersand is an ordinary character, so the whole piece is taken as plain text.
    const std::size_t amp = raw ? std::string_view::npos : piece.find('&');
    const std::string_view plain = piece.substr(0, amp);
    if (const auto at = refusedInName(plain)) {
      return fail(reading, pieceAt + *at,
                  "character " + refusedCharacterWords(plain, *at) + std::string(kNameCharacters));
    }
    content += plain;
    if (amp == std::string_view::npos) break;
    // The reader found every reference well formed.
    const std::size_t semicolon = piece.find(';', amp);
    // With the ampersand at 1 and the semicolon at 5 the reference is 5 bytes long, and the piece
    // then moves on by 6. pieceAt moves with it, so that a later problem still points into the
    // file and not into the rest of the piece.
    const std::string_view reference = piece.substr(amp, semicolon + 1 - amp);
    const std::string character = decodedXmlText(reference);
    // A reference that comes back as it was written is one that decodedXmlText did not replace, so
    // it is refused instead of standing in the name as literal text.
    if (character == reference) {
      return fail(reading, pieceAt + amp,
                  "reference to the entity '" + std::string(reference) +
                      "' in a name (text, the five named references of XML or character "
                      "references)");
    }
    // A reference can spell a character that the check of the plain text cannot see, so the
    // decoded text is checked as well. The problem points at the ampersand, the character having
    // no other place in the file.
    if (const auto at = refusedInName(character)) {
      return fail(
          reading, pieceAt + amp,
          "reference to " + refusedCharacterWords(character, *at) + std::string(kNameCharacters));
    }
    content += character;
    pieceAt += semicolon + 1;
    piece.remove_prefix(semicolon + 1);
  }
  return true;
}

// The name read, once its element ends; false when it is too long.
bool takeName(Reading& reading, std::size_t at, std::string& name) {
  // The length is measured after blanks are collapsed and in characters, so indentation around a
  // name in the file does not count towards the limit.
  name = collapsedText(reading.content);
  if (characterLength(name) > kLongestSectorName) {
    return fail(reading, at,
                "a name of " + std::to_string(characterLength(name)) + " characters (at most " +
                    std::to_string(kLongestSectorName) + ")");
  }
  return true;
}

// The result points into the token and is good only until the next token is read into it.
const XmlAttribute* attributeNamed(const XmlToken& token, std::string_view name) {
  for (const XmlAttribute& attribute : token.attributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

bool readRouteHex(Reading& reading, const XmlToken& token, std::string_view name, Hex& hex) {
  const XmlAttribute* attribute = attributeNamed(token, name);
  if (attribute == nullptr) {
    return fail(reading, token.begin,
                "a Route without " + std::string(name) + " (Start and End hexes, 0101 to 3240)");
  }
  // References are decoded before the number is judged, so digits written as character references
  // are accepted too. `hex` is set only on success.
  const std::string value = decodedXmlText(attribute->value);
  const auto found = hexFromNumber(value);
  if (!found) {
    return fail(
        reading, attribute->valueAt,
        "route " + std::string(name) + " '" + shownText(value) + "' (a hex from 0101 to 3240)");
  }
  hex = *found;
  return true;
}

// A Route: drawn when both its ends are hexes of this sector.
bool readRoute(Reading& reading, const XmlToken& token) {
  SectorMetadata& metadata = reading.metadata;
  // Set before the route is judged, so a route that is left out below still counts; the merge then
  // adds no routes to a file that has its own.
  metadata.hasRoutes = true;
  Route route;
  if (!readRouteHex(reading, token, "Start", route.start) ||
      !readRouteHex(reading, token, "End", route.end)) {
    return false;
  }
  bool elsewhere = false;
  for (const std::string_view name : {"StartOffsetX", "StartOffsetY", "EndOffsetX", "EndOffsetY"}) {
    const XmlAttribute* attribute = attributeNamed(token, name);
    if (attribute == nullptr) continue;
    const std::string value = decodedXmlText(attribute->value);
    int offset = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), offset);
    // from_chars stops at the first character that is no digit, so the end is compared to refuse
    // "1x"; a leading plus sign or blank is refused as well.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
      return fail(reading, attribute->valueAt,
                  "route " + std::string(name) + " '" + shownText(value) +
                      "' (a whole number of sectors: -1, 0 or 1)");
    }
    elsewhere = elsewhere || offset != 0;
  }
  // Without a Type the route keeps the kind it was constructed with; a Type other than Trade, in
  // whatever case, becomes Communication.
  if (const XmlAttribute* type = attributeNamed(token, "Type"); type != nullptr) {
    route.kind = sameLetters(decodedXmlText(type->value), "Trade") ? RouteKind::Trade
                                                                   : RouteKind::Communication;
  }
  // A route that leaves the sector or ends where it starts is no error: its attributes have been
  // checked, and reading goes on without it.
  if (elsewhere || route.start == route.end) return true;
  // The end with the lower sector index comes first, so a route reads the same whichever way the
  // file wrote it.
  if (sectorIndex(route.end) < sectorIndex(route.start)) std::swap(route.start, route.end);
  metadata.routes.push_back(route);
  return true;
}

// The letter of a Subsector's Index, A to P in either case; none for another.
std::optional<std::size_t> subsectorLetter(const XmlToken& token) {
  const XmlAttribute* index = attributeNamed(token, "Index");
  if (index == nullptr) return std::nullopt;
  const std::string value = decodedXmlText(index->value);
  if (value.size() != 1) return std::nullopt;
  // Clearing bit 0x20 turns a small ASCII letter into its capital: 'c' (0x63) becomes 'C' (0x43),
  // which gives 2. A digit such as '1' becomes 0x11, below 'A', and is refused.
  const char letter = static_cast<char>(value[0] & ~0x20);
  if (letter < 'A' || letter >= 'A' + kSubsectorCount) return std::nullopt;
  return static_cast<std::size_t>(letter - 'A');
}

void startElement(MetadataElement& element, const XmlToken& token) {
  element.found = true;
  element.start = token.begin;
  element.empty = token.empty;
  // For a self-closing tag the content starts at its last two bytes, the slash and the bracket,
  // which the writers replace: a tag from 10 to 17 gets 15. For other tags contentEnd and end are
  // provisional until endElement sets them.
  element.contentStart = token.empty ? token.end - 2 : token.end;
  element.contentEnd = element.contentStart;
  element.end = token.end;
}

// A start tag: what it is among the elements that matter.
bool startTag(Reading& reading, const XmlToken& token) {
  SectorMetadata& metadata = reading.metadata;
  OpenElement next;
  if (reading.open.empty()) {
    if (token.name != "Sector") {
      return fail(reading, token.begin,
                  "root element '" + shownText(token.name) + "'" +
                      (token.name == "Sectors" ? ", a list of sectors" : "") +
                      " (one sector's metadata: the root element Sector)");
    }
    next = {ElementKind::Sector, &metadata.sector, 0};
  } else {
    // This refers into the stack, so it must not be used after the push_back at the end, which may
    // move the entries.
    const OpenElement& parent = reading.open.back();
    if (parent.kind == ElementKind::Name || parent.kind == ElementKind::Subsector) {
      return fail(reading, token.begin,
                  "element '" + shownText(token.name) + "' inside a name (the name as text)");
    }
    if (parent.element != nullptr) {
      // Child elements of every name count here, but text and comments do not; hasChildren is
      // tested before it is set, so firstChild stays at the first one.
      if (!parent.element->hasChildren) parent.element->firstChild = token.begin;
      parent.element->hasChildren = true;
    }
    if (parent.kind == ElementKind::Sector) {
      // The first element of each name is the one that counts. A second one stays Other, so its
      // text is ignored and the offsets of the first are kept.
      if (token.name == "Name" && !metadata.name.found) {
        next = {ElementKind::Name, &metadata.name, 0};
      } else if (token.name == "Subsectors" && !metadata.subsectorList.found) {
        next = {ElementKind::SubsectorList, &metadata.subsectorList, 0};
      } else if (token.name == "Routes" && !metadata.routeList.found) {
        next = {ElementKind::RouteList, &metadata.routeList, 0};
      }
    } else if (parent.kind == ElementKind::SubsectorList && token.name == "Subsector") {
      // A Subsector with an unusable Index, or with a letter seen before, stays Other and its text
      // is skipped. The order of the letters in the file is kept because it need not be
      // alphabetical.
      if (const auto letter = subsectorLetter(token);
          letter && !metadata.subsectors[*letter].found) {
        next = {ElementKind::Subsector, &metadata.subsectors[*letter], *letter};
        metadata.subsectorOrder.push_back(*letter);
      }
    } else if (parent.kind == ElementKind::RouteList && token.name == "Route") {
      if (!readRoute(reading, token)) return false;
    }
  }
  if (next.element != nullptr) startElement(*next.element, token);
  // Each name starts from an empty buffer, whatever was open before it.
  reading.content.clear();
  reading.open.push_back(next);
  return true;
}

// The end of the element open last (at once for <X/>): its place, its name.
bool endElement(Reading& reading, const XmlToken& token) {
  const OpenElement closed = reading.open.back();
  reading.open.pop_back();
  // A self-closing element already has its places from startElement; setting contentEnd to the
  // tag's start here would put it before contentStart.
  if (closed.element != nullptr && !token.empty) {
    closed.element->contentEnd = token.begin;
    closed.element->end = token.end;
  }
  // Overwritten as each child ends, so it is left at the end of the last one.
  if (!reading.open.empty() && reading.open.back().element != nullptr) {
    reading.open.back().element->lastChildEnd = token.end;
  }
  SectorNames& names = reading.metadata.names;
  if (closed.kind == ElementKind::Name) return takeName(reading, token.begin, names.sector);
  if (closed.kind == ElementKind::Subsector) {
    return takeName(reading, token.begin, names.subsectors[closed.letter]);
  }
  return true;
}

// ---- Writing into the file ----

// A piece put in place of the bytes from `begin` to `end`.
struct Edit {
  // Equal begin and end make a plain insertion. Edits must not overlap, as they are applied in one
  // forward pass.
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// How the file sets out its elements: its line end, and one step of
// indentation; a file on one line puts none between them.
struct Layout {
  std::string_view text;
  std::string lineEnd;
  std::string step;
  bool lines = false;
};

// The blanks just before `at`.
std::string_view leadOf(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && isXmlBlank(text[start - 1])) --start;
  return text.substr(start, at - start);
}

// The indentation of the line where the element at `at` starts, when it
// starts one.
std::string_view indentOf(std::string_view text, std::size_t at) {
  const std::string_view lead = leadOf(text, at);
  const std::size_t lineEnd = lead.rfind('\n');
  if (lineEnd != std::string_view::npos) return lead.substr(lineEnd + 1);
  // Without a line end before it the element starts a line only when the blanks reach back to the
  // start of the text. An element that follows another on the same line has no indentation of its
  // own.
  return at == lead.size() ? lead : std::string_view();
}

// What stands between elements before the one at `at`: a line end and its
// indentation, or the blanks there are.
std::string separatorBefore(const Layout& layout, std::size_t at) {
  const std::string_view lead = leadOf(layout.text, at);
  const std::size_t lineEnd = lead.rfind('\n');
  if (lineEnd == std::string_view::npos) return std::string(lead);
  // Only the last line end and what follows it are kept, so a blank line before the element is not
  // repeated before each new one.
  return layout.lineEnd + std::string(lead.substr(lineEnd + 1));
}

Layout layoutOf(const SectorMetadata& metadata) {
  Layout layout;
  const std::string_view text = metadata.text;
  layout.text = text;
  const std::size_t lineEnd = text.find('\n');
  layout.lines = lineEnd != std::string_view::npos;
  // The first line end stands for the whole file; the test for a position above 0 keeps the look
  // at the byte before it inside the text.
  layout.lineEnd =
      lineEnd != std::string_view::npos && lineEnd > 0 && text[lineEnd - 1] == '\r' ? "\r\n" : "\n";
  layout.step = "  ";
  const MetadataElement& sector = metadata.sector;
  if (sector.hasChildren && leadOf(text, sector.firstChild).find('\n') != std::string_view::npos) {
    const std::string_view outer = indentOf(text, sector.start);
    const std::string_view inner = indentOf(text, sector.firstChild);
    // The step is what the first child has beyond the Sector: no indentation outside and a tab
    // inside give a tab. When the one does not begin with the other, as with tabs against spaces,
    // two spaces remain.
    if (inner.size() > outer.size() && inner.starts_with(outer)) {
      layout.step = inner.substr(outer.size());
    }
  }
  return layout;
}

// What stands before each element inside `element`.
std::string childSeparator(const Layout& layout, const MetadataElement& element) {
  // An existing child shows how its siblings are set out. Without one, the separator is the
  // element's own indentation plus a step: an element two spaces in, with a step of two, gives a
  // line end and four spaces.
  if (element.hasChildren) return separatorBefore(layout, element.firstChild);
  if (!layout.lines) return {};
  return layout.lineEnd + std::string(indentOf(layout.text, element.start)) + layout.step;
}

// Elements put in as the last inside `element`, named `tag`.
void addLastChildren(std::vector<Edit>& edits, const Layout& layout, const MetadataElement& element,
                     std::string_view tag, const std::vector<std::string>& pieces) {
  // This also lets a caller pass an element that was never found, whose offsets mean nothing, as
  // long as there are no pieces for it.
  if (pieces.empty()) return;
  const std::string separator = childSeparator(layout, element);
  std::string text;
  for (const std::string& piece : pieces) text += separator + piece;
  if (element.hasChildren) {
    // Put directly after the last child and not before the end tag, so the blanks that set out the
    // end tag still stand before it.
    edits.push_back({element.lastChildEnd, element.lastChildEnd, std::move(text)});
    return;
  }
  const std::string_view content =
      layout.text.substr(element.contentStart, element.contentEnd - element.contentStart);
  // The end tag would otherwise follow the last new child on its line; where the content already
  // has a line end, that one does the work.
  if (layout.lines && content.find('\n') == std::string_view::npos) {
    text += layout.lineEnd + std::string(indentOf(layout.text, element.start));
  }
  if (element.empty) {
    // The two bytes that close the tag itself give way to a bracket, the children and an end tag,
    // which is why the tag's name is needed.
    edits.push_back({element.contentStart, element.contentStart + 2,
                     ">" + text + "</" + std::string(tag) + ">"});
  } else {
    edits.push_back({element.contentStart, element.contentStart, std::move(text)});
  }
}

// Elements put in as the first inside `element`.
void addFirstChildren(std::vector<Edit>& edits, const Layout& layout,
                      const MetadataElement& element, std::string_view tag,
                      const std::vector<std::string>& pieces) {
  if (!element.hasChildren) {
    addLastChildren(edits, layout, element, tag, pieces);
    return;
  }
  const std::string separator = separatorBefore(layout, element.firstChild);
  std::string text;
  // The separator follows each piece here, because the blanks already before the old first child
  // now stand before the first new one, and the old child needs its own again.
  for (const std::string& piece : pieces) text += piece + separator;
  if (!pieces.empty()) edits.push_back({element.firstChild, element.firstChild, std::move(text)});
}

// A name put into its element: in place of what the element holds when
// that is a name (--name's) or blanks, else (comments, say) before its end
// tag, so that nothing of the file goes.
void addNameText(std::vector<Edit>& edits, const Layout& layout, const MetadataElement& element,
                 std::string_view tag, std::string_view name, bool named) {
  std::string text;
  appendXmlText(text, name);
  if (element.empty) {
    edits.push_back({element.contentStart, element.contentStart + 2,
                     ">" + text + "</" + std::string(tag) + ">"});
    return;
  }
  const std::string_view content =
      layout.text.substr(element.contentStart, element.contentEnd - element.contentStart);
  // True for empty content too. An unnamed element that holds only a comment is not blank, so the
  // comment stays and the name goes in behind it.
  const bool blank = std::all_of(content.begin(), content.end(), isXmlBlank);
  edits.push_back({named || blank ? element.contentStart : element.contentEnd, element.contentEnd,
                   std::move(text)});
}

std::string nameElement(std::string_view name) {
  std::string text = "<Name>";
  appendXmlText(text, name);
  return text + "</Name>";
}

// A new element of the Sector, `tag` with the pieces inside it, set out as
// the Sector's children are, its own one step further in.
std::string sectorChild(const Layout& layout, const SectorMetadata& metadata, std::string_view tag,
                        const std::vector<std::string>& pieces) {
  const std::string outer = childSeparator(layout, metadata.sector);
  // Judged by the separator and not by the file, since the Sector's children may share one line in
  // a file of several lines; then the pieces and the end tag stay on that line. The separator
  // before the new element itself is left to the caller.
  const bool lines = outer.find('\n') != std::string::npos;
  const std::string inner = lines ? outer + layout.step : outer;
  std::string text = "<" + std::string(tag) + ">";
  for (const std::string& piece : pieces) text += inner + piece;
  return text + (lines ? outer : std::string()) + "</" + std::string(tag) + ">";
}

}  // namespace

bool readSectorMetadata(std::string_view text, SectorMetadata& metadata, MetadataProblem& problem) {
  metadata = SectorMetadata{};
  // All offsets recorded below index this member, which is also what the XML reader runs over.
  // When the read fails, the metadata may be partly filled.
  metadata.text = text;
  problem = MetadataProblem{};
  Reading reading{metadata, problem, {}, {}};
  XmlReader reader;
  XmlToken token;
  const auto xmlProblem = [&] {
    problem.at = reader.problemAt;
    problem.words = reader.problem;
    return false;
  };
  if (!startXml(reader, metadata.text)) return xmlProblem();
  for (;;) {
    if (!nextXmlToken(reader, token)) return xmlProblem();
    switch (token.kind) {
      case XmlTokenKind::End: return true;
      case XmlTokenKind::StartTag:
        if (!startTag(reading, token)) return false;
        // A self-closing tag is ended here at once, so that the stack stays in step with the tags.
        if (token.empty && !endElement(reading, token)) return false;
        break;
      case XmlTokenKind::EndTag:
        if (!endElement(reading, token)) return false;
        break;
      case XmlTokenKind::Text:
      case XmlTokenKind::CData: {
        // back() needs an open element, so text tokens must come only inside the root.
        const ElementKind kind = reading.open.back().kind;
        // A CDATA token begins at its opening mark of 9 bytes, while its text begins after it; the
        // offset is moved so that problems point at the right character.
        if ((kind == ElementKind::Name || kind == ElementKind::Subsector) &&
            !takeNameText(reading, token.text,
                          token.kind == XmlTokenKind::CData ? token.begin + 9 : token.begin,
                          token.kind == XmlTokenKind::CData)) {
          return false;
        }
        break;
      }
    }
  }
}

void appendSectorMetadata(std::string& out, const SectorNames& names,
                          const std::vector<Route>& routes) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sector>\n";
  if (!names.sector.empty()) out += "  " + nameElement(names.sector) + "\n";
  bool anySubsector = false;
  for (std::size_t subsector = 0; subsector < kSubsectorCount; ++subsector) {
    if (names.subsectors[subsector].empty()) continue;
    // The list is opened at the first subsector that has a name, so a sector without any gets no
    // empty Subsectors element, whereas Routes is written even when it is empty.
    if (!anySubsector) out += "  <Subsectors>\n";
    anySubsector = true;
    out += "    ";
    appendSubsector(out, subsector, names.subsectors[subsector]);
    out += '\n';
  }
  if (anySubsector) out += "  </Subsectors>\n";
  out += "  <Routes>\n";
  for (const Route& route : routes) {
    out += "    ";
    appendRoute(out, route);
    out += '\n';
  }
  out += "  </Routes>\n</Sector>\n";
}

void appendMergedMetadata(std::string& out, const SectorMetadata& metadata,
                          const SectorNames& names, const std::vector<Route>& routes) {
  // Everything up to the sort only gathers edits, so each offset still refers to the text as it
  // was read.
  const Layout layout = layoutOf(metadata);
  std::vector<Edit> edits;
  std::vector<std::string> first;  // new elements first in the Sector
  std::vector<std::string> last;   // and last
  // The sector's name.
  if (!names.sector.empty() && names.sector != metadata.names.sector) {
    if (metadata.name.found) {
      addNameText(edits, layout, metadata.name, "Name", names.sector,
                  !metadata.names.sector.empty());
    } else {
      first.push_back(nameElement(names.sector));
    }
  }
  // The subsectors' names it lacks: in their Subsector, before the first
  // one of a later letter, or after the last.
  std::vector<std::string> subsectorsAfter;
  std::vector<std::string> newList;
  for (std::size_t letter = 0; letter < kSubsectorCount; ++letter) {
    const std::string& name = names.subsectors[letter];
    // A subsector's name already in the file wins over the one given, unlike the sector's name,
    // which is replaced when the two differ.
    if (name.empty() || !metadata.names.subsectors[letter].empty()) continue;
    std::string piece;
    appendSubsector(piece, letter, name);
    if (metadata.subsectors[letter].found) {
      addNameText(edits, layout, metadata.subsectors[letter], "Subsector", name, false);
    } else if (!metadata.subsectorList.found) {
      newList.push_back(std::move(piece));
    } else {
      // The search follows the file's order. In a file with A and D, a new C goes before D; a new
      // P finds no later letter and goes after the last child of the list.
      const auto later =
          std::find_if(metadata.subsectorOrder.begin(), metadata.subsectorOrder.end(),
                       [&](std::size_t other) { return other > letter; });
      if (later == metadata.subsectorOrder.end()) {
        subsectorsAfter.push_back(std::move(piece));
      } else {
        const std::size_t at = metadata.subsectors[*later].start;
        edits.push_back({at, at, piece + separatorBefore(layout, at)});
      }
    }
  }
  // Without a list in the file nothing was put into subsectorsAfter, so the call returns before it
  // looks at the element.
  addLastChildren(edits, layout, metadata.subsectorList, "Subsectors", subsectorsAfter);
  if (!newList.empty()) {
    std::string list = sectorChild(layout, metadata, "Subsectors", newList);
    if (metadata.name.found) {
      edits.push_back({metadata.name.end, metadata.name.end,
                       separatorBefore(layout, metadata.name.start) + std::move(list)});
    } else {
      // A new Name, if there is one, was added to `first` earlier and so stands before the list.
      first.push_back(std::move(list));
    }
  }
  // The routes, when it has none.
  if (!metadata.hasRoutes && !routes.empty()) {
    std::vector<std::string> pieces;
    for (const Route& route : routes) {
      pieces.emplace_back();
      appendRoute(pieces.back(), route);
    }
    if (metadata.routeList.found) {
      // A Routes element that holds no Route is filled, so that the file does not get a second
      // one.
      addLastChildren(edits, layout, metadata.routeList, "Routes", pieces);
    } else {
      last.push_back(sectorChild(layout, metadata, "Routes", pieces));
    }
  }
  if (!metadata.sector.hasChildren) {
    // A Sector without children takes all new elements in one edit: if it is self-closing, two
    // edits would both replace the same closing bytes.
    first.insert(first.end(), last.begin(), last.end());
    addLastChildren(edits, layout, metadata.sector, "Sector", first);
  } else {
    addFirstChildren(edits, layout, metadata.sector, "Sector", first);
    addLastChildren(edits, layout, metadata.sector, "Sector", last);
  }
  // The sort must be stable, as several insertions can share an offset: B and C both put before D
  // keep their order, and where Name is the only child, a new Subsectors list stays before the new
  // Routes.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::size_t at = 0;
  for (const Edit& edit : edits) {
    // Copies the untouched bytes since the last edit; the edits must be sorted and apart, or this
    // unsigned length would wrap around.
    out.append(metadata.text, at, edit.begin - at);
    out += edit.text;
    at = edit.end;
  }
  // With no edits this copies the whole text, byte for byte.
  out.append(metadata.text, at, std::string::npos);
}
