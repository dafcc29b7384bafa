#include "survey/batch_formats.h"

#include <charconv>
#include <cstring>

#include "generation/world_record.h"
#include "report/profile_line.h"
#include "survey/world_table.h"

namespace {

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

// A JSON line is put together in a buffer on the stack and appended whole:
// appending piece by piece to the string cost twice the instructions.
constexpr std::size_t kLongestJsonLine = 1024;

struct LineBuffer {
  char bytes[kLongestJsonLine];
  char* end = bytes;

  void add(char character) { *end++ = character; }
  void add(std::string_view text) {
    std::memcpy(end, text.data(), text.size());
    end += text.size();
  }
  void addNumber(std::uint64_t value) { end = std::to_chars(end, bytes + sizeof bytes, value).ptr; }
  void addNumberField(std::string_view key, std::int16_t value) {
    add(key);
    end = std::to_chars(end, bytes + sizeof bytes, value).ptr;
  }
  void addFlagField(std::string_view key, std::int16_t flag) {
    add(key);
    add(flag == 1 ? std::string_view("true") : std::string_view("false"));
  }
  void addString(std::string_view text) {
    add('"');
    for (const char character : text) end = putJsonCharacter(end, character);
    add('"');
  }
};

}  // namespace

void appendProfileLine(std::string& out) {
  out += composeProfileLine();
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

void appendJsonLine(std::string& out, std::uint64_t seed) {
  LineBuffer line;
  line.add("{\"hex\":");
  if (world.hexLocation.empty()) {
    line.add("null");
  } else {
    line.addString(world.hexLocation);
  }
  line.add(",\"name\":");
  line.addString(worldName());
  line.add(",\"starport\":");
  line.addString(std::string_view(&world.starport, 1));
  line.addNumberField(",\"size\":", world.size);
  line.addNumberField(",\"atmosphere\":", world.atmosphere);
  line.addNumberField(",\"hydrographics\":", world.hydrographics);
  line.addNumberField(",\"population\":", world.population);
  line.addNumberField(",\"government\":", world.government);
  line.addNumberField(",\"lawLevel\":", world.lawLevel);
  line.addNumberField(",\"techLevel\":", world.techLevel);
  line.add(",\"uwp\":\"");
  line.add(uwpText(worldUwp()));
  line.addFlagField("\",\"bases\":{\"naval\":", world.navalBase);
  line.addFlagField(",\"scout\":", world.scoutBase);
  line.addFlagField(",\"nonMilitary\":", world.nonMilitaryBase);
  line.add("},\"tradeCodes\":[");
  bool first = true;
  for (const TradeCode code : kAllTradeCodes) {
    if (world.trade(code) != 1) continue;
    if (!first) line.add(',');
    line.addString(tradeCodeText(code));
    first = false;
  }
  line.add("],\"zone\":\"");
  line.add(world.travelZone);
  line.add('"');
  line.addNumberField(",\"populationMultiplier\":", world.populationMultiplier);
  line.addNumberField(",\"planetoidBelts\":", world.planetoidBelts);
  line.addNumberField(",\"gasGiants\":", world.gasGiants);
  line.add(",\"nature\":");
  line.addString(natureName(world.nature));
  line.add(",\"seed\":\"");
  line.addNumber(seed);
  line.add("\"}\n");
  out.append(line.bytes, line.end);
}
