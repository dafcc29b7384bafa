// The input as a sector file: refused with at most 20 problems of each
// kind shown, or read whole into worlds that keep the value's rules (a hex
// in the sector and never twice, UWP digits 0 to 33 or not known, one-letter
// zones, texts of at most kLongestText bytes in UTF-8 without a character
// that an output could act on, a value for each kept column), as many as
// the check counted.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
    // Nor one that an output could act on.
    if (code <= 0x9F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
        code == 0xFFFE || code == 0xFFFF) {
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
  FUZZ_CHECK(openSectorFile(file, path, summary) == 0);
  close(memory);
  const ReadProblems& problems = summary.problems;
  FUZZ_CHECK(problems.shown.size() <= 2 * kShownProblems);
  std::uint64_t shownRefusals = 0;
  for (const ReadProblem& problem : problems.shown) {
    shownRefusals += problem.warning ? 0 : 1;
    FUZZ_CHECK(!problem.what.empty());
    FUZZ_CHECK((problem.line == 0) == (problem.column == 0));
    // What the problem says comes from the file checked: no line end, no
    // character that no output may carry.
    for (const std::string* text : {&problem.what, &problem.expected}) {
      FUZZ_CHECK(isPlainText(*text));
    }
  }
  FUZZ_CHECK(shownRefusals == std::min<std::uint64_t>(problems.refusals, kShownProblems));
  if (refused(problems)) {
    FUZZ_CHECK(closeSectorFile(file) == 0);
    return 0;
  }

  std::bitset<kSectorHexes> seen;
  std::uint64_t count = 0;
  bool allegianceOrStars = false;
  SectorWorld value;
  while (nextSectorWorld(file, value) == NextWorld::Got) {
    ++count;
    FUZZ_CHECK(value.hex.has_value() == summary.hexes);
    if (value.hex) {
      FUZZ_CHECK(value.hex->column >= 1 && value.hex->column <= kSectorColumns);
      FUZZ_CHECK(value.hex->row >= 1 && value.hex->row <= kSectorRows);
      const auto index = static_cast<std::size_t>(sectorIndex(*value.hex));
      FUZZ_CHECK(!seen[index]);
      seen[index] = true;
    }
    FUZZ_CHECK(std::string_view("ABCDEXFGHY?").find(value.uwp.starport) != std::string_view::npos);
    for (const std::int16_t digit : value.uwp.values) {
      FUZZ_CHECK(digit >= kDigitPlaceholder && digit <= 33);
    }
    if (value.pbg) {
      for (const std::int16_t digit : *value.pbg)
        FUZZ_CHECK(digit >= kDigitNotKnown && digit <= 33);
    }
    FUZZ_CHECK((value.zone >= 'A' && value.zone <= 'Z') || value.zone == '?');
    FUZZ_CHECK(value.nature >= 0 && value.nature <= 4);
    for (const std::string* text :
         {&value.name, &value.bases, &value.remarks, &value.allegiance, &value.stars}) {
      FUZZ_CHECK(isPlainText(*text) && text->size() <= kLongestText);
    }
    FUZZ_CHECK(isItemList(value.remarks) && isItemList(value.stars));
    // One value for each kept column, each after a tab.
    std::size_t keptValues = 0;
    for (const char c : value.kept) keptValues += c == '\t' ? 1 : 0;
    FUZZ_CHECK(keptValues == summary.keptColumns.size());
    for (std::size_t at = 0; at < value.kept.size();) {
      FUZZ_CHECK(value.kept[at] == '\t');
      const std::size_t end = std::min(value.kept.find('\t', at + 1), value.kept.size());
      const std::string_view kept = std::string_view(value.kept).substr(at + 1, end - at - 1);
      FUZZ_CHECK(isPlainText(kept) && kept.size() <= kLongestText);
      at = end;
    }
    allegianceOrStars = allegianceOrStars || !value.allegiance.empty() || !value.stars.empty();
  }
  FUZZ_CHECK(count == summary.worldCount);
  FUZZ_CHECK(allegianceOrStars == summary.allegianceOrStars);
  FUZZ_CHECK(nextSectorWorld(file, value) == NextWorld::End);
  FUZZ_CHECK(summary.comments.size() <= kMostCommentLines);
  FUZZ_CHECK(closeSectorFile(file) == 0);
  return 0;
}
