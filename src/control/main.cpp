#include <fcntl.h>

#include <csignal>

#include "console/line_mode.h"
#include "console/terminal.h"
#include "console/text_console.h"
#include "control/command_line.h"
#include "control/main_loop.h"

int main(int argumentCount, char* arguments[]) {
  // --help, --version and refused arguments end here, before the terminal,
  // the signals or any file is touched.
  if (const auto status = handleCommandLine(argumentCount, arguments)) return *status;
  // Standard streams that were closed are opened on /dev/null, so that no file
  // opened later takes their place.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) == -1 && open("/dev/null", O_RDWR) != descriptor) return 1;
  }
  // A reader that went away, or a file past the size limit, is a failed
  // write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  resetConsole();
  if (!startTerminal()) {
    // No screen shows the console's cells: the dialogue goes out as text.
    startLineMode();
    console.cellsKept = false;
  }
  runMainLoop();
}
