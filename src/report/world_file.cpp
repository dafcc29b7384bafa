#include "report/world_file.h"

#include <string>
#include <utility>

#include "console/runtime_error.h"
#include "report/output_path.h"
#include "report/profile_line.h"
#include "report/report_lines.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0403; }
bool standardOutputHoldsWorld = false;

std::array<std::string, 22> worldFileLines(const WorldRecord& record, std::string profileLine) {
  std::array<std::string, 22> lines;
  std::size_t at = 0;
  for (std::string& line : characteristicLines(record)) lines[at++] = std::move(line);
  ++at;  // empty
  lines[at++] = "Trade Classifications :";
  lines[at++] = tradeItems(",", record);  // no blank before the comma in the file
  for (std::string& line : countLines(record)) lines[at++] = std::move(line);
  at += 2;  // two empty lines
  lines[at++] = "UNIVERSAL WORLD PROFILE";
  lines[at] = std::move(profileLine);
  return lines;
}

void writeWorldFile() {
  // The world before this one on the standard output ended on its profile
  // line, without a line end: one CR LF keeps the two apart. A file on disk
  // holds this world alone and gets nothing in front.
  if (worldFile.target != FileTarget::NamedFile) {
    if (standardOutputHoldsWorld) check(writeLine(worldFile));
    standardOutputHoldsWorld = true;
  }
  const std::array<std::string, 22> lines = worldFileLines(world, composeProfileLine());
  for (std::size_t line = 0; line + 1 < lines.size(); ++line) {
    check(writeTextLine(worldFile, lines[line]));
  }
  check(writeText(worldFile, lines.back()));  // the last line has no line end
}
