#include "survey/batch_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "report/profile_line.h"
#include "report/world_file.h"
#include "report/world_words.h"

namespace {

constexpr std::size_t kNameCells = 15;

// The character as a JSON string holds it; the end of what was written (at
// most 6 bytes).
char* putJsonCharacter(char* at, char character) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(character);
  if (character == '"' || character == '\\') {
    *at++ = '\\';
  } else if (byte < 0x20) {
    for (const char c : {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 15]})
      *at++ = c;
    return at;
  }
  *at++ = character;
  return at;
}

// A remark that is a trade code: a capital and a small letter ("Ag", "Cp").
bool isCodeRemark(std::string_view remark) {
  return remark.size() == 2 && remark[0] >= 'A' && remark[0] <= 'Z' && remark[1] >= 'a' &&
         remark[1] <= 'z';
}

// JSON lines are put together in a buffer (JsonLines) and appended to the
// string whole, so that the string grows once for many lines. Where
// the line is written to goes from call to call as a plain pointer, which the
// compiler keeps in a register. The keys, numbers and codes of a line take at
// most kFixedRoom bytes; only texts of any length (names and remarks read
// from a file) look at the room left, and after each of them the buffer keeps
// room for all that is fixed.
constexpr std::size_t kFixedRoom = 768;
static_assert(kJsonLinesRoom >= 2 * kFixedRoom);

// What a JSON string holds as it is: all but '"', '\\' and control bytes.
constexpr auto kPlainInJson = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0; byte < 256; ++byte) plain[static_cast<std::size_t>(byte)] = byte >= 0x20;
  plain['"'] = false;
  plain['\\'] = false;
  return plain;
}();

// Every text put here has bytes to copy from, an empty one too.
[[gnu::always_inline]] inline char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

[[gnu::always_inline]] inline char* put(char* at, char character) {
  *at = character;
  return at + 1;
}

// A key and a number of the world: one digit as a rule, two for one of 10
// to 99 (a tech level, a law level).
[[gnu::always_inline]] inline char* putNumberField(char* at, std::string_view key, int value) {
  at = put(at, key);
  if (value >= 0 && value < 10) [[likely]] {
    return put(at, static_cast<char>('0' + value));
  }
  if (value >= 10 && value < 100) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
  }
  // A file's digit that it does not know.
  if (value < 0) return put(at, "null");
  return std::to_chars(at, at + 8, value).ptr;
}

// The word is written as eight bytes, of which what follows it takes the
// place of the rest: a copy of a known size.
char* putFlagField(char* at, std::string_view key, bool flag) {
  static constexpr char kWords[2][8] = {"false", "true"};
  at = put(at, key);
  std::memcpy(at, kWords[flag ? 1 : 0], sizeof kWords[0]);
  return at + (flag ? 4 : 5);
}

// A short text known to need no escape (a code, a hex, a known word), quoted.
[[gnu::always_inline]] inline char* putQuoted(char* at, std::string_view text) {
  return put(put(put(at, '"'), text), '"');
}

std::size_t roomLeft(const JsonLines& line, const char* at) {
  return static_cast<std::size_t>(line.start + line.room - at);
}

// Room for `size` more bytes and all that is fixed after them: what is in
// the buffer goes out first where there is not.
char* makeRoom(JsonLines& line, char* at, std::size_t size) {
  if (roomLeft(line, at) >= size + kFixedRoom) return at;
  line.out.append(line.start, static_cast<std::size_t>(at - line.start));
  return line.start;
}

// A text of any length with what it needs escaped, as a JSON string.
[[gnu::noinline]] char* putEscapedString(JsonLines& line, char* at, std::string_view text) {
  at = put(makeRoom(line, at, 1), '"');
  for (const char character : text) at = putJsonCharacter(makeRoom(line, at, 6), character);
  return put(at, '"');
}

// A text of any length, as a JSON string. One that needs no escape and fits
// the room left, as the texts of a world do, is copied byte by byte while
// each is looked at, in one pass, in the line's own code; the rest takes the
// way out of line.
[[gnu::always_inline]] inline char* putString(JsonLines& line, char* at, std::string_view text) {
  if (roomLeft(line, at) >= text.size() + 2 + kFixedRoom) [[likely]] {
    char* next = at;
    *next++ = '"';
    std::size_t plain = 0;
    while (plain < text.size() && kPlainInJson[static_cast<unsigned char>(text[plain])]) {
      *next++ = text[plain++];
    }
    if (plain == text.size()) return put(next, '"');
  }
  return putEscapedString(line, at, text);
}

// The text, or null where a file does not know it ("?").
[[gnu::always_inline]] inline char* putKnownString(JsonLines& line, char* at,
                                                   std::string_view text) {
  return isNotKnown(text) ? put(at, "null") : putString(line, at, text);
}

