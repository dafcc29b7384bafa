/*
 * Reads one header line or one world line at a time, in tab-delimited, dash-ruled or legacy form.
 * Both header readers cut their line into names and hand these to takeColumns, which judges them
 * and fills HeaderColumns. The row readers for those two forms find the columns, and for
 * dash-ruled text the spans, through pointers in RowReader, so these must be set before a row is
 * read. Its measure flag turns on the checks of text lengths and its take flag the storing of
 * texts, while coded fields such as the hex and UWP are read either way. Legacy lines have no
 * header: the hex and UWP are found by their shape, and the other fields are cut out around them.
 */
#include "sector/sector_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "sector/file_text.h"

namespace {

// Where the next tab of the line stands from `at`, or its end; found eight
// bytes at a time, where a lane of the word lights up for each tab (no lane
// carries over into the next).
inline std::size_t nextTab(std::string_view line, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  // The lowest lane is the line's first byte only on a little-endian machine, which the count of
  // trailing zeros below relies on. Elsewhere the plain loop does all the work, as it does here
  // for the last bytes that don't fill a word.
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 8 <= line.size(); at += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, line.data() + at, 8);
      // Turns each tab (0x09) into a zero byte and leaves every other byte nonzero, so the search
      // for tabs becomes a search for zeros.
      const std::uint64_t others = bytes ^ 0x0909090909090909ULL;
      // Adding 0x7F to a lane's low seven bits sets its high bit unless they are all zero, and the
      // sum is at most 0xFE, so it stays in its lane. A tab gives 0x00, then 0x7F, then 0x80 once
      // inverted; 'A' gives 0x48, then 0xC7, then 0. Or-ing `others` back in rules out bytes whose
      // only set bit is the high one.
      const std::uint64_t lit = ~(((others & kLowBits) + kLowBits) | others) & kHighBits;
      // Each lit lane has just its top bit set, so a tab in the fourth byte gives 31 trailing
      // zeros, and 31 / 8 = 3 is its offset.
      if (lit != 0) return at + static_cast<std::size_t>(std::countr_zero(lit)) / 8;
    }
  }
  while (at < line.size() && line[at] != '\t') ++at;
  return at;
}

// True for an empty text as well. A tab doesn't count as a blank here.
bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The words of a text that is only measured in the check.
std::string_view textWhat(WorldColumn column) {
  switch (column) {
    case WorldColumn::Name: return "a name";
    case WorldColumn::Bases: return "base codes";
    case WorldColumn::Remarks: return "remarks";
    case WorldColumn::Allegiance: return "an allegiance";
    case WorldColumn::Stars: return "stars";
    default: return "a value";
  }
}

// An allegiance as a world holds it: "-", as every empty code, is none.
std::string_view allegianceCode(std::string_view text) {
  // Trimmed before the comparison, so a "-" padded with blanks is also none.
  const std::string_view code = trimmedBlanks(text);
  return code == "-" ? std::string_view() : code;
}

