#include "control/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "console/byte_io.h"
#include "console/result_codes.h"
#include "survey/hex_grid.h"

#ifndef CORVANDER_VERSION
#error "CORVANDER_VERSION must be defined by the build"
#endif

namespace {

constexpr std::string_view kProgramName = "corvander";

constexpr std::string_view kUsage =
    "Usage: corvander [OPTION]...\n"
    "\n"
    "An interactive world generator for a science-fiction role-playing game.\n"
    "Each pass creates one world: it asks where the report goes, the nature of\n"
    "the region and the starport, rolls the world's characteristics, shows them\n"
    "on three report pages ending in the UNIVERSAL WORLD PROFILE line, and\n"
    "writes the same report to the world file.\n"
    "\n"
    "Options:\n"
    "  -s, --seed=N       world k of the run draws from seed N + k - 1 (N from 0\n"
    "                     to 18446744073709551615) in place of the clock\n"
    "      --record=FILE  append a row for each world to FILE, a tab-separated\n"
    "                     table (Hex, Name, UWP, Bases, Remarks, Zone, PBG,\n"
    "                     Nature, Seed), its header first when FILE is new\n"
    "  -h, --help         print this help and exit\n"
    "  -V, --version      print the version and exit\n"
    "\n"
    "Worlds in bulk, on standard output (corvande.dat is not read and no world\n"
    "file is written):\n"
    "      --worlds=N       N worlds, from 1 to 1000000000, without hexes\n"
    "      --subsector      the 80 hexes 0101 to 0810\n"
    "      --sector         the 1280 hexes 0101 to 3240\n"
    "      --density=D      the chance of a world in a hex: rift (1 in 6),\n"
    "                       sparse (2 in 6), standard (3 in 6, the default),\n"
    "                       dense (4 in 6) or a percentage from 0 to 100\n"
    "      --nature=NATURE  backwater, standard (the default), mature, cluster,\n"
    "                       or 1 to 4\n"
    "      --starport=PORT  A, B, C, D, E, X, or roll (the default)\n"
    "      --format=FORMAT  text (profile lines, the default), tab (the table\n"
    "                       of --record) or json (one object a line)\n"
    "      --map=FILE       an SVG map of the hexes, with --subsector or --sector\n"
    "  Without --seed the run's seed comes from the clock; every world's own\n"
    "  seed is in the tab and json output.\n"
    "\n"
    "Examples:\n"
    "  corvander --seed 1234               the same worlds for the same answers\n"
    "  corvander --record campaign.tsv     keep every world made in a table\n"
    "  corvander --worlds 20 --nature mature --format json\n"
    "  corvander --worlds 10 --starport A --format tab\n"
    "  corvander --sector --density sparse --format tab > sector.tsv\n"
    "  corvander --subsector --seed 7 --map subsector.svg\n"
    "\n"
    "Files:\n"
    "  The path of the world file is the first line of corvande.dat in the\n"
    "  current folder; corvander never creates that file and stops when it is\n"
    "  missing. Each world goes to the file named there, created anew; an empty\n"
    "  path sends it to standard output.\n"
    "\n"
    "Line mode:\n"
    "  When standard input is not a terminal, each line of standard input is\n"
    "  one typed line and the dialogue goes to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0 when the user declines another world or a batch is complete, 200\n"
    "  after a refused argument. A failed console or file operation writes the\n"
    "  line \"Runtime error NNN at UUUU:LLLL.\" to standard output and ends with\n"
    "  exit status NNN.\n"
    "\n"
    "See corvander(1) for the whole dialogue.\n";

// The long options without a short form.
enum : int {
  kRecordOption = 256,
  kWorldsOption,
  kSubsectorOption,
  kSectorOption,
  kDensityOption,
  kNatureOption,
  kStarportOption,
  kFormatOption,
  kMapOption,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"seed", required_argument, nullptr, 's'},
    {"record", required_argument, nullptr, kRecordOption},
    {"worlds", required_argument, nullptr, kWorldsOption},
    {"subsector", optional_argument, nullptr, kSubsectorOption},
    {"sector", no_argument, nullptr, kSectorOption},
    {"density", required_argument, nullptr, kDensityOption},
    {"nature", required_argument, nullptr, kNatureOption},
    {"starport", required_argument, nullptr, kStarportOption},
    {"format", required_argument, nullptr, kFormatOption},
    {"map", required_argument, nullptr, kMapOption},
    {nullptr, 0, nullptr, 0},
};
// '+': the options end at the first argument that is none; ':': a missing
// value is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVs:";

