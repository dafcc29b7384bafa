#include "survey/batch_formats.h"

#include <charconv>
#include <cstring>

#include "report/profile_line.h"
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
  } else if (byte < 0x20 || byte == 0x7f) {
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

// A JSON line is put together in a buffer on the stack and appended whole:
// appending piece by piece to the string cost twice the instructions. Texts
// from a file may be long: those go through the string.
constexpr std::size_t kLineBuffer = 1024;

struct JsonLine {
  std::string& out;
  char bytes[kLineBuffer];
  char* end = bytes;

  // Room for `size` more bytes, or the buffer goes out first.
  void reserve(std::size_t size) {
    if (static_cast<std::size_t>(bytes + sizeof bytes - end) >= size) return;
    out.append(bytes, end);
    end = bytes;
  }
  void add(char character) {
    reserve(1);
    *end++ = character;
  }
  void add(std::string_view text) {
    if (text.size() > sizeof bytes) {
      out.append(bytes, end);
      end = bytes;
      out.append(text);
      return;
    }
    reserve(text.size());
    std::memcpy(end, text.data(), text.size());
    end += text.size();
  }
  void addNumber(std::uint64_t value) {
    reserve(24);
    end = std::to_chars(end, bytes + sizeof bytes, value).ptr;
  }
  void addNumberField(std::string_view key, int value) {
    add(key);
    reserve(8);
    end = std::to_chars(end, bytes + sizeof bytes, value).ptr;
  }
  void addFlagField(std::string_view key, bool flag) {
    add(key);
    add(flag ? std::string_view("true") : std::string_view("false"));
  }
  void addString(std::string_view text) {
    add('"');
    for (const char character : text) {
      reserve(6);
      end = putJsonCharacter(end, character);
    }
    add('"');
  }
  // The text, or null when it is empty.
  void addStringOrNull(std::string_view text) {
    if (text.empty()) {
      add("null");
    } else {
      addString(text);
    }
  }
  void finish() { out.append(bytes, end); }
};

}  // namespace

void appendProfileLine(std::string& out, const SectorWorld& value) {
  char cells[kNameCells];
  std::string padded;
  std::string_view nameCells;
  const std::size_t shown = characterCount(value.name);
  if (value.name.size() <= kNameCells && shown == value.name.size()) {
    std::memset(cells, ' ', sizeof cells);
    std::memcpy(cells, value.name.data(), value.name.size());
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

void appendJsonLine(std::string& out, const SectorWorld& value) {
  JsonLine line{out, {}};
  line.add("{\"hex\":");
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    line.addString(std::string_view(number.data(), number.size()));
  } else {
    line.add("null");
  }
  line.add(",\"name\":");
  line.addString(value.name);
  line.add(",\"starport\":");
  line.addString(std::string_view(&value.uwp.starport, 1));
  const auto& values = value.uwp.values;
  line.addNumberField(",\"size\":", values[0]);
  line.addNumberField(",\"atmosphere\":", values[1]);
  line.addNumberField(",\"hydrographics\":", values[2]);
  line.addNumberField(",\"population\":", values[3]);
  line.addNumberField(",\"government\":", values[4]);
  line.addNumberField(",\"lawLevel\":", values[5]);
  line.addNumberField(",\"techLevel\":", values[6]);
  line.add(",\"uwp\":\"");
  line.add(uwpView(uwpText(value.uwp, DigitAlphabet::EHex)));
  line.addFlagField("\",\"bases\":{\"naval\":", hasNavalBase(value));
  line.addFlagField(",\"scout\":", hasScoutBase(value));
  line.addFlagField(",\"nonMilitary\":", value.nonMilitaryBase);
  line.add(",\"codes\":");
  line.addString(value.bases);
  line.add("},\"remarks\":");
  line.addString(value.remarks);
  line.add(",\"tradeCodes\":[");
  bool first = true;
  std::string_view remarks = value.remarks;
  while (!remarks.empty()) {
    const std::size_t blank = remarks.find(' ');
    const std::string_view remark = remarks.substr(0, blank);
    remarks = blank == std::string_view::npos ? std::string_view() : remarks.substr(blank + 1);
    if (!isCodeRemark(remark)) continue;
    if (!first) line.add(',');
    line.addString(remark);
    first = false;
  }
  line.add("],\"zone\":\"");
  line.add(value.zone == 0 ? 'G' : value.zone);
  line.add('"');
  if (value.pbg) {
    line.addNumberField(",\"populationMultiplier\":", (*value.pbg)[0]);
    line.addNumberField(",\"planetoidBelts\":", (*value.pbg)[1]);
    line.addNumberField(",\"gasGiants\":", (*value.pbg)[2]);
  } else {
    line.add(",\"populationMultiplier\":null,\"planetoidBelts\":null,\"gasGiants\":null");
  }
  line.add(",\"allegiance\":");
  line.addStringOrNull(value.allegiance);
  line.add(",\"stars\":");
  line.addStringOrNull(value.stars);
  line.add(",\"nature\":");
  line.addStringOrNull(natureName(value.nature));
  line.add(",\"seed\":");
  if (value.seed) {
    line.add('"');
    line.addNumber(*value.seed);
    line.add('"');
  } else {
    line.add("null");
  }
  line.add("}\n");
  line.finish();
}
