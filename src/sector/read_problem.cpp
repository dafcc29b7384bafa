/*
 * Raises the count of the problem's kind before testing it, so the twentieth is still kept.
 */
#include "sector/read_problem.h"

#include <utility>

void addProblem(ReadProblems& problems, ReadProblem problem) {
  std::uint64_t& count = problem.warning ? problems.warnings : problems.refusals;
  ++count;
  if (count <= kShownProblems) problems.shown.push_back(std::move(problem));
}
