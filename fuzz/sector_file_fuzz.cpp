// The input as a sector file: refused with at most 21 problem lines, or
// read whole into worlds that keep the value's rules (a hex in the sector and
// never twice, UWP digits 0 to 33, one-letter zones, text in UTF-8 without
// control characters), as many as the check counted.
#include <sys/mman.h>
#include <unistd.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sector/sector_file.h"

namespace {

// UTF-8 in its shortest form, no surrogates, nothing past U+10FFFF, and no
// control character (a tab neither: no field holds one).
bool isPlainText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// Items one blank apart: none in front, behind, or two together.
bool isItemList(std::string_view text) {
  return text.empty() ||
         (text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int memory = memfd_create("sector_file_fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(memory >= 0);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const ssize_t written = write(memory, rest.data(), rest.size());
    FUZZ_CHECK(written > 0);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  const std::string path = "/proc/self/fd/" + std::to_string(memory);

  SectorFile file;
  SectorFileSummary summary;
  std::vector<std::string> problems;
  const bool read = openSectorFile(file, path, summary, problems);
  close(memory);
  if (!read) {
    FUZZ_CHECK(!problems.empty() && problems.size() <= kShownProblems + 1);
    for (const std::string& line : problems) {
      FUZZ_CHECK(line.starts_with(path + ":"));
      FUZZ_CHECK(line.find('\n') == line.size() - 1);
    }
    closeSectorFile(file);
    return 0;
  }
  FUZZ_CHECK(problems.empty());

  std::bitset<kSectorHexes> seen;
  std::uint64_t count = 0;
  bool allegianceOrStars = false;
  SectorWorld value;
  while (nextSectorWorld(file, value)) {
    ++count;
    FUZZ_CHECK(value.hex.has_value() == summary.hexes);
    if (value.hex) {
      FUZZ_CHECK(value.hex->column >= 1 && value.hex->column <= kSectorColumns);
      FUZZ_CHECK(value.hex->row >= 1 && value.hex->row <= kSectorRows);
      const auto index = static_cast<std::size_t>(sectorIndex(*value.hex));
      FUZZ_CHECK(!seen[index]);
      seen[index] = true;
    }
    FUZZ_CHECK(std::string_view("ABCDEXFGHY").find(value.uwp.starport) != std::string_view::npos);
    for (const std::int16_t digit : value.uwp.values) FUZZ_CHECK(digit >= 0 && digit <= 33);
    if (value.pbg) {
      for (const std::int16_t digit : *value.pbg) FUZZ_CHECK(digit >= 0 && digit <= 33);
    }
    FUZZ_CHECK(value.zone >= 'A' && value.zone <= 'Z');
    FUZZ_CHECK(value.nature >= 0 && value.nature <= 4);
    for (const std::string* text :
         {&value.name, &value.bases, &value.remarks, &value.allegiance, &value.stars}) {
      FUZZ_CHECK(isPlainText(*text));
    }
    FUZZ_CHECK(isItemList(value.remarks) && isItemList(value.stars));
    allegianceOrStars = allegianceOrStars || !value.allegiance.empty() || !value.stars.empty();
  }
  FUZZ_CHECK(count == summary.worldCount);
  FUZZ_CHECK(allegianceOrStars == summary.allegianceOrStars);
  FUZZ_CHECK(!nextSectorWorld(file, value));
  closeSectorFile(file);
  return 0;
}
