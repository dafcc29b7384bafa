/*
 * Builds labelled text lines from a world record, which is only read. The lines come in two forms,
 * as separate strings and as lines written straight into a LineList buffer, and both draw on the
 * same label tables and value helpers, so their wording can't drift apart. Labels and values are
 * paired by position alone: a change to the order of one must be made in the other.
 */
#include "report/report_lines.h"

#include <charconv>

#include "generation/world_record.h"

namespace {

// Page 1's labels, each followed by its value: the starport's letter, then
// the seven characteristics' digits.
constexpr std::string_view kCharacteristicLabels[] = {
    "StarPort -",   "World Size -", "Atmosphere -", "Hydrographics -",
    "Population -", "Government -", "Law Level -",  "Technology Level -"};

std::array<char, 8> characteristicValues(const WorldRecord& record) {
  return {record.starport,           record.sizeDigit,       record.atmosphereDigit,
          record.hydrographicsDigit, record.populationDigit, record.governmentDigit,
          record.lawDigit,           record.techDigit};
}

std::array<std::string_view, 3> baseSentences(const WorldRecord& record) {
  return {
      record.navalBase == 1 ? "Naval Base present." : "No Naval base.",
      record.scoutBase == 1 ? "Scout Station present." : "No Scout base present.",
      record.nonMilitaryBase == 1 ? "Non military base present." : "No Non-Military base present.",
  };
}

// Page 2's counts, each followed by its number, and the zone by its letter.
constexpr std::string_view kCountLabels[] = {"Population Multiplier -", "Gas Giants -",
                                             "Planetoid Belts -"};
constexpr std::string_view kZoneLabel = "Travel Zone -";

// The order must follow kCountLabels, with gas giants before belts. The profile line puts belts
// first, so the two orders are not interchangeable.
std::array<int, 3> countValues(const WorldRecord& record) {
  return {record.populationMultiplier, record.gasGiants, record.planetoidBelts};
}

// A count, '?' for one not known; at most 11 bytes.
char* putCount(char* at, int value) {
  // Any negative value ends here, so to_chars below never writes a minus sign. The largest int has
  // ten digits, which fit in the 11 bytes.
  if (value < 0) {
    *at = '?';
    return at + 1;
  }
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return std::to_chars(at, at + 11, value).ptr;
}

void appendCount(std::string& out, int value) {
  char digits[11];
  out.append(digits, putCount(digits, value));
}

// Calls `put` twice for each set code, so the separator also follows the last item. With no code
// set, `put` is never called.
template <typename Put>
void putTradeItems(std::string_view separator, const WorldRecord& record, Put put) {
  for (const TradeCode code : kAllTradeCodes) {
    // Only a flag of exactly 1 counts as set.
    if (record.trade(code) != 1) continue;
    put(tradeCodeText(code));
    put(separator);
  }
}

}  // namespace

std::array<std::string, 11> characteristicLines(const WorldRecord& record) {
  std::array<std::string, 11> lines;
  const auto values = characteristicValues(record);
  for (std::size_t at = 0; at < values.size(); ++at) {
    lines[at] = kCharacteristicLabels[at];
    lines[at] += values[at];
  }
  const auto sentences = baseSentences(record);
  // The sentences follow the eight values, in slots 8 to 10, which fills the array of 11 exactly.
  for (std::size_t at = 0; at < sentences.size(); ++at) lines[values.size() + at] = sentences[at];
  return lines;
}

void addCharacteristicLines(LineList& lines, const WorldRecord& record) {
  const auto values = characteristicValues(record);
  for (std::size_t at = 0; at < values.size(); ++at) {
    lines.put(kCharacteristicLabels[at]);
    lines.put(values[at]);
    lines.endLine();
  }
  for (const std::string_view sentence : baseSentences(record)) lines.add(sentence);
}

std::string tradeItems(std::string_view separator, const WorldRecord& record) {
  std::string items;
  putTradeItems(separator, record, [&](std::string_view piece) { items += piece; });
  return items;
}

// Leaves the line open: the caller must call endLine(), even when no code is set and the line
// stays empty.
void putTradeItems(LineList& lines, std::string_view separator, const WorldRecord& record) {
  putTradeItems(separator, record, [&](std::string_view piece) { lines.put(piece); });
}

std::array<std::string, 4> countLines(const WorldRecord& record) {
  std::array<std::string, 4> lines;
  const auto values = countValues(record);
  for (std::size_t at = 0; at < values.size(); ++at) {
    lines[at] = kCountLabels[at];
    appendCount(lines[at], values[at]);
  }
  lines[3] = kZoneLabel;
  lines[3] += record.travelZone;
  return lines;
}

void addCountLines(LineList& lines, const WorldRecord& record) {
  const auto values = countValues(record);
  for (std::size_t at = 0; at < values.size(); ++at) {
    lines.put(kCountLabels[at]);
    // The number is written directly into the buffer behind its label. room() may move the buffer,
    // so its pointer is taken after the label is put and used at once; endLineAt() then counts the
    // bytes written.
    lines.endLineAt(putCount(lines.room(11), values[at]));
  }
  lines.put(kZoneLabel);
  lines.put(record.travelZone);
  lines.endLine();
}