// One field of the tab-delimited or the column layout by its column; the
// older table's UWP and bases in its own codes.
[[gnu::always_inline]] inline bool readColumnField(WorldColumn column, std::string_view text,
                                                   std::size_t at, RowReader& reader,
                                                   SectorWorld& value, RowProblem& problem) {
  // Coded columns return from here in every pass, whatever measure and take say. Those that break
  // out are plain texts, which the two flags govern below.
  switch (column) {
    case WorldColumn::Hex: return readHex(text, at, value.hex, problem);
    case WorldColumn::Uwp:
      return readUwp(text, at, reader.olderTable ? UwpDigits::Profile : UwpDigits::EHex, value.uwp,
                     problem);
    case WorldColumn::NonMilitary: return readNonMilitary(text, at, value.nonMilitaryBase, problem);
    case WorldColumn::Zone: return readZone(text, at, value.zone, problem);
    case WorldColumn::Pbg: return readPbg(text, at, value.pbg, problem);
    case WorldColumn::Nature: return readNatureName(text, at, value.nature, problem);
    case WorldColumn::Seed: return readSeed(text, at, value.seed, problem);
    default: break;
  }
  // Texts: the check measures them, and tells whether any world has an
  // allegiance or stars; a read that takes them takes them.
  if (reader.measure) {
    if (text.size() > kLongestText) return textTooLong(text, at, textWhat(column), problem);
    if ((column == WorldColumn::Allegiance && !allegianceCode(text).empty()) ||
        (column == WorldColumn::Stars && !isBlank(text))) {
      reader.allegianceOrStars = true;
    }
  }
  // A pass that only measures ends here, with the world's texts left as they were.
  if (!reader.take) return true;
  switch (column) {
    case WorldColumn::Name: value.name.assign(text); break;
    case WorldColumn::Bases:
      if (reader.olderTable) {
        assignOlderBases(trimmedBlanks(text), value);
      } else {
        assignBases(text, value);
      }
      break;
    case WorldColumn::Remarks: assignItems(value.remarks, text); break;
    case WorldColumn::Allegiance: value.allegiance.assign(allegianceCode(text)); break;
    case WorldColumn::Stars: assignItems(value.stars, text); break;
    default:
      // The tab goes before the value, not between values, so an empty value still leaves its mark
      // and the nth tab always opens the nth kept value: "a", "" and "c" become "\ta\t\tc".
      // readTabRow builds the same form for its kept columns.
      value.kept += '\t';
      value.kept.append(text);
      break;
  }
  return true;
}

// The columns of a header: what each holds, and where each name starts.
// Every column once (a kept one by its name), Hex and UWP among them, at
// most kMostKeptColumns kept.
HeaderVerdict takeColumns(const std::vector<std::string_view>& names,
                          const std::vector<std::size_t>& at, HeaderColumns& header,
                          RowProblem& problem) {
  header.columns.clear();
  header.kept.clear();
  bool seen[kWorldColumnCount] = {};
  bool known = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const WorldColumn column = columnNamed(names[i]);
    // Pushed for every name, known or not, so that header.columns keeps the same indexes as the
    // names. The search for repeated names below and the row readers both count on that.
    header.columns.push_back(column);
    if (!checkTextLength(names[i], at[i], "a column's name", problem)) {
      return HeaderVerdict::Refused;
    }
    if (column != WorldColumn::Other) known = true;
    // Other is left out because several unknown columns may stand in one header; the loop below
    // tells those apart by name instead.
    bool again = column != WorldColumn::Other && seen[static_cast<std::size_t>(column)];
    for (std::size_t k = 0; !again && column == WorldColumn::Other && k < i; ++k) {
      again = header.columns[k] == WorldColumn::Other && sameWord(names[k], names[i]);
    }
    if (again) {
      rowProblem(problem, at[i], "a second " + quotedValue(names[i]) + " column",
                 "each column once");
      return HeaderVerdict::Refused;
    }
    seen[static_cast<std::size_t>(column)] = true;
    if (isKeptColumn(column)) {
      // Tested before the push, so exactly kMostKeptColumns are taken and the next one is refused.
      if (header.kept.size() == kMostKeptColumns) {
        rowProblem(problem, at[i],
                   "more than " + std::to_string(kMostKeptColumns) + " columns besides ours",
                   "at most " + std::to_string(kMostKeptColumns) + " other columns");
        return HeaderVerdict::Refused;
      }
      // Keeps a copy of the name, since the views in `names` point into the caller's line.
      header.kept.push_back({column, std::string(names[i])});
    }
  }
  // Comes after the loop, so a line without a single known name can still be Refused, for a
  // repeated or overlong name, before it gets to be NotAHeader.
  if (!known) return HeaderVerdict::NotAHeader;
  // A missing column has no place in the line, so the problem points at its first byte. Hex is
  // reported first when both are missing.
  for (const WorldColumn needed : {WorldColumn::Hex, WorldColumn::Uwp}) {
    if (!seen[static_cast<std::size_t>(needed)]) {
      rowProblem(problem, 0, "no " + std::string(namesOf(needed).name) + " column",
                 "a header naming the Hex and UWP columns");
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
  // Two cuts for each span: cuts[2k] is its start and cuts[2k + 1] its end.
  cuts.resize(2 * spans.size());
  // Both counters only move forward through the whole line, so the spans must come in ascending
  // order. With spans 0-3 and 4-8, "Éab 0101" is cut at bytes 0, 4, 5 and 9, because É takes two
  // bytes but counts as one character.
  std::size_t byte = 0;
  std::size_t character = 0;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    if (lastToEnd && k + 1 == cuts.size()) {
      cuts[k] = line.size();
      break;
    }
    const std::size_t target = k % 2 == 0 ? spans[k / 2].first : spans[k / 2].end;
    // A line that ends early leaves the remaining cuts at its size, so the columns it doesn't
    // reach come out empty rather than out of range.
    while (character < target && byte < line.size()) {
      ++byte;
      while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
      ++character;
    }
    cuts[k] = byte;
  }
}

