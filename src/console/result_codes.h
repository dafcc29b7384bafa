// Result codes left by console and file operations; 0 is success. A failed
// open or create leaves the operating system's error number.
#pragma once

constexpr int kResultOk = 0;
constexpr int kEndOfConsoleInput = 100;
constexpr int kWriteNotCompleted = 101;
constexpr int kFileNotOpen = 103;
// Exit statuses that no run-time error uses: a refused argument, and a file
// that cannot be read as what it should be (a sector file, a table of
// another layout).
constexpr int kRefusedArgument = 200;
constexpr int kUnreadableFile = 201;
// A terminating signal arrived while the operation waited; the program then
// ends as that signal asks, not with a run-time error.
constexpr int kStoppedBySignal = 1000;