// The text, or null when it is empty or not known.
[[gnu::always_inline]] inline char* putStringOrNull(JsonLines& line, char* at,
                                                    std::string_view text) {
  return text.empty() ? put(at, "null") : putKnownString(line, at, text);
}

// The world's values of a file's kept columns: the field's known ones
// under their keys, the rest in an object "extra" under their names.
[[gnu::noinline]] char* putKeptColumns(JsonLines& line, char* at, const SectorWorld& value,
                                       std::span<const KeptColumn> kept) {
  bool others = false;
  for (int pass = 0; pass < 2; ++pass) {
    std::string_view rest = value.kept;
    bool first = true;
    for (const KeptColumn& column : kept) {
      std::string_view text;
      if (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\t', 1), rest.size());
        text = rest.substr(1, end - 1);
        rest.remove_prefix(end);
      }
      const bool known = column.column != WorldColumn::Other;
      others = others || !known;
      if (known != (pass == 0)) continue;
      at = makeRoom(line, at, 0);
      if (pass == 0) {
        at = put(put(put(put(at, ",\""), namesOf(column.column).jsonKey), '"'), ':');
      } else {
        at = put(at, first ? ",\"extra\":{" : ",");
        at = put(putString(line, at, column.name), ':');
      }
      first = false;
      at = putStringOrNull(line, at, text);
    }
    if (pass == 1 && others) at = put(at, '}');
  }
  return at;
}

}  // namespace

namespace {

// Whether every byte is below 0x80, eight at a time: a name of any kind
// counts its characters only when it is not.
bool isAscii(std::string_view text) {
  std::uint64_t highs = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    highs |= word;
  }
  for (; at < text.size(); ++at) highs |= static_cast<unsigned char>(text[at]);
  return (highs & 0x8080808080808080ULL) == 0;
}

}  // namespace

void appendProfileLine(std::string& out, const SectorWorld& value) {
  char cells[kNameCells];
  std::string padded;
  std::string_view nameCells;
  const std::size_t shown = isAscii(value.name) ? value.name.size() : characterCount(value.name);
  if (value.name.size() <= kNameCells && shown == value.name.size()) {
    std::fill(std::copy(value.name.begin(), value.name.end(), cells), cells + sizeof cells, ' ');
    nameCells = std::string_view(cells, sizeof cells);
  } else {
    padded = value.name;
    if (shown < kNameCells) padded.append(kNameCells - shown, ' ');
    nameCells = padded;
  }
  std::array<char, 4> hex{};
  ProfileParts parts;
  parts.nameCells = nameCells;
  if (value.hex) {
    hex = hexNumber(*value.hex);
    parts.hexLocation = std::string_view(hex.data(), hex.size());
  }
  parts.uwp = uwpText(value.uwp, DigitAlphabet::Profile);
  parts.baseLetters =
      profileBaseLetters(hasNavalBase(value), hasScoutBase(value), value.nonMilitaryBase);
  parts.remarks = value.remarks;
  parts.zone = value.zone;
  if (value.pbg) {
    const auto& counts = *value.pbg;
    parts.pbg = pbgText(counts[0], counts[1], counts[2]);
  } else {
    parts.pbg = {'?', '?', '?'};
  }
  appendProfileLine(out, parts);
  out += '\n';
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char character : text) {
    char escaped[6];
    out.append(escaped, putJsonCharacter(escaped, character));
  }
  out += '"';
}

