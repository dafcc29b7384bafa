/*
 * Reads the program's arguments with getopt_long into a RunOptions and decides whether the program
 * goes on, prints its help or version, or ends with a refusal on standard error. One table of
 * option words feeds getopt_long, the messages and the suggestions for misspelt names.
 * handleCommandLine takes the options one at a time and hands their values to takeValue; once the
 * arguments are used up, conflictOf judges the options together. Help and version wait until these
 * checks have passed. The parsing runs through getopt's globals (optind, optarg, opterr), so a
 * call resets them first and must not overlap with another.
 */
#include "control/command_line.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/byte_io.h"
#include "console/result_codes.h"
#include "control/usage_text.h"
#include "sector/hex_grid.h"
#include "sector/sector_metadata.h"
#include "sector/text_check.h"
#include "sector/world_names.h"

#ifndef CORVANDER_VERSION
#error "CORVANDER_VERSION must be defined by the build"
#endif

namespace {

constexpr std::string_view kProgramName = "corvander";

// The long options without a short form.
enum : int {
  // The values start at 256, above any character, because the short options return their letters
  // ('h', 'V', 's') through the same int and index the same Given array.
  kRecordOption = 256,
  kWorldsOption,
  kSubsectorOption,
  kSectorOption,
  kDensityOption,
  kNatureOption,
  kStarportOption,
  kFormatOption,
  kMapOption,
  kMetadataOption,
  kPaperOption,
  kDpiOption,
  kFromOption,
  kRerollOption,
  kExplainOption,
  kNameOption,
  // One past the last option's value. It sizes Given and bounds the values that handleCommandLine
  // marks there, so new options go before it.
  kOptionCount
};

// Each option's words, once: its name, whether it takes a value, what its
// value may be, for the refusals, and whether it may be given more than once
// (its values add up); any other option given twice is refused.
struct OptionWords {
  const char* name;
  int hasArgument;
  // What getopt_long returns for the option, whether its short or its long form was typed; also
  // its index in Given.
  int value;
  std::string_view choices;
  bool repeatable = false;
};
// The order shows in two places: ambiguousMatches lists names in it, and nearestOption keeps the
// earlier of two equally near names. The limits written out here in words are checked elsewhere,
// in takeValue and the functions it calls, so a change to a range has to be made in both.
constexpr OptionWords kOptions[] = {
    {"help", no_argument, 'h', {}},
    {"version", no_argument, 'V', {}},
    {"seed", required_argument, 's', "a number from 0 to 18446744073709551615, digits only"},
    {"record", required_argument, kRecordOption, "a file name"},
    {"worlds", required_argument, kWorldsOption, "a number from 1 to 1000000000"},
    {"subsector", optional_argument, kSubsectorOption, "a letter from A to P"},
    {"sector", no_argument, kSectorOption, {}},
    {"density", required_argument, kDensityOption, kDensityChoices},
    {"nature", required_argument, kNatureOption, kNatureChoices},
    {"starport", required_argument, kStarportOption, kStarportChoices},
    {"format", required_argument, kFormatOption, "text, tab, json, column or report"},
    {"map", required_argument, kMapOption, "a file name ending in .svg, .pdf, .png or .html"},
    {"metadata", required_argument, kMetadataOption, "a file name"},
    {"paper", required_argument, kPaperOption, "a4 or letter"},
    {"dpi", required_argument, kDpiOption, "a number from 30 to 1200"},
    {"from", required_argument, kFromOption, "a file name, or - for standard input"},
    {"reroll", required_argument, kRerollOption, "hexes from 0101 to 3240, separated by commas",
     true},
    {"explain", optional_argument, kExplainOption, "a file name, for the dialogue"},
    {"name", required_argument, kNameOption,
     "a name of 1 to 1000 characters, without control characters or bidirectional overrides"},
};
constexpr std::size_t kOptionTableSize = std::size(kOptions);

// getopt_long's table, made from the one above.
constexpr auto kLongOptions = [] {
  // One element more than there are options, for the all-zero entry by which getopt_long knows the
  // end of the table.
  std::array<option, kOptionTableSize + 1> options{};
  for (std::size_t i = 0; i < kOptionTableSize; ++i) {
    // The null third member makes getopt_long return the option's value instead of storing it
    // through a pointer.
    options[i] = {kOptions[i].name, kOptions[i].hasArgument, nullptr, kOptions[i].value};
  }
  options[kOptionTableSize] = {nullptr, 0, nullptr, 0};
  return options;
}();

// '+': the options end at the first argument that is none; ':': a missing
// value is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVs:";

// The range that takeValue accepts for --dpi; the table's words for that option repeat it.
constexpr std::uint64_t kLeastDpi = 30;
constexpr std::uint64_t kMostDpi = 1200;

// An unlisted value gets the first entry, so the reference is valid for whatever int comes in.
const OptionWords& wordsOf(int value) {
  for (const OptionWords& words : kOptions) {
    if (words.value == value) return words;
  }
  return kOptions[0];
}

std::string longName(int value) { return std::string("--") + wordsOf(value).name; }

// The argument must start with "--". In "--map=x.svg" the '=' is at 5, so 3 characters from index
// 2 give "map". Without '=' find gives npos, and the count, still huge after taking 2 away, is cut
// by substr to the rest of the text.
std::string_view optionName(std::string_view argument) {
  return argument.substr(2, argument.find('=') - 2);
}

// The long options that an abbreviation could stand for, when more than one.
std::string ambiguousMatches(std::string_view argument) {
  // getopt_long answers '?' for an ambiguous abbreviation as for an unknown option, so the table
  // is searched again to tell them apart. "--se" gives "--seed, --sector"; "--see" fits one name
  // and gives an empty text.
  if (!argument.starts_with("--")) return {};
  const std::string_view name = optionName(argument);
  std::string matches;
  int count = 0;
  for (const OptionWords& words : kOptions) {
    if (!std::string_view(words.name).starts_with(name)) continue;
    // A whole name is not ambiguous, whatever longer names might start with it.
    if (words.name == name) return {};
    matches += (count++ == 0 ? "--" : ", --") + std::string(words.name);
  }
  return count > 1 ? matches : std::string();
}

// The option that an abbreviation or the whole name stands for, if one.
const OptionWords* optionNamed(std::string_view name) {
  const OptionWords* found = nullptr;
  for (const OptionWords& words : kOptions) {
    if (words.name == name) return &words;
    if (std::string_view(words.name).starts_with(name)) {
      // A second name with the same start means the abbreviation settles nothing. An empty name,
      // as in "--=x", ends here too, since it starts them all.
      if (found != nullptr) return nullptr;
      found = &words;
    }
  }
  return found;
}

// Edits from one text to the other: letters put in, taken out, changed or
// two beside each other swapped; upper and lower case alike.
std::size_t editDistance(std::string_view from, std::string_view to) {
  // Folds ASCII letters alone, so the result does not depend on the locale.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // d[i][j] is the number of edits that turn the first i characters of one text into the first j
  // of the other. The extra row and column stand for an empty text, where the count is simply the
  // other's length.
  std::vector<std::vector<std::size_t>> d(from.size() + 1, std::vector<std::size_t>(to.size() + 1));
  for (std::size_t i = 0; i <= from.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= to.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t change = lower(from[i - 1]) == lower(to[j - 1]) ? 0 : 1;
      // The three ways to reach this cell: take a letter out, put one in, or change one, which
      // costs nothing when the two are alike.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two neighbours swapped count as one edit instead of two: for "mpa" and "map" the last cell
      // becomes d[1][1] + 1 = 1. The tests on i and j keep the indexes two back within the texts.
      if (i > 1 && j > 1 && lower(from[i - 1]) == lower(to[j - 2]) &&
          lower(from[i - 2]) == lower(to[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[from.size()][to.size()];
}

// The known option nearest to an unknown long one, when it is close: at
// most two edits, and fewer than half its letters.
std::string nearestOption(std::string_view argument) {
  // Fewer than two characters after the dashes are too little to guess from.
  if (!argument.starts_with("--") || argument.size() < 4) return {};
  const std::string_view name = optionName(argument);
  std::string nearest;
  // One more than the largest distance allowed, since a candidate must be strictly below it.
  std::size_t best = 3;
  for (const OptionWords& words : kOptions) {
    if (name == words.name) return {};  // the option itself, where no option can stand
    const std::size_t distance = editDistance(name, words.name);
    // The second test keeps short names from matching nearly anything: "sed" is 1 edit from "seed"
    // and passes (2 < 3), while a four-letter name 2 edits away does not (4 < 4 fails).
    if (distance < best && 2 * distance < name.size()) {
      best = distance;
      nearest = std::string("--") + words.name;
    }
  }
  return nearest;
}

// Prints the text of --help or --version; its exit status.
int printOnStandardOutput(std::string_view text) {
  // Cleared so that a failure which sets no errno is not reported with the reason of some earlier
  // call.
  errno = 0;
  if (writeAll(STDOUT_FILENO, text) == kResultOk) return 0;
  // Kept at once, because building the message below may change errno.
  const int writeError = errno;
  std::string message = std::string(kProgramName) + ": cannot write to standard output: ";
  message += writeError != 0 ? std::strerror(writeError) : "nothing written";
  message += "\n";
  (void)writeAll(STDERR_FILENO, message);
  return kWriteNotCompleted;
}

// Gives back the exit status, so that handleCommandLine can print and leave in one return
// statement.
int refuse(const std::string& message) {
  (void)writeAll(STDERR_FILENO, message);
  return kRefusedArgument;
}

std::string seeHelp() { return "; see '" + std::string(kProgramName) + " --help'\n"; }

// Puts the program's name before the words and the hint at --help, with the line end, after them;
// callers pass the bare words.
std::string refusal(const std::string& words) {
  return std::string(kProgramName) + ": " + words + seeHelp();
}

std::optional<SurveyFormat> formatValue(std::string_view text) {
  if (sameWord(text, "text")) return SurveyFormat::Text;
  if (sameWord(text, "tab")) return SurveyFormat::Tab;
  if (sameWord(text, "json")) return SurveyFormat::Json;
  if (sameWord(text, "column")) return SurveyFormat::Column;
  if (sameWord(text, "report")) return SurveyFormat::Report;
  return std::nullopt;
}

std::optional<Paper> paperValue(std::string_view text) {
  if (sameWord(text, "a4")) return Paper::A4;
  if (sameWord(text, "letter")) return Paper::Letter;
  return std::nullopt;
}

// Takes any letter, not just A to P, so that after "--subsector Z" the Z is consumed as the value
// and refused with the choices, instead of being called an unknown argument.
bool isLetter(std::string_view text) {
  return text.size() == 1 &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// A subsector's letter, A to P in either case: 0 to 15.
std::optional<int> subsectorValue(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const char letter =
      text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
  // A letter past the last subsector is refused here. For 'c' the letter becomes 'C' and the
  // result is 2.
  if (letter < 'A' || letter >= 'A' + kSubsectorCount) return std::nullopt;
  return letter - 'A';
}

// The kind of map a file name asks for by its extension: none for a name
// without one; a name with another extension is refused but for a FIFO or a
// device, which takes the SVG as it always has.
std::optional<MapKind> mapKindValue(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // Only the part after the last slash is searched for a dot, so a dot in a folder's name, as in
  // "v1.2/map", is not taken for an extension.
  const std::string_view base =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = base.rfind('.');
  if (base.empty()) return std::nullopt;
  // A name without a dot, or whose only dot is its first character, has no extension and gets the
  // SVG.
  if (dot == std::string_view::npos || dot == 0) return MapKind::Svg;
  const std::string_view extension = base.substr(dot + 1);
  if (sameWord(extension, "svg")) return MapKind::Svg;
  if (sameWord(extension, "pdf")) return MapKind::Pdf;
  if (sameWord(extension, "png")) return MapKind::Png;
  if (sameWord(extension, "html") || sameWord(extension, "htm")) return MapKind::Html;
  struct stat status {};
  // Reached only with an extension that is not known. stat follows symbolic links, so a link to a
  // FIFO counts as one; where stat fails, as for a file that does not exist yet, the name is
  // refused.
  if (stat(path.c_str(), &status) == 0 &&
      (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
    return MapKind::Svg;
  }
  return std::nullopt;
}

// Hexes one comma apart, each 0101 to 3240.
std::optional<std::vector<Hex>> hexListValue(std::string_view text) {
  std::vector<Hex> hexes;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos and the piece is all that is left. "0101,0203" gives
    // "0101" first, then drops 5 characters and reads "0203". One piece that is no hex refuses the
    // whole list.
    const auto hex = hexFromNumber(text.substr(0, comma));
    if (!hex) return std::nullopt;
    hexes.push_back(*hex);
    if (comma == std::string_view::npos) return hexes;
    text.remove_prefix(comma + 1);
  }
}

// A path that names a file: one that ends in a slash, or in . or .., names a
// folder.
bool isFileName(std::string_view text) {
  // With no slash rfind gives npos, and adding 1 wraps to 0, so the whole text is the last part. A
  // lone "-" passes, which lets --from name standard input.
  const std::string_view last = text.substr(text.rfind('/') + 1);
  return !last.empty() && last != "." && last != "..";
}

// A sector's name: blanks at its ends dropped and runs of them as one, as
// names read are; every character one that may be shown.
std::optional<std::string> nameValue(std::string_view text) {
  std::string name;
  bool blank = false;
  std::size_t characters = 0;
  for (const char c : text) {
    if (c == ' ') {
      // A blank is only remembered here and written when another character follows. Blanks at the
      // start are forgotten because the name is still empty, those at the end because nothing
      // follows: "  Far   Reach " becomes "Far Reach".
      blank = !name.empty();
      continue;
    }
    if (blank) name += ' ';
    blank = false;
    name += c;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a letter of
    // two bytes counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  }
  if (name.empty() || characters > kLongestSectorName || firstRefusedCharacter(name)) {
    return std::nullopt;
  }
  return name;
}

template <typename Value>
bool take(const std::optional<Value>& value, Value& into) {
  // A refused value leaves the target as it was; the result tells the caller to refuse the option.
  if (value) into = *value;
  return value.has_value();
}

// Takes one option's value into the options; false when it is refused.
bool takeValue(int value, std::string_view text, RunOptions& options) {
  // Some cases store the text before it is checked. That has no effect on a run, since
  // handleCommandLine returns the refusal as soon as this gives false.
  SurveyOptions& survey = options.survey;
  switch (value) {
    case 's': {
      const auto seed = decimalValue(text, 0, UINT64_MAX);
      options.seed = seed;
      return seed.has_value();
    }
    case kRecordOption: options.recordPath = std::string(text); return isFileName(text);
    case kWorldsOption: return take(decimalValue(text, 1, kMostWorlds), survey.worldCount);
    case kSubsectorOption: return take(subsectorValue(text), survey.subsector);
    case kDensityOption: return take(densityFromWord(text), survey.density);
    case kNatureOption: return take(natureFromWord(text), survey.nature);
    case kStarportOption: return take(starportFromWord(text), survey.starport);
    case kFormatOption: return take(formatValue(text), survey.format);
    case kMapOption:
      survey.mapPath = std::string(text);
      // The order matters: isFileName turns a folder's name away first, so mapKindValue, which may
      // call stat, sees only names of files.
      return isFileName(text) && take(mapKindValue(*survey.mapPath), survey.mapKind);
    case kMetadataOption: survey.metadataPath = std::string(text); return isFileName(text);
    case kPaperOption: return take(paperValue(text), survey.paper);
    case kDpiOption: {
      // decimalValue works in 64 bits, so the number passes through this variable; its upper limit
      // of 1200 fits the int it ends in.
      std::uint64_t dpi = 0;
      if (!take(decimalValue(text, kLeastDpi, kMostDpi), dpi)) return false;
      survey.dotsPerInch = static_cast<int>(dpi);
      return true;
    }
    case kFromOption: survey.fromPath = std::string(text); return isFileName(text);
    case kRerollOption: {
      const auto hexes = hexListValue(text);
      // Appended rather than assigned, because --reroll may be repeated and the hexes of all its
      // lists count.
      if (hexes) survey.reroll.insert(survey.reroll.end(), hexes->begin(), hexes->end());
      return hexes.has_value();
    }
    case kExplainOption: options.explainPath = std::string(text); return isFileName(text);
    case kNameOption: {
      std::string name;
      if (!take(nameValue(text), name)) return false;
      survey.sectorName = std::move(name);
      return true;
    }
    default: return true;
  }
}

// A value that is itself an option: --map --format, -s -h.
bool looksLikeAnOption(std::string_view text) {
  // A bare "--" is not taken for an option, nor is "-" below, which stands for standard input.
  // "-5" is not caught either and is left to the option's own check, whose refusal names the
  // values allowed.
  if (text.starts_with("--")) return text.size() > 2;
  return text.size() >= 2 && text[0] == '-' &&
         std::string_view("hVs").find(text[1]) != std::string_view::npos;
}

using Given = std::array<bool, kOptionCount>;

// What the options given ask together; the message of the first conflict.
std::string conflictOf(const RunOptions& options, int modeOptions, const Given& given) {
  const SurveyOptions& survey = options.survey;
  const bool fromFile = survey.fromPath.has_value();
  const bool hexes = survey.mode == SurveyMode::Subsector || survey.mode == SurveyMode::Sector;
  // True when the options ask for worlds directly, without the dialogue. With --from alone the
  // mode is still None here, since handleCommandLine fills in Sector after this check, so the file
  // is tested separately.
  const bool batch = survey.mode != SurveyMode::None || fromFile;
  if (modeOptions > 1)
    return refusal("only one of --worlds, --subsector and --sector can be given");
  if (fromFile && survey.mode == SurveyMode::Worlds) {
    return refusal("--from reads its worlds: --worlds cannot be given with it");
  }
  // Stands before the next test so that --density with --from is told of that conflict, not
  // advised to add a mode that would not help.
  if (given[kDensityOption] && fromFile) {
    return refusal("--density makes hexes: it cannot be given with --from");
  }
  if (given[kDensityOption] && !hexes) return refusal("--density needs --subsector or --sector");
  for (const int value : {kMapOption, kMetadataOption, kNameOption}) {
    if (given[value] && !hexes && !fromFile) {
      return refusal(longName(value) + " needs --subsector, --sector or --from");
    }
  }
  for (const int value : {kNatureOption, kStarportOption, kFormatOption}) {
    if (given[value] && !batch) {
      return refusal(longName(value) + " needs --worlds, --subsector, --sector or --from");
    }
  }
  // From here on a non-empty reroll list implies --from.
  if (given[kRerollOption] && !fromFile) return refusal("--reroll needs --from");
  // Run after the whole line is read, so --reroll may stand before --subsector. The first hex
  // outside the area is named, with the area's first and last hex; subsector 2 is shown as 'C'.
  if (survey.mode == SurveyMode::Subsector) {
    const HexArea area = subsectorArea(survey.subsector);
    for (const Hex& hex : survey.reroll) {
      if (area.holds(hex)) continue;
      const auto text = [](const Hex& of) {
        const std::array<char, 4> number = hexNumber(of);
        return std::string(number.data(), number.size());
      };
      return refusal("--reroll hex " + text(hex) + " is outside subsector " +
                     static_cast<char>('A' + survey.subsector) + " (hexes " + text(hexAt(area, 0)) +
                     " to " + text(hexAt(area, area.hexCount() - 1)) + ")");
    }
  }
  // --explain has two forms: in a batch it takes no file, and in the dialogue, tested next, it
  // must have one.
  if (given[kExplainOption] && batch && options.explainPath) {
    return refusal("--explain takes no file in a batch: the dice go out with the worlds");
  }
  if (given[kExplainOption] && !batch && !options.explainPath) {
    return refusal("--explain needs a file in the dialogue (--explain FILE)");
  }
  // The kind of map means something only if --map was given, so that is tested first; otherwise
  // the member's default would be judged.
  if (given[kPaperOption] &&
      (!given[kMapOption] || survey.mapKind == MapKind::Svg || survey.mapKind == MapKind::Html)) {
    return refusal("--paper needs --map with a .pdf or .png file");
  }
  if (given[kDpiOption] && (!given[kMapOption] || survey.mapKind != MapKind::Png)) {
    return refusal("--dpi needs --map with a .png file");
  }
  return {};
}

}  // namespace

std::string versionText() { return std::string(kProgramName) + " " + CORVANDER_VERSION + "\n"; }

// getopt_long gives '?' alike for an ambiguous name, a value given to an option that takes none,
// and an unknown option; the tests run in that order to find which it was. The same text serves
// for a word left over after the options.
std::string refusalText(std::string_view argument, std::string_view matches) {
  if (!matches.empty()) {
    return refusal("ambiguous option '" + escapedText(argument) + "' (" + std::string(matches) +
                   ")");
  }
  if (argument.starts_with("--") && argument.find('=') != std::string_view::npos) {
    // The name may be abbreviated: "--sect=A" is answered with the full name, --sector.
    if (const OptionWords* words = optionNamed(optionName(argument));
        words != nullptr && words->hasArgument == no_argument) {
      return refusal("option '--" + std::string(words->name) + "' takes no value");
    }
  }
  std::string words = "unknown argument '" + escapedText(argument) + "'";
  if (const std::string nearest = nearestOption(argument); !nearest.empty()) {
    words += " (did you mean '" + nearest + "'?)";
  }
  return refusal(words);
}

std::string refusalOf(std::string_view words) { return refusal(std::string(words)); }

std::string valueRefusalText(std::string_view option, std::string_view value) {
  std::string words = "invalid value '" + escapedText(value) + "' for " + std::string(option);
  // The option must come with its two dashes, as longName gives it; substr would throw on a text
  // shorter than 2 characters.
  if (const OptionWords* found = optionNamed(option.substr(2)); found != nullptr) {
    words += " (" + std::string(found->choices) + ")";
  }
  return refusal(words);
}

std::optional<std::uint64_t> decimalValue(std::string_view text, std::uint64_t least,
                                          std::uint64_t most) {
  // Signs, blanks and an empty text are refused before the conversion; leading zeros are allowed,
  // so "007" is 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits, such as 18446744073709551616, comes back as an error from
  // from_chars and is refused, not wrapped. Both limits are included in the range.
  if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// An empty result means the program goes on with the options; a number is the exit status to end
// with, its message already written.
std::optional<int> handleCommandLine(int argumentCount, char* arguments[], RunOptions& options) {
  options = RunOptions{};
  int chosen = 0;  // 'h' or 'V', the first of them
  int modeOptions = 0;
  Given given{};
  // Keeps getopt_long from printing messages of its own beside the ones made here.
  opterr = 0;
  optind = 0;  // from the start, whatever read the arguments before
  for (;;) {
    // The index of the argument about to be read, noted before the call because getopt_long moves
    // optind on. In a group such as "-hV" optind stays until the last letter is taken, so both
    // letters report the same argument.
    const int element = optind == 0 ? 1 : optind;
    const int value =
        getopt_long(argumentCount, arguments, kShortOptions, kLongOptions.data(), nullptr);
    if (value == -1) break;
    const std::string_view argument =
        element < argumentCount ? std::string_view(arguments[element]) : std::string_view();
    if (value == '?') return refuse(refusalText(argument, ambiguousMatches(argument)));
    if (value == ':') {
      return refuse(refusal("option '" + escapedText(argument) + "' needs a value"));
    }
    if (value >= 0 && value < kOptionCount) {
      // Short and long forms share one slot, so "-s 1 --seed 2" is refused as given twice.
      bool& givenBefore = given[static_cast<std::size_t>(value)];
      if (givenBefore && !wordsOf(value).repeatable) {
        return refuse(refusal("option '" + longName(value) + "' is given twice (once at most)"));
      }
      givenBefore = true;
    }
    if ((value == 'h' || value == 'V') && chosen == 0) chosen = value;
    // --subsector takes its letter as the next argument too, --explain its
    // file when it is no option (nothing else stands after the options).
    if (value == kSubsectorOption && optarg == nullptr && optind < argumentCount &&
        isLetter(arguments[optind])) {
      // getopt_long takes an optional value only when it is joined with '='. Moving optind past
      // the letter is what keeps the next call from stopping there and the letter from being
      // refused as left over.
      optarg = arguments[optind++];
    }
    // An empty argument passes this test as well; isFileName then refuses it as a value.
    if (value == kExplainOption && optarg == nullptr && optind < argumentCount &&
        arguments[optind][0] != '-') {
      optarg = arguments[optind++];
    }
    if (value == kExplainOption) options.survey.explain = true;
    // A value given as the next argument that is itself an option: the
    // option's value was left out.
    const bool valueApart = optarg != nullptr && (optarg < argument.data() ||
                                                  optarg >= argument.data() + argument.size());
    // An optarg that points into the argument itself was joined to the option and is kept:
    // "--record=--log" names a file, while "--record --format" is refused. An empty value after
    // '=' points at the argument's end and counts as apart, but an empty text does not look like
    // an option.
    if (valueApart && looksLikeAnOption(optarg)) {
      return refuse(refusal("option '" + longName(value) + "' needs a value, not the option '" +
                            escapedText(optarg) + "'"));
    }
    // optarg is null for an option without a value, and for --subsector without a letter, which
    // keeps the default subsector.
    if (optarg != nullptr && !takeValue(value, optarg, options)) {
      return refuse(valueRefusalText(longName(value), optarg));
    }
    const SurveyMode mode = value == kWorldsOption      ? SurveyMode::Worlds
                            : value == kSubsectorOption ? SurveyMode::Subsector
                            : value == kSectorOption    ? SurveyMode::Sector
                                                        : SurveyMode::None;
    if (mode != SurveyMode::None) {
      // The same mode option twice has been refused above, so this counts different modes;
      // conflictOf refuses more than one.
      if (mode != options.survey.mode) ++modeOptions;
      options.survey.mode = mode;
    }
  }
  // Parsing stops at the first argument that is no option, or after a bare "--"; whatever is left
  // then is refused, since the program takes no other arguments.
  if (optind < argumentCount) return refuse(refusalText(arguments[optind]));
  if (const std::string conflict = conflictOf(options, modeOptions, given); !conflict.empty()) {
    return refuse(conflict);
  }
  // An HTML map has the dice noted even without --explain.
  options.survey.noteDice =
      options.survey.explain || (given[kMapOption] && options.survey.mapKind == MapKind::Html);
  // A sector file's worlds are the whole sector's unless a subsector is asked.
  if (options.survey.fromPath && options.survey.mode == SurveyMode::None) {
    options.survey.mode = SurveyMode::Sector;
  }
  // Only after the checks, so "--help --bogus" is refused rather than answered with the help. With
  // both --help and --version the first one given decides.
  if (chosen == 'h') return printOnStandardOutput(usageText());
  if (chosen == 'V') return printOnStandardOutput(versionText());
  return std::nullopt;
}
