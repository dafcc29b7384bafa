// What a reader of a file found wrong, as values for the command to tell:
// refusals, for which the file is not read, and warnings, for which it is
// read all the same. The first kShownProblems of each are kept, and how
// many there were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kShownProblems = 20;

struct ReadProblem {
  std::uint64_t line = 0;    // from 1; 0 for the file as a whole
  std::uint64_t column = 0;  // in characters, from 1; 0 with the line
  std::string what;          // what is wrong
  // A refusal's: what was expected; a warning's: what was done. Empty for
  // none.
  std::string expected;
  bool warning = false;
  bool operator==(const ReadProblem&) const = default;
};

struct ReadProblems {
  std::vector<ReadProblem> shown;  // in the order found
  std::uint64_t refusals = 0;      // how many there were of each
  std::uint64_t warnings = 0;
};

// Counts the problem, and keeps it while fewer than kShownProblems of its
// kind are kept.
void addProblem(ReadProblems& problems, ReadProblem problem);

inline bool refused(const ReadProblems& problems) { return problems.refusals > 0; }
