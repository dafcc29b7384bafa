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

bool reportOnStandardError = false;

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
  if (failure.errorNumber != 0) {
    words += std::strerror(failure.errorNumber);
    if (!failure.detail.empty()) words += ": ";
  } else if (failure.detail.empty()) {
    words += consoleFailure(failure.code);
  }
  words += failure.detail;
  if (failure.errorNumber == ENOENT && failure.operation == "open" &&
      !failure.adviceWhenMissing.empty()) {
    words += "; ";
    words += failure.adviceWhenMissing;
  }
  return words + "\n";
}

std::string runTimeErrorReport(int code, unsigned unit, unsigned line) {
  char text[64];
  // Unit numbers are written as hexadecimal constants that read as decimal
  // digits; the line is decimal, in four digits.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04u.\r\n", code % 1000, unit,
                line % 10000);
  return text;
}

void endAsSignalled(int signalNumber) {
  (void)restoreBeforeExit(TerminalEnding::Signalled);
  endByDefaultAction(signalNumber);
}

void stopWithWords(int status, std::string_view words) {
  if (restoreBeforeExit(TerminalEnding::Failed) == kStoppedBySignal)
    endAsSignalled(terminationSignal);
  (void)writeAll(STDERR_FILENO, words);
  std::_Exit(status);
}

void leaveProgram(int status) {
  if (restoreBeforeExit(TerminalEnding::Finished) == kStoppedBySignal)
    endAsSignalled(terminationSignal);
  std::_Exit(status);
}

void reportRunTimeErrorsOnStandardError() { reportOnStandardError = true; }

void stopWithRunTimeError(int code, unsigned unit, unsigned line) {
  if (code == kStoppedBySignal) endAsSignalled(terminationSignal);
  if (restoreBeforeExit(TerminalEnding::Failed) == kStoppedBySignal)
    endAsSignalled(terminationSignal);
  if (reportOnStandardError) {
    (void)writeAll(STDERR_FILENO, runTimeErrorReport(code, unit, line) +
                                      runTimeErrorWords(code, lastFileFailure(), currentFolder()));
    std::_Exit(code);
  }
  // Text on standard output that did not end its line (a world file's
  // profile line) is not run into.
  const std::string report =
      std::string(standardOutputEndsLine() ? "" : "\r\n") + runTimeErrorReport(code, unit, line);
  if (writeStandardOutput(report) == kStoppedBySignal) {
    endAsSignalled(terminationSignal);
  }
  // The words are for a person; a standard error that is gone is no matter.
  (void)writeAll(STDERR_FILENO, runTimeErrorWords(code, lastFileFailure(), currentFolder()));
  std::_Exit(code);
}
