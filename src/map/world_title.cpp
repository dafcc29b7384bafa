/*
 * Builds a world's title twice over: as plain text in a string, and escaped for XML straight into
 * the SVG output. Both put name, hex, UWP, belt, bases, remarks and zone in the same order with
 * the same separators, so a change to one has to be made in the other. The SVG path takes constant
 * words for the usual bases and zones and falls back on the string helpers that the plain path
 * uses throughout.
 */
#include "map/world_title.h"

#include <string_view>

#include "map/map_marks.h"
#include "report/world_words.h"

namespace {

// "naval base, scout base", from the codes and the non-military base;
// "no bases" for none.
std::string basesWords(const SectorWorld& value) {
  std::string words;
  const auto add = [&words](std::string_view word) {
    // A word already there is not repeated: codes "NA" give "naval base, scout base". The search
    // is for a substring, so the order of adding matters.
    if (words.find(word) != std::string::npos) return;
    if (!words.empty()) words += ", ";
    words += word;
  };
  for (const char code : value.bases) {
    switch (code) {
      case 'N': add("naval base"); break;
      case 'S': add("scout base"); break;
      case 'A':
        add("naval base");
        add("scout base");
        break;
      case 'M': add("military base"); break;
      case ' ':
      case '-': break;
      default: {
        std::string other = "base ";
        other += code;
        add(other);
      }
    }
  }
  // Added last, since "non-military base" contains "military base" and would keep a later M from
  // being added.
  if (value.nonMilitaryBase) add("non-military base");
  return words.empty() ? "no bases" : words;
}

std::string zoneWords(char zone) {
  switch (zone) {
    case 'A': return "amber zone";
    case 'R': return "red zone";
    case 'G':
    case '-':
    case ' ':
    case 0: return "green zone";
    default: return std::string("zone ") + zone;
  }
}

// The words of the bases where the codes are a generated world's (none, N,
// S, NS or A): a constant, with no text put together; none otherwise.
std::string_view commonBasesWords(const SectorWorld& value) {
  static constexpr std::string_view kWords[8] = {"no bases",
                                                 "non-military base",
                                                 "scout base",
                                                 "scout base, non-military base",
                                                 "naval base",
                                                 "naval base, non-military base",
                                                 "naval base, scout base",
                                                 "naval base, scout base, non-military base"};
  const std::string_view codes = value.bases;
  // An empty result means "not one of these", as no entry of the table is empty. Codes such as "-"
  // or "SN" go to basesWords, which keeps their order.
  if (!codes.empty() && codes != "N" && codes != "S" && codes != "NS" && codes != "A") return {};
  const bool naval = codes == "N" || codes == "NS" || codes == "A";
  const bool scout = codes == "S" || codes == "NS" || codes == "A";
  // Naval counts 4, scout 2, non-military 1: "NS" with a non-military base gives 7, the last
  // entry.
  return kWords[(naval ? 4 : 0) + (scout ? 2 : 0) + (value.nonMilitaryBase ? 1 : 0)];
}

}  // namespace

void appendWorldTitle(SvgOut& out, const SectorWorld& value) {
  appendXmlText(out, value.name);
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    out += " (";
    out += std::string_view(number.data(), number.size());
    out += ')';
  }
  out += ": ";
  out += uwpView(uwpText(value.uwp, DigitAlphabet::EHex));
  if (isBelt(value)) out += ", planetoid belt";
  out += "; ";
  if (const std::string_view words = commonBasesWords(value); !words.empty()) {
    out += words;
  } else {
    // Escaped, because an unknown code is put into the words as it stands.
    appendXmlText(out, basesWords(value));
  }
  out += "; ";
  if (value.remarks.empty()) {
    out += "no remarks";
  } else {
    appendXmlText(out, value.remarks);
  }
  out += "; ";
  if (value.zone == 'A') {
    out += "amber zone";
  } else if (value.zone == 'R') {
    out += "red zone";
  } else {
    appendXmlText(out, zoneWords(value.zone));
  }
}

std::string worldTitle(const SectorWorld& value) {
  std::string title = value.name;
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    title += " (";
    title.append(number.data(), number.size());
    title += ')';
  }
  title += ": ";
  title += uwpView(uwpText(value.uwp, DigitAlphabet::EHex));
  if (isBelt(value)) title += ", planetoid belt";
  title += "; ";
  title += basesWords(value);
  title += "; ";
  title += value.remarks.empty() ? "no remarks" : value.remarks;
  title += "; ";
  title += zoneWords(value.zone);
  return title;
}
