/*
 * Turns the problems kept by a reader into text and sends it to standard error. problemLines
 * builds the whole text first; tellReadProblems then either stops the program with it or writes it
 * and returns, so both ways show the same lines.
 */
#include "survey/read_problems.h"

#include <unistd.h>

#include "console/byte_io.h"
#include "console/result_codes.h"
#include "console/runtime_error.h"

namespace {

void appendCount(std::string& out, std::string_view fileName, std::uint64_t more,
                 std::string_view one, std::string_view many) {
  if (more == 0) return;
  out += fileName;
  out += ": ";
  out += std::to_string(more);
  out += ' ';
  out += more == 1 ? one : many;
  out += '\n';
}

}  // namespace

std::string problemLines(std::string_view fileName, const ReadProblems& problems) {
  std::string out;
  std::uint64_t shownRefusals = 0;
  std::uint64_t shownWarnings = 0;
  for (const ReadProblem& problem : problems.shown) {
    ++(problem.warning ? shownWarnings : shownRefusals);
    out += fileName;
    if (problem.line != 0) {
      out += ':';
      out += std::to_string(problem.line);
      out += ':';
      out += std::to_string(problem.column);
    }
    out += ": ";
    if (problem.warning) out += "warning: ";
    out += problem.what;
    if (!problem.expected.empty()) {
      out += " (";
      out += problem.expected;
      out += ')';
    }
    out += '\n';
  }
  // The totals include the shown problems, so those are taken off: 12 refusals with 10 shown give
  // "2 more problems". The numbers are unsigned, so a total must not be below the count shown of
  // its kind.
  appendCount(out, fileName, problems.refusals - shownRefusals, "more problem", "more problems");
  appendCount(out, fileName, problems.warnings - shownWarnings, "more warning", "more warnings");
  return out;
}

void tellReadProblems(std::string_view fileName, const ReadProblems& problems) {
  const std::string lines = problemLines(fileName, problems);
  if (refused(problems)) stopWithWords(kUnreadableFile, lines);
  // As every diagnostic: a standard error that cannot be written has
  // nowhere to tell it.
  if (!lines.empty()) (void)writeAll(STDERR_FILENO, lines);
}
