#include "control/screen_frame.h"

#include <string>

#include "console/colours.h"
#include "console/runtime_error.h"
#include "console/text_console.h"

namespace {

constexpr int kPanelBackground = 15;  // light grey: only the low three bits count, giving 7

}  // namespace

void drawScreenFrame() {
  check(showMousePointer());
  check(setBackgroundColour(kBlue));
  check(clearWindow());
  check(setTextColour(kBlack));
  check(setWindow(5, 2, 75, 20));
  check(moveCursor(1, 1));
  check(setBackgroundColour(kBlack));
  check(clearWindow());
  check(setWindow(4, 1, 74, 19));
  check(setBackgroundColour(kPanelBackground));
  check(clearWindow());
}

void showTitleScreen() {
  check(clearWindow());
  for (int row = 1; row <= 3; ++row) check(writeLine());
  check(writeTextLine("                         CORVANDER WORLD"));
  check(writeTextLine("                            GENERATOR"));
  check(writeTextLine("                             V 2.3"));
  check(writeLine());
  // The credits end by column 40, as the title does.
  check(writeTextLine("                   Worlds rolled for the"));
  check(writeTextLine("                   game master's table."));
  check(writeLine());
  check(writeTextLine("                   Made by the corvander"));
  check(writeTextLine("                   team. Free to use;"));
  check(writeTextLine("                   no warranty."));
  for (int row = 14; row <= 16; ++row) check(writeLine());
  check(writeText("Press Return..."));
  std::string ignored;
  check(readLine(255, ignored));
}
