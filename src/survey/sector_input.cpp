/*
 * Passes the result of each sector file call to check and the problems of the file's content to
 * tellReadProblems, so that a caller of nextWorldOrStop sees just a world or the end.
 */
#include "survey/sector_input.h"

#include "console/runtime_error.h"
#include "survey/read_problems.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0503; }

void openSectorFileOrStop(SectorFile& file, const std::string& path, SectorFileSummary& summary) {
  check(openSectorFile(file, path, summary));
  tellReadProblems(file.shownName, summary.problems);
}

bool nextWorldOrStop(SectorFile& file, SectorWorld& value) {
  switch (nextSectorWorld(file, value)) {
    case NextWorld::Got: return true;
    case NextWorld::End: return false;
    case NextWorld::Failed: check(file.failure); return false;
    case NextWorld::Changed: {
      // A list of its own, so that the warnings told at opening are not told again.
      ReadProblems problems;
      addProblem(problems, changedFileProblem());
      tellReadProblems(file.shownName, problems);
      return false;
    }
  }
  return false;
}

void rewindSectorFileOrStop(SectorFile& file) { check(rewindSectorFile(file)); }

void closeSectorFileOrStop(SectorFile& file) { check(closeSectorFile(file)); }
