#include "control/screen_frame.h"

#include <string>

#include "console/runtime_error.h"
#include "console/text_console.h"

namespace {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kLightGrey = 15;  // only the low three bits count: 7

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
  check(setBackgroundColour(kLightGrey));
  check(clearWindow());
}

void showTitleScreen() {
  check(clearWindow());
  for (int row = 1; row <= 3; ++row) check(writeLine());
  check(writeTextLine("                         CORVANDER WORLD"));
  check(writeTextLine("                            GENERATOR"));
  check(writeTextLine("                             V 2.3"));
  check(writeLine());
  check(writeTextLine("                  Worlds for the game master's table,"));
  check(writeTextLine("                  rolled on the classic rule tables."));
  check(writeLine());
  check(writeTextLine("                  Written by the corvander team."));
  check(writeTextLine("                  Free to use at any table;"));
  check(writeTextLine("                  no warranty of any kind."));
  for (int row = 14; row <= 16; ++row) check(writeLine());
  check(writeText("Press Return..."));
  std::string ignored;
  check(readLine(255, ignored));
}
