// The orderly stop after a failed console or file operation.
#pragma once

#include <source_location>
#include <string>

// Result codes left by console and file operations; 0 is success.
// A failed open or create leaves the operating system's error number.
constexpr int kResultOk = 0;
constexpr int kEndOfConsoleInput = 100;
constexpr int kWriteNotCompleted = 101;
constexpr int kFileNotOpen = 103;

// The report line, e.g. "Runtime error 002 at 0401:0042.\r\n". The place is
// the unit number of the calling source file, then its line in decimal.
std::string runTimeErrorReport(int code, const std::source_location& where);

// Restores the terminal, writes out text kept for the normal screen, writes
// the report to standard output and ends the process with the code.
[[noreturn]] void stopWithRunTimeError(
    int code, const std::source_location& where = std::source_location::current());

// Tests a result code at once: any code but 0 stops the program.
inline void check(int resultCode,
                  const std::source_location& where = std::source_location::current()) {
  if (resultCode != kResultOk) stopWithRunTimeError(resultCode, where);
}

// Every way out passes here first: the terminal is restored, the line-mode
// dialogue and any text kept for standard output are written. Safe to repeat.
void restoreBeforeExit();

// Ends the process with the status after restoreBeforeExit.
[[noreturn]] void leaveProgram(int status);