// Byte offsets into the line of the first hex digit and the first UWP character.
struct LegacyAnchor {
  std::size_t hex = 0;
  std::size_t uwp = 0;
};

// The first nine characters with '-' eighth and no blank, alone, that one
// or two blanks part from four digits before them: the UWP and the hex. A
// name may run right up to the hex.
std::optional<LegacyAnchor> findLegacyAnchor(std::string_view line) {
  // Starts at 5 because four digits and a blank must fit in front. In "Regina 1910 A788899-C" the
  // match is uwp = 12: the '-' is at 19, the blank at 11, and the hex starts at 7.
  for (std::size_t uwp = 5; uwp + kUwpLength <= line.size(); ++uwp) {
    if (line[uwp + 7] != '-' || line[uwp - 1] != ' ' || line[uwp] == ' ') continue;
    if (uwp + kUwpLength < line.size() && line[uwp + kUwpLength] != ' ') continue;
    const std::string_view text = line.substr(uwp, kUwpLength);
    if (text.find(' ') != std::string_view::npos) continue;
    // With a single blank the character two before the UWP is the hex's last digit; with two it is
    // the first of the blanks, and the hex ends there.
    const std::size_t hexEnd = line[uwp - 2] == ' ' ? uwp - 2 : uwp - 1;
    // Keeps the subtraction below from wrapping: at uwp = 5 with two blanks, hexEnd is 3 and there
    // is no room for four digits.
    if (hexEnd < 4) continue;
    const std::size_t hex = hexEnd - 4;
    if (!isDigit(line[hex]) || !isDigit(line[hex + 1]) || !isDigit(line[hex + 2]) ||
        !isDigit(line[hex + 3])) {
      continue;
    }
    return LegacyAnchor{hex, uwp};
  }
  return std::nullopt;
}

// An allegiance: two letters, digits, '-' or '?', alone.
bool isAllegianceAt(std::string_view line, std::size_t at) {
  if (at + 2 > line.size() || (at + 2 < line.size() && line[at + 2] != ' ')) return false;
  const auto allowed = [](char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '?'; };
  return allowed(line[at]) && allowed(line[at + 1]);
}

// A PBG digit: eHex, or '?'.
bool isPbgDigit(char c) {
  return isDigit(c) || c == '?' || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O');
}

