#include <csignal>

#include "console/line_mode.h"
#include "console/terminal.h"
#include "console/text_console.h"
#include "control/main_loop.h"

int main() {
  // A reader that went away is a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  resetConsole();
  if (!startTerminal()) startLineMode();
  runMainLoop();
}
