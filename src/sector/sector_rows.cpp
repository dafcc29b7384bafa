#include "sector/sector_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "sector/world_table.h"

namespace {

constexpr std::string_view kOlderHeader = "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed";

std::string_view withoutLineEnd(std::string_view text) {
  return text.substr(0, text.size() - (text.empty() || text.back() != '\n' ? 0 : 1));
}

// Where each tab of the line stands, then the end of the line; found eight
// bytes at a time, where a lane of the word lights up for each tab (no lane
// carries over into the next).
void findTabs(std::string_view line, std::vector<std::size_t>& tabs) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  tabs.clear();
  std::size_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; word + 8 <= line.size(); word += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, line.data() + word, 8);
      const std::uint64_t others = bytes ^ 0x0909090909090909ULL;
      for (std::uint64_t lit = ~(((others & kLowBits) + kLowBits) | others) & kHighBits; lit != 0;
           lit &= lit - 1) {
        tabs.push_back(word + static_cast<std::size_t>(std::countr_zero(lit)) / 8);
      }
    }
  }
  for (; word < line.size(); ++word) {
    if (line[word] == '\t') tabs.push_back(word);
  }
  tabs.push_back(line.size());
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One field of the tab-delimited or the column layout by its column; the
// older table's UWP and bases in its own codes.
bool readColumnField(SectorColumn column, std::string_view text, std::size_t at, bool olderTable,
                     SectorWorld& value, RowProblem& problem) {
  switch (column) {
    case SectorColumn::Other: return true;
    case SectorColumn::Hex: return readHex(text, at, value.hex, problem);
    case SectorColumn::Name: value.name.assign(text); return true;
    case SectorColumn::Uwp:
      return readUwp(text, at, olderTable ? DigitAlphabet::Profile : DigitAlphabet::EHex, value.uwp,
                     problem);
    case SectorColumn::Bases:
      if (olderTable) {
        assignOlderBases(trimmedBlanks(text), value);
      } else {
        value.bases.assign(trimmedBlanks(text));
      }
      return true;
    case SectorColumn::NonMilitary:
      return readNonMilitary(text, at, value.nonMilitaryBase, problem);
    case SectorColumn::Remarks: assignItems(value.remarks, text); return true;
    case SectorColumn::Zone: return readZone(text, at, value.zone, problem);
    case SectorColumn::Pbg: return readPbg(text, at, value.pbg, problem);
    case SectorColumn::Allegiance: value.allegiance.assign(trimmedBlanks(text)); return true;
    case SectorColumn::Stars: assignItems(value.stars, text); return true;
    case SectorColumn::Nature: return readNature(text, at, value.nature, problem);
    case SectorColumn::Seed: return readSeed(text, at, value.seed, problem);
  }
  return true;
}

// The columns of a header: what each holds, and where each name starts.
// Every known column once, Hex and UWP among them.
HeaderVerdict takeColumns(std::vector<SectorColumn>& columns, const std::vector<std::size_t>& at,
                          bool needsKnownColumn, RowProblem& problem) {
  bool seen[static_cast<std::size_t>(SectorColumn::Seed) + 1] = {};
  bool known = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const SectorColumn column = columns[i];
    if (column == SectorColumn::Other) continue;
    known = true;
    bool& before = seen[static_cast<std::size_t>(column)];
    if (before) {
      rowProblem(problem, at[i],
                 "a second " + std::string(columnName(column)) + " column (each column once)");
      return HeaderVerdict::Refused;
    }
    before = true;
  }
  if (!known && needsKnownColumn) return HeaderVerdict::NotAHeader;
  for (const SectorColumn needed : {SectorColumn::Hex, SectorColumn::Uwp}) {
    if (!seen[static_cast<std::size_t>(needed)]) {
      rowProblem(problem, 0,
                 "no " + std::string(columnName(needed)) +
                     " column (a header naming the Hex and UWP columns)");
      return HeaderVerdict::Refused;
    }
  }
  return HeaderVerdict::Taken;
}

// The bytes where each span starts and ends in the line, counted in
// characters; in a row the last span runs to the end of the line (a value
// wider than its dashes is the last column's).
void cutAtSpans(std::string_view line, const std::vector<ColumnSpan>& spans, bool lastToEnd,
                std::vector<std::size_t>& cuts) {
  cuts.resize(2 * spans.size());
  std::size_t byte = 0;
  std::size_t character = 0;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    if (lastToEnd && k + 1 == cuts.size()) {
      cuts[k] = line.size();
      break;
    }
    const std::size_t target = k % 2 == 0 ? spans[k / 2].first : spans[k / 2].end;
    while (character < target && byte < line.size()) {
      ++byte;
      while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
      ++character;
    }
    cuts[k] = byte;
  }
}

struct LegacyAnchor {
  std::size_t hex = 0;
  std::size_t uwp = 0;
};