// The PBG after `from`: three digits alone, at the end or before the
// allegiance.
std::size_t findLegacyPbg(std::string_view line, std::size_t from) {
  // `from` must be at least 1, as the loop looks at the character before r. The leftmost match
  // wins.
  for (std::size_t r = from; r + 3 <= line.size(); ++r) {
    if (line[r - 1] != ' ' || !isPbgDigit(line[r]) || !isPbgDigit(line[r + 1]) ||
        !isPbgDigit(line[r + 2])) {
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
bool readLegacyMiddle(std::string_view middle, std::size_t at, const RowReader& reader,
                      SectorWorld& value, RowProblem& problem) {
  // `middle` begins with the blank after the UWP, so the base code is at 1, or at 2 after a second
  // blank.
  std::size_t base = 1;
  if (middle.size() > 2 && middle[1] == ' ') base = 2;
  std::string_view rest = middle;
  // A character counts as the base code only when a blank follows it, so a remark such as "Ag" in
  // that place stays a remark. After a wider gap there is no base: in "    A " the character at 2
  // is blank, and the A is read as the zone.
  if (base + 1 < middle.size() && middle[base] != ' ' && middle[base + 1] == ' ') {
    const char code = middle[base];
    if (!isLetter(code) && !isDigit(code) && code != '*' && code != '-' && code != '?') {
      return rowProblem(problem, at + base, "base code " + quotedValue(middle.substr(base, 1)),
                        "a letter, a digit, * or -");
    }
    if (code != '-') value.bases.assign(1, code);
    rest = middle.substr(base + 1);
    // Moves along with `rest`, so that places reported further down still count from the start of
    // the line.
    at += base + 1;
  }
  rest = withoutTrailingBlanks(rest);
  const std::size_t last = rest.find_last_of(' ');
  // Only a last word of one character can be the zone. " Ag Ri A" has its last blank at 6 and a
  // size of 8, so the A is the zone and " Ag Ri" the remarks.
  if (last != std::string_view::npos && last + 2 == rest.size() &&
      ((rest[last + 1] >= 'A' && rest[last + 1] <= 'Z') || rest[last + 1] == '-' ||
       rest[last + 1] == '?')) {
    if (!readZone(rest.substr(last + 1), at + last + 1, value.zone, problem)) return false;
    rest = rest.substr(0, last);
  }
  if (reader.measure && !checkTextLength(rest, at, "remarks", problem)) return false;
  if (reader.take) assignItems(value.remarks, rest);
  return true;
}

}  // namespace

HeaderVerdict readTabHeader(std::string_view line, SectorLayout& layout, HeaderColumns& header,
                            RowProblem& problem) {
  // Only an exact match, byte for byte, makes a line one of the two table layouts. The same
  // columns in another order or spelling are read as Tab.
  if (line == tableHeaderNames(false) || line == tableHeaderNames(true)) {
    layout = SectorLayout::Table;
  } else if (line == olderTableHeader()) {
    layout = SectorLayout::OlderTable;
  } else {
    layout = SectorLayout::Tab;
  }
  std::vector<std::string_view> names;
  std::vector<std::size_t> at;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find('\t', start);
    if (end == std::string_view::npos) end = line.size();
    std::size_t nameAt = start;
    const std::string_view field = line.substr(start, end - start);
    const std::string_view name = trimmedBlanks(field);
    // Moves the place past leading blanks to the name itself; an empty name keeps its field's
    // start.
    if (!name.empty()) nameAt += field.find(name.front());
    names.push_back(name);
    at.push_back(nameAt);
    // Tests for the line's end, not for an empty rest, so a tab at the very end still yields one
    // last, empty name.
    if (end == line.size()) break;
    start = end + 1;
  }
  return takeColumns(names, at, header, problem);
}

bool isDashesLine(std::string_view line) {
  // The first dash must stand at the very start of the line. Tabs and other characters rule the
  // line out, so blanks are all that part the runs in readColumnHeader.
  return !line.empty() && line[0] == '-' && line.find_first_not_of("- ") == std::string_view::npos;
}

HeaderVerdict readColumnHeader(std::string_view line, std::string_view dashes,
                               std::vector<ColumnSpan>& spans, HeaderColumns& header,
                               RowProblem& problem) {
  spans.clear();
  for (std::size_t i = 0; i < dashes.size();) {
    if (dashes[i] != '-') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(dashes.find(' ', i), dashes.size());
    // One run from its first dash to the next blank or the line's end: "--- ----" gives 0-3 and
    // 4-8. Dashes are one byte each, so these offsets are also character counts, as cutAtSpans
    // takes them.
    spans.push_back({i, end});
    i = end;
  }
  std::vector<std::size_t> cuts;
  cutAtSpans(line, spans, false, cuts);
  std::vector<std::string_view> names;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    names.push_back(trimmedBlanks(line.substr(cuts[2 * i], cuts[2 * i + 1] - cuts[2 * i])));
    at.push_back(cuts[2 * i]);
  }
  return takeColumns(names, at, header, problem);
}