constexpr std::uint64_t kMostWorlds = 1000000000;

// The long name of an option, for the messages.
std::string longName(int value) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == value) return std::string("--") + entry.name;
  }
  return {};
}

// The long options that an abbreviation could stand for, when more than one.
std::string ambiguousMatches(std::string_view argument) {
  if (!argument.starts_with("--")) return {};
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string matches;
  int count = 0;
  for (const option& entry : kLongOptions) {
    if (entry.name == nullptr || !std::string_view(entry.name).starts_with(name)) continue;
    if (entry.name == name) return {};
    matches += (count++ == 0 ? "--" : ", --") + std::string(entry.name);
  }
  return count > 1 ? matches : std::string();
}

// Prints the text of --help or --version; its exit status.
int printOnStandardOutput(std::string_view text) {
  errno = 0;
  if (writeAll(STDOUT_FILENO, text) == kResultOk) return 0;
  const int writeError = errno;
  std::string message = std::string(kProgramName) + ": cannot write to standard output: ";
  message += writeError != 0 ? std::strerror(writeError) : "nothing written";
  message += "\n";
  (void)writeAll(STDERR_FILENO, message);
  return kWriteNotCompleted;
}

int refuse(const std::string& message) {
  (void)writeAll(STDERR_FILENO, message);
  return kRefusedArgument;
}

std::string seeHelp() { return "; see '" + std::string(kProgramName) + " --help'\n"; }

std::optional<SurveyFormat> formatValue(std::string_view text) {
  if (sameWord(text, "text")) return SurveyFormat::Text;
  if (sameWord(text, "tab")) return SurveyFormat::Tab;
  if (sameWord(text, "json")) return SurveyFormat::Json;
  return std::nullopt;
}

// A subsector's letter, A to P in either case: 0 to 15.
std::optional<int> subsectorValue(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const char letter =
      text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
  if (letter < 'A' || letter >= 'A' + kSubsectorCount) return std::nullopt;
  return letter - 'A';
}

// Takes one option's value into the options; false when it is refused.
bool takeValue(int value, std::string_view text, RunOptions& options) {
  SurveyOptions& survey = options.survey;
  switch (value) {
    case 's': {
      const auto seed = decimalValue(text, 0, UINT64_MAX);
      options.seed = seed;
      return seed.has_value();
    }
    case kRecordOption: options.recordPath = std::string(text); return !text.empty();
    case kWorldsOption: {
      const auto count = decimalValue(text, 1, kMostWorlds);
      survey.worldCount = count.value_or(0);
      return count.has_value();
    }
    case kDensityOption: {
      const auto density = densityFromWord(text);
      survey.density = density.value_or(Density{});
      return density.has_value();
    }
    case kNatureOption: {
      const auto nature = natureFromWord(text);
      survey.nature = nature.value_or(Standard);
      return nature.has_value();
    }
    case kStarportOption: {
      const auto starport = starportFromWord(text);
      survey.starport = starport.value_or('\0');
      return starport.has_value();
    }
    case kFormatOption: {
      const auto format = formatValue(text);
      survey.format = format.value_or(SurveyFormat::Text);
      return format.has_value();
    }
    case kMapOption: survey.mapPath = std::string(text); return !text.empty();
    case kSubsectorOption: {
      const auto subsector = subsectorValue(text);
      survey.subsector = subsector.value_or(0);
      return subsector.has_value();
    }
    default: return true;
  }
}

