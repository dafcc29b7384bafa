#include "console/runtime_error.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/byte_io.h"
#include "console/pending_files.h"
#include "console/signals.h"
#include "console/standard_output.h"
#include "console/terminal.h"
#include "console/text_console.h"
#include "console/text_file.h"

namespace {

// Unit numbers shown before the colon of a run-time error's place: the
// source files that call check.
struct Unit {
  std::string_view file;
  unsigned number;
};
constexpr Unit kUnits[] = {
    {"control/main_loop.cpp", 0x0101},
    {"control/screen_frame.cpp", 0x0102},
    {"generation/starport_selection.cpp", 0x0302},
    {"report/output_path.cpp", 0x0401},
    {"report/screen_report.cpp", 0x0402},
    {"report/world_file.cpp", 0x0403},
    {"survey/world_table.cpp", 0x0501},
    {"survey/survey.cpp", 0x0502},
};

// Gives the terminal back, then writes what was kept for after the session.
// Result kStoppedBySignal when a terminating signal came meanwhile.
int restoreBeforeExit(TerminalEnding ending) {
  removePendingFiles();
  restoreTerminal(ending, consoleView());
  const int result = releaseStandardOutput();
  return terminationSignal != 0 ? kStoppedBySignal : result;
}

// What stopped the program when no file operation did.
std::string_view consoleFailure(int code) {
  switch (code) {
    case kEndOfConsoleInput: return "console input ended while an answer was awaited";
    case kWriteNotCompleted: return "a write did not complete";
    case kFileNotOpen: return "a file was not open";
    default: return "an operation failed";
  }
}

std::string currentFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  return error ? "the current folder" : folder;
}

}  // namespace

std::string runTimeErrorWords(int code, const FileFailure& failure, std::string_view folder) {
  std::string words = "corvander: ";
  if (failure.code != code || failure.operation.empty()) {
    words += consoleFailure(code);
    if (code != kEndOfConsoleInput && code != kWriteNotCompleted && code != kFileNotOpen) {
      words += ": ";
      words += std::strerror(code);
    }
    return words + "\n";
  }
  words += "cannot ";
  words += failure.operation;
  words += ' ';
  if (!failure.role.empty()) {
    words += failure.role;
    words += ' ';
  }
  if (failure.name.empty()) {
    words += failure.operation == "open" || failure.operation == "read" ? "(standard input)"
                                                                        : "(standard output)";
  } else {
    // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about
    // a literal of one character added in front of a string.
    words += '\'';
    words += escapedText(failure.name);
    words += '\'';
    if (failure.name.front() != '/') words += " in " + escapedText(folder);
  }
  words += ": ";
  words +=
      failure.errorNumber != 0 ? std::strerror(failure.errorNumber) : consoleFailure(failure.code);
  if (failure.errorNumber == ENOENT && failure.operation == "open" &&
      !failure.adviceWhenMissing.empty()) {
    words += "; ";
    words += failure.adviceWhenMissing;
  }
  return words + "\n";
}

unsigned runTimeErrorUnit(std::string_view sourceFile) {
  for (const Unit& unit : kUnits) {
    if (sourceFile.size() >= unit.file.size() &&
        sourceFile.substr(sourceFile.size() - unit.file.size()) == unit.file) {
      return unit.number;
    }
  }
  return 0;
}

std::string runTimeErrorReport(int code, const char* file, unsigned line) {
  char text[64];
  // Unit numbers are written as hexadecimal constants that read as decimal
  // digits; the line is decimal, in four digits.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04u.\r\n", code % 1000,
                runTimeErrorUnit(file), line % 10000);
  return text;
}

void endAsSignalled(int signalNumber) {
  (void)restoreBeforeExit(TerminalEnding::Signalled);
  endByDefaultAction(signalNumber);
}

void leaveProgram(int status) {
  if (restoreBeforeExit(TerminalEnding::Finished) == kStoppedBySignal)
    endAsSignalled(terminationSignal);
  std::_Exit(status);
}

void stopWithRunTimeError(int code, const char* file, unsigned line) {
  if (code == kStoppedBySignal) endAsSignalled(terminationSignal);
  if (restoreBeforeExit(TerminalEnding::Failed) == kStoppedBySignal)
    endAsSignalled(terminationSignal);
  // Text on standard output that did not end its line (a world file's
  // profile line) is not run into.
  const std::string report =
      std::string(standardOutputEndsLine() ? "" : "\r\n") + runTimeErrorReport(code, file, line);
  if (writeStandardOutput(report) == kStoppedBySignal) {
    endAsSignalled(terminationSignal);
  }
  // The words are for a person; a standard error that is gone is no matter.
  (void)writeAll(STDERR_FILENO, runTimeErrorWords(code, lastFileFailure(), currentFolder()));
  std::_Exit(code);
}
