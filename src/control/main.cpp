#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "console/byte_io.h"
#include "console/character_set.h"
#include "console/line_mode.h"
#include "console/random_source.h"
#include "console/signals.h"
#include "console/terminal.h"
#include "console/text_console.h"
#include "control/command_line.h"
#include "control/explain_file.h"
#include "control/main_loop.h"
#include "survey/batch_files.h"
#include "survey/record_file.h"
#include "survey/survey.h"

int main(int argumentCount, char* arguments[]) {
  // --help, --version and refused arguments end here, before the terminal,
  // the signals or any file is touched.
  RunOptions options;
  if (const auto status = handleCommandLine(argumentCount, arguments, options)) return *status;
  const bool batch = options.survey.mode != SurveyMode::None || options.survey.fromPath;
  if (batch) {
    // Two of the batch's files that are one would write over each other.
    if (const std::string conflict = sameFileConflict(options.survey, options.recordPath);
        !conflict.empty()) {
      (void)writeAll(STDERR_FILENO, refusalOf(conflict));
      return kRefusedArgument;
    }
  }
  if (const std::string conflict = dialogueFileConflict(options.recordPath, options.explainPath);
      !batch && !conflict.empty()) {
    (void)writeAll(STDERR_FILENO, refusalOf(conflict));
    return kRefusedArgument;
  }
  const bool outputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1;
  // Standard streams that were closed are opened on /dev/null, so that no file
  // opened later takes their place.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) == -1 && open("/dev/null", O_RDWR) != descriptor) return 1;
  }
  // A reader that went away, or a file past the size limit, is a failed
  // write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (batch) {
    // A signal removes the map's new file and ends the batch at once.
    takeEndingSignals();
    runSurvey(options.survey, options.recordPath, options.seed.value_or(clockSeed()), outputClosed);
  }
  if (options.seed) seedWorldsFrom(*options.seed);
  // What is typed and shown: UTF-8 characters where the locale's are.
  takeLocaleCharacterSet();
  resetConsole();
  // Opened before the first world, so that a wrong path stops at once.
  DialogueFiles files;  // held to the end of the run
  if (options.recordPath) openWorldTable(files.record, *options.recordPath);
  if (options.explainPath) openExplainFile(files.dice, *options.explainPath);
  if (!startTerminal()) {
    // No screen shows the console's cells: the dialogue goes out as text,
    // and a signal removes a new corvande.dat and ends the program at once.
    takeEndingSignals();
    startLineMode();
    console.cellsKept = false;
  }
  runMainLoop(files);
}