// The first four digits after a blank (or at the start) that one or two
// blanks part from nine characters with '-' eighth: the hex and the UWP.
std::optional<LegacyAnchor> findLegacyAnchor(std::string_view line) {
  for (std::size_t p = 0; p + 4 <= line.size(); ++p) {
    if (p > 0 && line[p - 1] != ' ') continue;
    if (!isDigit(line[p]) || !isDigit(line[p + 1]) || !isDigit(line[p + 2]) ||
        !isDigit(line[p + 3])) {
      continue;
    }
    std::size_t uwp = p + 4;
    while (uwp < line.size() && uwp < p + 7 && line[uwp] == ' ') ++uwp;
    if (uwp == p + 4 || uwp == p + 7 || uwp + kUwpLength > line.size()) continue;
    const std::string_view text = line.substr(uwp, kUwpLength);
    if (text[7] != '-' || text.find(' ') != std::string_view::npos) continue;
    if (uwp + kUwpLength < line.size() && line[uwp + kUwpLength] != ' ') continue;
    return LegacyAnchor{p, uwp};
  }
  return std::nullopt;
}

// Two letters, a letter and '-', or "--", alone.
bool isAllegianceAt(std::string_view line, std::size_t at) {
  if (at + 2 > line.size() || (at + 2 < line.size() && line[at + 2] != ' ')) return false;
  const char first = line[at];
  const char second = line[at + 1];
  return (isLetter(first) && (isLetter(second) || second == '-')) ||
         (first == '-' && second == '-');
}

// The PBG after `from`: three digits alone, at the end or before the
// allegiance.
std::size_t findLegacyPbg(std::string_view line, std::size_t from) {
  for (std::size_t r = from; r + 3 <= line.size(); ++r) {
    if (line[r - 1] != ' ' || !isDigit(line[r]) || !isDigit(line[r + 1]) || !isDigit(line[r + 2])) {
      continue;
    }
    if (r + 3 == line.size()) return r;
    if (line[r + 3] != ' ') continue;
    if (isAllegianceAt(line, line.find_first_not_of(' ', r + 3))) return r;
  }
  return std::string_view::npos;
}

// Between the UWP and the PBG: the base code one or two blanks after the
// UWP, the remarks, and a zone letter at their end.
bool readLegacyMiddle(std::string_view middle, std::size_t at, SectorWorld& value,
                      RowProblem& problem) {
  std::size_t base = 1;
  if (middle.size() > 2 && middle[1] == ' ') base = 2;
  std::string_view rest = middle;
  if (base + 1 < middle.size() && middle[base] != ' ' && middle[base + 1] == ' ') {
    const char code = middle[base];
    if (!isLetter(code) && !isDigit(code) && code != '*') {
      return rowProblem(
          problem, at + base,
          "base code " + quotedValue(middle.substr(base, 1)) + " (a letter, a digit or *)");
    }
    value.bases.assign(1, code);
    rest = middle.substr(base + 1);
    at += base + 1;
  }
  rest = withoutTrailingBlanks(rest);
  const std::size_t last = rest.find_last_of(' ');
  if (last != std::string_view::npos && last + 2 == rest.size() &&
      ((rest[last + 1] >= 'A' && rest[last + 1] <= 'Z') || rest[last + 1] == '-')) {
    if (!readZone(rest.substr(last + 1), at + last + 1, value.zone, problem)) return false;
    rest = rest.substr(0, last);
  }
  assignItems(value.remarks, rest);
  return true;
}

}  // namespace

HeaderVerdict readTabHeader(std::string_view line, SectorLayout& layout,
                            std::vector<SectorColumn>& columns, RowProblem& problem) {
  if (line == withoutLineEnd(worldTableHeader(false)) ||
      line == withoutLineEnd(worldTableHeader(true))) {
    layout = SectorLayout::Table;
  } else if (line == kOlderHeader) {
    layout = SectorLayout::OlderTable;
  } else {
    layout = SectorLayout::Tab;
  }
  columns.clear();
  std::vector<std::size_t> at;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find('\t', start);
    if (end == std::string_view::npos) end = line.size();
    columns.push_back(columnNamed(trimmedBlanks(line.substr(start, end - start)), false));
    at.push_back(start);
    if (end == line.size()) break;
    start = end + 1;
  }
  return takeColumns(columns, at, true, problem);
}

bool isDashesLine(std::string_view line) {
  return !line.empty() && line[0] == '-' && line.find_first_not_of("- ") == std::string_view::npos;
}

HeaderVerdict readColumnHeader(std::string_view header, std::string_view dashes,
                               std::vector<ColumnSpan>& spans, std::vector<SectorColumn>& columns,
                               RowProblem& problem) {
  spans.clear();
  for (std::size_t i = 0; i < dashes.size();) {
    if (dashes[i] != '-') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(dashes.find(' ', i), dashes.size());
    spans.push_back({i, end});
    i = end;
  }
  std::vector<std::size_t> cuts;
  cutAtSpans(header, spans, false, cuts);
  columns.clear();
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    columns.push_back(columnNamed(
        trimmedBlanks(header.substr(cuts[2 * i], cuts[2 * i + 1] - cuts[2 * i])), true));
    at.push_back(cuts[2 * i]);
  }
  return takeColumns(columns, at, false, problem);
}