// What the options given ask together; the message of the first conflict.
std::string conflictOf(const RunOptions& options, int modeOptions, bool hexesGiven,
                       const bool (&given)[kMapOption + 1]) {
  const SurveyOptions& survey = options.survey;
  if (modeOptions > 1) {
    return std::string(kProgramName) +
           ": only one of --worlds, --subsector and --sector can be given" + seeHelp();
  }
  for (const int value : {kDensityOption, kMapOption}) {
    if (given[value] && !hexesGiven) {
      return std::string(kProgramName) + ": " + longName(value) + " needs --subsector or --sector" +
             seeHelp();
    }
  }
  for (const int value : {kNatureOption, kStarportOption, kFormatOption}) {
    if (given[value] && survey.mode == SurveyMode::None) {
      return std::string(kProgramName) + ": " + longName(value) +
             " needs --worlds, --subsector or --sector" + seeHelp();
    }
  }
  return {};
}

}  // namespace

std::string versionText() { return std::string(kProgramName) + " " + CORVANDER_VERSION + "\n"; }

std::string usageText() { return std::string(kUsage); }

std::string refusalText(std::string_view argument, std::string_view matches) {
  if (!matches.empty()) {
    return std::string(kProgramName) + ": ambiguous option '" + escapedText(argument) + "' (" +
           std::string(matches) + ")" + seeHelp();
  }
  return std::string(kProgramName) + ": unknown argument '" + escapedText(argument) + "'" +
         seeHelp();
}

std::string valueRefusalText(std::string_view option, std::string_view value) {
  return std::string(kProgramName) + ": invalid value '" + escapedText(value) + "' for " +
         std::string(option) + seeHelp();
}

std::optional<std::uint64_t> decimalValue(std::string_view text, std::uint64_t least,
                                          std::uint64_t most) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> handleCommandLine(int argumentCount, char* arguments[], RunOptions& options) {
  options = RunOptions{};
  int chosen = 0;  // 'h' or 'V', the first of them
  int modeOptions = 0;
  bool given[kMapOption + 1] = {};
  opterr = 0;
  optind = 0;  // from the start, whatever read the arguments before
  for (;;) {
    const int element = optind == 0 ? 1 : optind;
    const int value = getopt_long(argumentCount, arguments, kShortOptions, kLongOptions, nullptr);
    if (value == -1) break;
    const std::string_view argument =
        element < argumentCount ? std::string_view(arguments[element]) : std::string_view();
    if (value == '?') return refuse(refusalText(argument, ambiguousMatches(argument)));
    if (value == ':') {
      return refuse(std::string(kProgramName) + ": option '" + escapedText(argument) +
                    "' needs a value" + seeHelp());
    }
    if (value >= 0 && value <= kMapOption) given[value] = true;
    if ((value == 'h' || value == 'V') && chosen == 0) chosen = value;
    // --subsector takes its letter as the next argument too.
    if (value == kSubsectorOption && optarg == nullptr && optind < argumentCount &&
        subsectorValue(arguments[optind])) {
      optarg = arguments[optind++];
    }
    if (optarg != nullptr && !takeValue(value, optarg, options)) {
      return refuse(valueRefusalText(longName(value), optarg));
    }
    const SurveyMode mode = value == kWorldsOption      ? SurveyMode::Worlds
                            : value == kSubsectorOption ? SurveyMode::Subsector
                            : value == kSectorOption    ? SurveyMode::Sector
                                                        : SurveyMode::None;
    if (mode != SurveyMode::None) {
      if (mode != options.survey.mode) ++modeOptions;
      options.survey.mode = mode;
    }
  }
  if (optind < argumentCount) return refuse(refusalText(arguments[optind]));
  const bool hexesGiven =
      options.survey.mode == SurveyMode::Subsector || options.survey.mode == SurveyMode::Sector;
  if (const std::string conflict = conflictOf(options, modeOptions, hexesGiven, given);
      !conflict.empty()) {
    return refuse(conflict);
  }
  if (chosen == 'h') return printOnStandardOutput(kUsage);
  if (chosen == 'V') return printOnStandardOutput(versionText());
  return std::nullopt;
}