void putJsonLine(JsonLines& line, const SectorWorld& value, std::span<const KeptColumn> kept) {
  char* at = put(makeRoom(line, line.at, 0), "{\"hex\":");
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    at = putQuoted(at, std::string_view(number.data(), number.size()));
  } else {
    at = put(at, "null");
  }
  at = put(at, ",\"name\":");
  at = putKnownString(line, at, value.name);
  const auto& values = value.uwp.values;
  if (value.uwp.starport == '?') [[unlikely]] {
    at = put(at, ",\"starport\":null");
    at = putNumberField(at, ",\"size\":", values[0]);
  } else {
    at = put(at, ",\"starport\":\"");
    at = put(at, value.uwp.starport);  // a letter of a file's UWP too
    at = putNumberField(at, "\",\"size\":", values[0]);
  }
  at = putNumberField(at, ",\"atmosphere\":", values[1]);
  at = putNumberField(at, ",\"hydrographics\":", values[2]);
  at = putNumberField(at, ",\"population\":", values[3]);
  at = putNumberField(at, ",\"government\":", values[4]);
  at = putNumberField(at, ",\"lawLevel\":", values[5]);
  at = putNumberField(at, ",\"techLevel\":", values[6]);
  at = put(at, ",\"uwp\":\"");
  at = putUwp(at, value.uwp, DigitAlphabet::EHex);
  if (isNotKnown(value.bases)) {
    at = put(at, "\",\"bases\":{\"naval\":null,\"scout\":null");
  } else {
    at = putFlagField(at, "\",\"bases\":{\"naval\":", hasNavalBase(value));
    at = putFlagField(at, ",\"scout\":", hasScoutBase(value));
  }
  at = putFlagField(at, ",\"nonMilitary\":", value.nonMilitaryBase);
  at = put(at, ",\"codes\":");
  at = putKnownString(line, at, value.bases);
  at = put(at, "},\"remarks\":");
  at = putKnownString(line, at, value.remarks);
  const std::string_view remarks = value.remarks;
  if (isNotKnown(remarks)) [[unlikely]] {
    at = put(at, ",\"tradeCodes\":null");
  } else {
    at = put(at, ",\"tradeCodes\":[");
    char* const firstCode = at;
    for (std::size_t first = 0; first < remarks.size();) {
      std::size_t end = first;
      while (end < remarks.size() && remarks[end] != ' ') ++end;
      const std::string_view remark = remarks.substr(first, end - first);
      first = end + 1;
      if (!isCodeRemark(remark)) continue;
      if (at != firstCode) at = put(at, ',');
      at = putQuoted(at, remark);
    }
    at = put(at, ']');
  }
  if (value.zone == '?') [[unlikely]] {
    at = put(at, ",\"zone\":null");
  } else {
    at = put(at, ",\"zone\":\"");
    at = put(at, value.zone);
    at = put(at, '"');
  }
  if (value.pbg) {
    at = putNumberField(at, ",\"populationMultiplier\":", (*value.pbg)[0]);
    at = putNumberField(at, ",\"planetoidBelts\":", (*value.pbg)[1]);
    at = putNumberField(at, ",\"gasGiants\":", (*value.pbg)[2]);
  } else {
    at = put(at, ",\"populationMultiplier\":null,\"planetoidBelts\":null,\"gasGiants\":null");
  }
  at = put(at, ",\"allegiance\":");
  at = putStringOrNull(line, at, value.allegiance);
  at = put(at, ",\"stars\":");
  at = putStringOrNull(line, at, value.stars);
  at = put(at, ",\"nature\":");
  at = value.nature == 0 ? put(at, "null") : putQuoted(at, natureName(value.nature));
  at = put(at, ",\"seed\":");
  at = value.seed ? put(putDecimal(put(at, '"'), *value.seed), '"') : put(at, "null");
  if (!kept.empty()) at = putKeptColumns(line, at, value, kept);
  line.at = put(at, "}\n");
}

void flushJsonLines(JsonLines& lines) {
  lines.out.append(lines.start, static_cast<std::size_t>(lines.at - lines.start));
  lines.at = lines.start;
}

void appendJsonLine(std::string& out, const SectorWorld& value, std::span<const KeptColumn> kept) {
  char bytes[kJsonLinesRoom];
  JsonLines lines{out, bytes, sizeof bytes};
  putJsonLine(lines, value, kept);
  flushJsonLines(lines);
}

void appendReportPages(std::string& out, const SectorWorld& value) {
  std::string profileLine;
  appendProfileLine(profileLine, value);
  profileLine.pop_back();  // its LF
  const auto lines = worldFileLines(recordOfWorld(value), std::move(profileLine));
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (line > 0) out += "\r\n";
    out += lines[line];
  }
}

void appendJsonRolls(std::string& out, const std::vector<RuleRoll>& rolls) {
  out += '[';
  for (std::size_t at = 0; at < rolls.size(); ++at) {
    const RuleRoll& roll = rolls[at];
    if (at > 0) out += ',';
    out += "{\"rule\":";
    appendJsonString(out, roll.rule);
    out += ",\"dice\":[";
    for (std::size_t face = 0; face < roll.dice.size(); ++face) {
      if (face > 0) out += ',';
      out += std::to_string(roll.dice[face]);
    }
    out += "],\"modifiers\":[";
    for (std::size_t modifier = 0; modifier < roll.modifiers.size(); ++modifier) {
      if (modifier > 0) out += ',';
      out += "{\"reason\":";
      appendJsonString(out, roll.modifiers[modifier].reason);
      out += ",\"value\":";
      out += std::to_string(roll.modifiers[modifier].value);
      out += '}';
    }
    out += "],\"limits\":[";
    for (std::size_t limit = 0; limit < roll.limits.size(); ++limit) {
      if (limit > 0) out += ',';
      appendJsonString(out, roll.limits[limit]);
    }
    out += "],\"result\":";
    switch (roll.kind) {
      case RollResultKind::Letter:
        appendJsonString(out, std::string(1, static_cast<char>(roll.result)));
        break;
      case RollResultKind::Flag: out += roll.result != 0 ? "true" : "false"; break;
      case RollResultKind::Number: out += std::to_string(roll.result); break;
    }
    out += '}';
  }
  out += ']';
}