bool looksLikeLegacyLine(std::string_view line) {
  return line.find('\t') == std::string_view::npos &&
         findLegacyAnchor(withoutTrailingBlanks(line)).has_value();
}

bool isSkippedLine(SectorLayout layout, std::string_view line) {
  if (isBlank(line)) return true;
  if (layout == SectorLayout::Column) return line[0] == '#';
  if (layout == SectorLayout::Legacy) return line[0] == '#' || line[0] == '$' || line[0] == '@';
  return false;
}

bool readTabRow(std::string_view line, const std::vector<SectorColumn>& columns, bool olderTable,
                std::vector<std::size_t>& cuts, SectorWorld& value, std::size_t& hexAt,
                RowProblem& problem) {
  clearWorld(value);
  findTabs(line, cuts);
  hexAt = line.size();
  bool uwpSeen = false;
  const std::size_t known = std::min(cuts.size(), columns.size());
  std::size_t start = 0;
  for (std::size_t index = 0; index < known; ++index) {
    const std::size_t end = cuts[index];
    const std::string_view field(line.data() + start, end - start);
    const SectorColumn column = columns[index];
    if (column == SectorColumn::Hex) hexAt = start;
    if (column == SectorColumn::Uwp) uwpSeen = true;
    // An empty field leaves the world as cleared, but for the UWP that
    // every row needs.
    if ((!field.empty() || column == SectorColumn::Uwp) &&
        !readColumnField(column, field, start, olderTable, value, problem)) {
      return false;
    }
    start = end + 1;
  }
  for (std::size_t index = known; index < cuts.size(); ++index) {
    if (!isBlank(line.substr(start, cuts[index] - start))) {
      return rowProblem(problem, start,
                        "a field past the header's last column (one field for each of its " +
                            std::to_string(columns.size()) + " columns)");
    }
    start = cuts[index] + 1;
  }
  if (!uwpSeen) return rowProblem(problem, line.size(), "no UWP (a UWP such as A788899-C)");
  return true;
}

bool readColumnRow(std::string_view line, const std::vector<ColumnSpan>& spans,
                   const std::vector<SectorColumn>& columns, std::vector<std::size_t>& cuts,
                   SectorWorld& value, std::size_t& hexAt, RowProblem& problem) {
  clearWorld(value);
  hexAt = 0;
  if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
    return rowProblem(problem, tab, "a tab (blanks between the columns)");
  }
  cutAtSpans(line, spans, true, cuts);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const std::size_t gapStart = i == 0 ? 0 : cuts[2 * i - 1];
    const std::string_view gap = line.substr(gapStart, cuts[2 * i] - gapStart);
    if (!isBlank(gap)) {
      return rowProblem(problem, gapStart + gap.find_first_not_of(' '),
                        "text outside the columns (each field under its run of dashes)");
    }
    const std::size_t at = cuts[2 * i];
    if (columns[i] == SectorColumn::Hex) hexAt = at;
    const std::string_view field = withoutTrailingBlanks(line.substr(at, cuts[2 * i + 1] - at));
    if (!readColumnField(columns[i], field, at, false, value, problem)) return false;
  }
  return true;
}

bool readLegacyRow(std::string_view line, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem) {
  clearWorld(value);
  hexAt = 0;
  if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
    return rowProblem(problem, tab, "a tab (blanks between the fields)");
  }
  line = withoutTrailingBlanks(line);
  const std::optional<LegacyAnchor> anchor = findLegacyAnchor(line);
  if (!anchor) {
    return rowProblem(problem, 0,
                      "no hex and UWP (a world line: name, hex, UWP, base, remarks, zone, PBG, "
                      "allegiance, stars)");
  }
  hexAt = anchor->hex;
  value.name.assign(trimmedBlanks(line.substr(0, anchor->hex)));
  if (!readHex(line.substr(anchor->hex, 4), anchor->hex, value.hex, problem) ||
      !readUwp(line.substr(anchor->uwp, kUwpLength), anchor->uwp, DigitAlphabet::EHex, value.uwp,
               problem)) {
    return false;
  }
  const std::size_t afterUwp = anchor->uwp + kUwpLength;
  const std::size_t pbg = findLegacyPbg(line, afterUwp + 1);
  if (pbg == std::string_view::npos) {
    return rowProblem(problem, afterUwp,
                      "no PBG and allegiance after the remarks (three digits such as 703, then "
                      "an allegiance such as Im)");
  }
  if (!readLegacyMiddle(line.substr(afterUwp, pbg - afterUwp), afterUwp, value, problem) ||
      !readPbg(line.substr(pbg, 3), pbg, value.pbg, problem)) {
    return false;
  }
  if (pbg + 3 < line.size()) {
    const std::size_t allegiance = line.find_first_not_of(' ', pbg + 3);
    value.allegiance.assign(line.substr(allegiance, 2));
    assignItems(value.stars, line.substr(allegiance + 2));
  }
  return true;
}
