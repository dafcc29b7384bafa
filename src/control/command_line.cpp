#include "control/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/byte_io.h"
#include "console/result_codes.h"

#ifndef CORVANDER_VERSION
#error "CORVANDER_VERSION must be defined by the build"
#endif

namespace {

constexpr std::string_view kProgramName = "corvander";

constexpr std::string_view kUsage =
    "Usage: corvander [-h | --help | -V | --version]\n"
    "\n"
    "An interactive world generator for a science-fiction role-playing game.\n"
    "Each pass creates one world: it asks where the report goes, the nature of\n"
    "the region and the starport, rolls the world's characteristics, shows them\n"
    "on three report pages ending in the UNIVERSAL WORLD PROFILE line, and\n"
    "writes the same report to the world file.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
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
    "  0 when the user declines another world, 200 after a refused argument.\n"
    "  A failed console or file operation writes the line\n"
    "  \"Runtime error NNN at UUUU:LLLL.\" to standard output and ends with\n"
    "  exit status NNN.\n"
    "\n"
    "See corvander(1) for the whole dialogue.\n";

constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";

// The flag an argument stands for, its short form included; empty for others.
std::string_view flagOf(std::string_view argument) {
  if (argument == kHelpFlag || argument == "-h") return kHelpFlag;
  if (argument == kVersionFlag || argument == "-V") return kVersionFlag;
  return {};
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

}  // namespace

std::string versionText() { return std::string(kProgramName) + " " + CORVANDER_VERSION + "\n"; }

std::string usageText() { return std::string(kUsage); }

std::string refusalText(std::string_view argument) {
  return std::string(kProgramName) + ": unknown argument '" + escapedText(argument) + "'; see '" +
         std::string(kProgramName) + " --help'\n";
}

std::optional<int> handleCommandLine(int argumentCount, const char* const arguments[]) {
  std::string_view chosen;
  for (int index = 1; index < argumentCount; ++index) {
    const std::string_view argument = arguments[index];
    const std::string_view flag = flagOf(argument);
    if (flag.empty()) {
      (void)writeAll(STDERR_FILENO, refusalText(argument));
      return kRefusedArgument;
    }
    if (chosen.empty()) chosen = flag;
  }
  if (chosen == kHelpFlag) return printOnStandardOutput(kUsage);
  if (chosen == kVersionFlag) return printOnStandardOutput(versionText());
  return std::nullopt;
}