bool looksLikeLegacyLine(std::string_view line) { return findLegacyAnchor(line).has_value(); }

bool namesHexAndUwp(std::string_view line) {
  bool hex = false;
  bool uwp = false;
  // Splits at each single blank; a run of blanks only yields empty words in between. The two names
  // may come in either order.
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    hex = hex || sameWord(word, "hex");
    uwp = uwp || sameWord(word, "uwp");
    at = end + 1;
  }
  return hex && uwp;
}

bool isSkippedLine(SectorLayout layout, std::string_view line) {
  // The blank test has to come first, because it catches the empty line, where line[0] would be
  // out of range.
  if (isBlank(line) || line[0] == '#') return true;
  return layout == SectorLayout::Legacy && (line[0] == '$' || line[0] == '@');
}

bool readTabRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                RowProblem& problem) {
  clearWorld(value);
  const std::vector<WorldColumn>& columns = *reader.columns;
  // Stays at the line's end if the row stops before its Hex column.
  hexAt = line.size();
  bool uwpSeen = false;
  bool more = true;  // the line has fields left
  std::size_t start = 0;
  // Kept values side by side in the line go to the world in one piece, the
  // tabs between them with them.
  std::size_t keptFrom = 0;
  std::size_t keptEnd = 0;
  bool keptRun = false;
  const auto endRun = [&] {
    if (!keptRun) return;
    value.kept += '\t';
    value.kept.append(line.data() + keptFrom, keptEnd - keptFrom);
    keptRun = false;
  };
  for (const WorldColumn column : columns) {
    if (!more) {
      // A row may end before its last columns: they are empty.
      if (column == WorldColumn::Uwp) break;
      if (isKeptColumn(column) && reader.take) {
        // The run still open must be stored before the tab for a missing column, or the kept
        // values would come out of order.
        endRun();
        value.kept += '\t';
      }
      continue;
    }
    const std::size_t end = nextTab(line, start);
    const std::string_view field(line.data() + start, end - start);
    if (isKeptColumn(column)) {
      if (reader.measure && !checkTextLength(field, start, "a value", problem)) return false;
      if (reader.take) {
        // A run starts at its first field and then only its end moves, so neighbouring values are
        // copied together. With columns Hex, X, Y, UWP, Z, the row "0101\ta\tb\tA788899-C\tc"
        // stores "\ta\tb" and then "\tc".
        if (!keptRun) keptFrom = start;
        keptRun = true;
        keptEnd = end;
      }
    } else {
      endRun();
      if (column == WorldColumn::Hex) hexAt = start;
      if (column == WorldColumn::Uwp) uwpSeen = true;
      // An empty field leaves the world as cleared, but for the UWP that
      // every row needs.
      if ((!field.empty() || column == WorldColumn::Uwp) &&
          !readColumnField(column, field, start, reader, value, problem)) {
        return false;
      }
    }
    // A tab promises another field, even an empty one. When there was none, `start` lies past the
    // line and must not be used, which `more` prevents.
    more = end < line.size();
    start = end + 1;
  }
  endRun();
  // Blank fields past the last column, as trailing tabs make, are let through; text there is
  // refused, as no column says what it is.
  while (more) {
    const std::size_t end = nextTab(line, start);
    if (!isBlank(line.substr(start, end - start))) {
      return rowProblem(problem, start, "a field past the header's last column",
                        "one field for each of its " + std::to_string(columns.size()) + " columns");
    }
    more = end < line.size();
    start = end + 1;
  }
  if (!uwpSeen) return rowProblem(problem, line.size(), "no UWP", "a UWP such as A788899-C");
  return true;
}

