#include "report/world_file.h"

#include <string>

#include "console/runtime_error.h"
#include "report/output_path.h"
#include "report/profile_line.h"
#include "report/report_lines.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0403; }
bool standardOutputHoldsWorld = false;
void writeWorldFile() {
  // The world before this one on the standard output ended on its profile
  // line, without a line end: one CR LF keeps the two apart. A file on disk
  // holds this world alone and gets nothing in front.
  if (worldFile.target != FileTarget::NamedFile) {
    if (standardOutputHoldsWorld) check(writeLine(worldFile));
    standardOutputHoldsWorld = true;
  }
  for (const std::string& line : characteristicLines()) check(writeTextLine(worldFile, line));
  check(writeLine(worldFile));
  check(writeTextLine(worldFile, "Trade Classifications :"));
  check(writeTextLine(worldFile, tradeItems(",")));  // no blank before the comma in the file
  for (const std::string& line : countLines()) check(writeTextLine(worldFile, line));
  check(writeLine(worldFile));
  check(writeLine(worldFile));
  check(writeTextLine(worldFile, "UNIVERSAL WORLD PROFILE"));
  check(writeText(worldFile, composeProfileLine()));  // the last line has no line end
}
