/*
 * Paints the layered backdrop of the dialogue and shows the title page inside its panel. The
 * layers are drawn from back to front, each by setting a window and a background colour before
 * clearing. drawScreenFrame must run first, as the title goes into the window it leaves selected.
 */
#include "control/screen_frame.h"

#include <string>

#include "console/colours.h"
#include "console/runtime_error.h"
#include "console/text_console.h"
static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0102; }
void selectPanel() {
  check(setWindow(kPanelWindow.x1, kPanelWindow.y1, kPanelWindow.x2, kPanelWindow.y2));
  check(setBackgroundColour(kPanelBackground));
}

void drawScreenFrame() {
  check(showMousePointer());
  check(setBackgroundColour(kBlue));
  check(clearWindow());
  check(setTextColour(kBlack));
  // One column right of and one row below the panel, which then covers all but the right and
  // bottom edges; those remain as the shadow.
  check(setWindow(5, 2, 75, 20));
  check(moveCursor(1, 1));
  check(setBackgroundColour(kBlack));
  check(clearWindow());
  selectPanel();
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
