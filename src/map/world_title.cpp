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

}  // namespace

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