bool readColumnRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem) {
  clearWorld(value);
  hexAt = 0;
  // Columns are found by counting characters, and a tab counts as one however wide it looks, so
  // fields after it would be cut in the wrong place.
  if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
    return rowProblem(problem, tab, "a tab", "blanks between the columns");
  }
  const std::vector<ColumnSpan>& spans = *reader.spans;
  const std::vector<WorldColumn>& columns = *reader.columns;
  // Held in the reader so that its storage is reused from row to row.
  std::vector<std::size_t>& cuts = reader.cuts;
  cutAtSpans(line, spans, true, cuts);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // The gap runs from the end of the previous span to the start of this one. With spans 0-3 and
    // 4-8, "Abcd0101" has its 'd' in the gap and is refused rather than cut short.
    const std::size_t gapStart = i == 0 ? 0 : cuts[2 * i - 1];
    const std::string_view gap = line.substr(gapStart, cuts[2 * i] - gapStart);
    if (!isBlank(gap)) {
      return rowProblem(problem, gapStart + gap.find_first_not_of(' '), "text outside the columns",
                        "each field under its run of dashes");
    }
    std::size_t at = cuts[2 * i];
    // Set before the field is read, so the caller has the hex's place even when the hex itself is
    // refused.
    if (columns[i] == WorldColumn::Hex) hexAt = at;
    std::string_view field = withoutTrailingBlanks(line.substr(at, cuts[2 * i + 1] - at));
    if (isKeptColumn(columns[i])) {
      // Blanks that pad a kept value to its column are not part of it.
      const std::size_t first = std::min(field.find_first_not_of(' '), field.size());
      field.remove_prefix(first);
      at += first;
    }
    if (!readColumnField(columns[i], field, at, reader, value, problem)) return false;
  }
  return true;
}

bool readLegacyRow(std::string_view line, RowReader& reader, SectorWorld& value, std::size_t& hexAt,
                   RowProblem& problem) {
  clearWorld(value);
  hexAt = 0;
  if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
    return rowProblem(problem, tab, "a tab", "blanks between the fields");
  }
  const std::optional<LegacyAnchor> anchor = findLegacyAnchor(line);
  if (!anchor) {
    return rowProblem(problem, 0, "no hex and UWP",
                      "a world line: name, hex, UWP, base, remarks, zone, PBG, allegiance, stars");
  }
  hexAt = anchor->hex;
  const std::string_view name = trimmedBlanks(line.substr(0, anchor->hex));
  if (reader.measure && !checkTextLength(name, 0, "a name", problem)) return false;
  if (reader.take) value.name.assign(name);
  if (!readHex(line.substr(anchor->hex, 4), anchor->hex, value.hex, problem) ||
      !readUwp(line.substr(anchor->uwp, kUwpLength), anchor->uwp, UwpDigits::Legacy, value.uwp,
               problem)) {
    return false;
  }
  // The search starts one past the UWP, so at least the blank after the UWP is left for
  // readLegacyMiddle. If the line ends with the UWP, the search has nothing to go through and the
  // row is refused.
  const std::size_t afterUwp = anchor->uwp + kUwpLength;
  const std::size_t pbg = findLegacyPbg(line, afterUwp + 1);
  if (pbg == std::string_view::npos) {
    return rowProblem(problem, afterUwp, "no PBG and allegiance after the remarks",
                      "three digits such as 703, then an allegiance such as Im");
  }
  if (!readLegacyMiddle(line.substr(afterUwp, pbg - afterUwp), afterUwp, reader, value, problem) ||
      !readPbg(line.substr(pbg, 3), pbg, value.pbg, problem)) {
    return false;
  }
  // When the PBG ends the line, allegiance and stars stay as cleared. Otherwise findLegacyPbg has
  // already found a two-character allegiance here, so cutting the stars two bytes after its start
  // stays inside the line.
  if (pbg + 3 < line.size()) {
    const std::size_t allegiance = line.find_first_not_of(' ', pbg + 3);
    const std::string_view stars = line.substr(allegiance + 2);
    const std::string_view starsText = trimmedBlanks(stars);
    if (reader.measure) {
      // With no stars the search is for an empty text, which is found at 0, so the place is still
      // valid.
      if (!checkTextLength(starsText, allegiance + 2 + stars.find(starsText.substr(0, 1)), "stars",
                           problem)) {
        return false;
      }
      reader.allegianceOrStars = true;
    }
    if (reader.take) {
      value.allegiance.assign(line.substr(allegiance, 2));
      assignItems(value.stars, stars);
    }
  }
  return true;
}
