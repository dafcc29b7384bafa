#include "console/runtime_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/line_mode.h"
#include "console/terminal.h"
#include "console/text_file.h"

namespace {

// Unit numbers shown before the colon of a run-time error's place.
struct Unit {
  std::string_view file;
  unsigned number;
};
constexpr Unit kUnits[] = {
    {"control/main_loop.cpp", 0x0101},          {"control/screen_frame.cpp", 0x0102},
    {"console/text_console.cpp", 0x0201},       {"console/text_file.cpp", 0x0202},
    {"generation/starport_selection.cpp", 0x0302}, {"report/output_path.cpp", 0x0401},
    {"report/screen_report.cpp", 0x0402},       {"report/world_file.cpp", 0x0403},
};

unsigned unitNumber(std::string_view path) {
  for (const Unit& unit : kUnits) {
    if (path.size() >= unit.file.size() &&
        path.substr(path.size() - unit.file.size()) == unit.file) {
      return unit.number;
    }
  }
  return 0;
}

}  // namespace

std::string runTimeErrorReport(int code, const std::source_location& where) {
  char text[64];
  // The line is shown in decimal digits, which read the same as hexadecimal.
  const unsigned line = where.line() % 10000;
  const unsigned lineDigits = (line / 1000) << 12 | (line / 100 % 10) << 8 |
                              (line / 10 % 10) << 4 | (line % 10);
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                unitNumber(where.file_name()), lineDigits);
  return text;
}

void restoreBeforeExit() {
  restoreTerminal();
  flushTranscript();
  releaseDeferredStandardOutput();
}

void leaveProgram(int status) {
  restoreBeforeExit();
  std::_Exit(status);
}

void stopWithRunTimeError(int code, const std::source_location& where) {
  restoreBeforeExit();
  const std::string report = runTimeErrorReport(code, where);
  std::string_view rest = report;
  while (!rest.empty()) {
    const ssize_t done = write(STDOUT_FILENO, rest.data(), rest.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(done));
  }
  std::_Exit(code);
}
