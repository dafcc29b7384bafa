// The orderly stop after a failed console or file operation, and every
// other way out of the program.
#pragma once

#include <string>
#include <string_view>

#include "console/result_codes.h"
#include "console/text_file.h"

// The report line, e.g. "Runtime error 002 at 0401:0042.\r\n". The place is
// the unit number of the calling source file, then its line in decimal.
std::string runTimeErrorReport(int code, const char* file, unsigned line);

// The line on standard error after the report that tells in words what
// failed: the operation, the file (a relative name with the folder it was
// looked for in) and the system's reason. Control bytes show as \xNN.
std::string runTimeErrorWords(int code, const FileFailure& failure, std::string_view folder);

// The unit number of a source file that stops the program, 0 for others.
unsigned runTimeErrorUnit(std::string_view sourceFile);

// Restores the terminal, writes out the line-mode dialogue and text kept for
// the normal screen, writes the report to standard output and its words to
// standard error, and ends the process with the code. kStoppedBySignal ends it as the signal asks.
[[noreturn]] void stopWithRunTimeError(int code, const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE());

// From now on the report goes to standard error, before its words: a batch
// keeps standard output for whole worlds.
void reportRunTimeErrorsOnStandardError();

// Tests a result code at once: any code but 0 stops the program.
inline void check(int resultCode, const char* file = __builtin_FILE(),
                  unsigned line = __builtin_LINE()) {
  if (resultCode != kResultOk) stopWithRunTimeError(resultCode, file, line);
}

// Ends the program with the status and the words on standard error, after
// the terminal is given back and files not yet whole are removed: for what
// the user is to mend, which no run-time error stands for.
[[noreturn]] void stopWithWords(int status, std::string_view words);

// Ends the process as the signal does by default (else with status 128 +
// its number), the terminal given back and nothing else written.
[[noreturn]] void endAsSignalled(int signalNumber);

// The end after the user left: the terminal is given back, text kept for
// later is written, and the process ends with the status.
[[noreturn]] void leaveProgram(int status);
