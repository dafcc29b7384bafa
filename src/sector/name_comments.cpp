/*
 * Reads a sector's name, its subsector names and its seed out of comment lines, and writes them
 * back in the same form. Reading tries each line as a sector, then a seed, then a subsector, and
 * keeps the first usable value of each kind. The words are matched from the first character of the
 * comment's text, so the "# " that the writer puts in front must already be gone.
 */
#include "sector/name_comments.h"

#include <charconv>
#include <string_view>

#include "sector/hex_grid.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text after "WORD" and a colon, WORD in any case; none for another.
std::optional<std::string_view> valueAfter(std::string_view text, std::string_view word) {
  // `word` has to be given in lower case, as only the text is folded. The length test leaves at
  // least one character for the colon check. "SECTOR:" gives an empty value rather than none, and
  // "Sector : X" gives none, because the colon must follow directly.
  if (text.size() <= word.size()) return std::nullopt;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) {
      return std::nullopt;
    }
  }
  text.remove_prefix(word.size());
  if (text.front() != ':') return std::nullopt;
  text.remove_prefix(1);
  return text;
}

// "Subsector X: NAME", the word in any case, X from A to P in either.
struct SubsectorComment {
  int letter = 0;
  std::string_view name;
};
std::optional<SubsectorComment> subsectorAfter(std::string_view text) {
  constexpr std::string_view kWord = "subsector";
  // The shortest match is the word, one blank, a letter and a colon: "Subsector A:".
  if (text.size() < kWord.size() + 3) return std::nullopt;
  for (std::size_t i = 0; i < kWord.size(); ++i) {
    // Setting this bit lowers an ASCII capital, and no character but the letter itself in either
    // case can match.
    if ((text[i] | 0x20) != kWord[i]) return std::nullopt;
  }
  std::size_t at = kWord.size();
  if (!isBlank(text[at])) return std::nullopt;
  while (at < text.size() && isBlank(text[at])) ++at;
  // Also catches a text that ends within the blanks, before the letter is read.
  if (at + 1 >= text.size() || text[at + 1] != ':') return std::nullopt;
  // Clearing the bit makes 'c' and 'C' both 2. Characters other than A to P in either case fall
  // outside the range and are refused below.
  const int letter = (text[at] & ~0x20) - 'A';
  if (letter < 0 || letter >= kSubsectorCount) return std::nullopt;
  return SubsectorComment{letter, text.substr(at + 2)};
}

// A name's blanks: none at its ends, runs inside as one.
std::string collapsedName(std::string_view text) {
  std::string name;
  bool blank = false;
  for (const char c : text) {
    if (isBlank(c)) {
      // A blank is only remembered here and written once another character follows, so blanks at
      // the end are dropped; with the name still empty, those in front are too. "  Marlowe \t
      // Reach " becomes "Marlowe Reach".
      blank = !name.empty();
      continue;
    }
    if (blank) name += ' ';
    blank = false;
    name += c;
  }
  return name;
}

}  // namespace

NameComments readNameComments(const std::vector<CommentLine>& comments) {
  NameComments found;
  SectorNames& names = found.names;
  for (const CommentLine& comment : comments) {
    const std::string_view text = comment.text;
    if (const auto value = valueAfter(text, "sector")) {
      // An empty name does not count as the first: after a bare "Sector:" a later line can still
      // give one.
      if (names.sector.empty()) names.sector = collapsedName(*value);
    } else if (const auto seed = valueAfter(text, "seed")) {
      std::string_view digits = *seed;
      while (!digits.empty() && isBlank(digits.front())) digits.remove_prefix(1);
      while (!digits.empty() && isBlank(digits.back())) digits.remove_suffix(1);
      std::uint64_t number = 0;
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // The whole of the digits must be read: "7x" stops early and is refused, as is a number past
      // 64 bits. A refused line leaves the seed open for a later one, while a seed of 0 counts as
      // given.
      if (!found.seed && !digits.empty() && digits.front() != '-' && error == std::errc() &&
          end == digits.data() + digits.size()) {
        found.seed = number;
      }
    } else if (const auto subsector = subsectorAfter(text)) {
      std::string& name = names.subsectors[static_cast<std::size_t>(subsector->letter)];
      if (name.empty()) name = collapsedName(subsector->name);
    }
  }
  return found;
}

void appendNameComments(std::string& out, const SectorNames& names, std::optional<int> subsector,
                        std::optional<std::uint64_t> seed) {
  if (!names.sector.empty()) {
    out += "# Sector: ";
    out += names.sector;
    out += '\n';
  }
  for (int letter = 0; letter < kSubsectorCount; ++letter) {
    const std::string& name = names.subsectors[static_cast<std::size_t>(letter)];
    // `subsector` narrows only these lines; the sector's name and the seed are written either way.
    if (name.empty() || (subsector && *subsector != letter)) continue;
    out += "# Subsector ";
    out += static_cast<char>('A' + letter);
    out += ": ";
    out += name;
    out += '\n';
  }
  if (seed) {
    out += "# Seed: ";
    out += std::to_string(*seed);
    out += '\n';
  }
}
