// The orderly stop after a failed console or file operation, and every
// other way out of the program.
#pragma once

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "console/result_codes.h"
#include "console/text_file.h"

// The report line, e.g. "Runtime error 002 at 0401:0042.\r\n": the unit
// number of the calling source file, then its line in decimal.
std::string runTimeErrorReport(int code, unsigned unit, unsigned line);

// The line on standard error after the report that tells in words what
// failed: the operation, the file (a relative name with the folder it was
// looked for in) and the system's reason. Control bytes show as \xNN.
std::string runTimeErrorWords(int code, const FileFailure& failure, std::string_view folder);

// Restores the terminal, writes out the line-mode dialogue and text kept for
// the normal screen, writes the report to standard output and its words to
// standard error, and ends the process with the code. kStoppedBySignal ends it as the signal asks.
[[noreturn]] void stopWithRunTimeError(int code, unsigned unit, unsigned line);

// The source file that calls check. Each one names the unit of its run-time
// errors once, near its top, with a function of its own:
//
//   static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0101; }
//
// check finds it by its argument's type where it is called, so check does
// not compile in a file without one. The number is written as a hexadecimal
// constant that reads as the four decimal digits shown.
struct ThisFile {};

constexpr bool isRunTimeErrorUnit(unsigned number) {
  for (unsigned i = 0; i < 4; ++i, number >>= 4) {
    if ((number & 0xF) > 9) return false;
  }
  return number == 0;
}

// From now on the report goes to standard error, before its words: a batch
// keeps standard output for whole worlds.
void reportRunTimeErrorsOnStandardError();

// Ends the process as the signal does by default (else with status 128 +
// its number), the terminal given back and nothing else written.
[[noreturn]] void endAsSignalled(int signalNumber);

// check is the calling file's own (an anonymous namespace), as its unit is.
namespace {

// Tests a result code at once: any code but 0 stops the program.
template <class File = ThisFile>
void check(int resultCode, unsigned line = __builtin_LINE()) {
  constexpr unsigned unit = runTimeErrorUnit(File{});
  static_assert(isRunTimeErrorUnit(unit), "a unit is four decimal digits");
  if (resultCode != kResultOk) stopWithRunTimeError(resultCode, unit, line);
}

// check for a batch's writes: a reader that has gone (| head, or the reader
// of a map sent to a pipe) ends the program at once and quietly, as
// SIGPIPE's own default would have, once no file is left half made.
template <class File = ThisFile>
void checkWrite(int resultCode, unsigned line = __builtin_LINE()) {
  if (resultCode != kResultOk && lastFileFailure().errorNumber == EPIPE) endAsSignalled(SIGPIPE);
  check<File>(resultCode, line);
}

}  // namespace

// Ends the program with the status and the words on standard error, after
// the terminal is given back and files not yet whole are removed: for what
// the user is to mend, which no run-time error stands for.
[[noreturn]] void stopWithWords(int status, std::string_view words);

// The end after the user left: the terminal is given back, text kept for
// later is written, and the process ends with the status.
[[noreturn]] void leaveProgram(int status);
