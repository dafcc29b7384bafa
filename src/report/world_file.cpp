#include "report/world_file.h"

#include <string_view>

#include "console/runtime_error.h"
#include "report/output_path.h"
#include "report/profile_line.h"
#include "report/report_lines.h"

namespace {

void writeFileLine(std::string_view text) {
  check(writeText(worldFile, text));
  check(writeLine(worldFile));
}

}  // namespace

void writeWorldFile() {
  for (const std::string& line : characteristicLines()) writeFileLine(line);
  check(writeLine(worldFile));
  writeFileLine("Trade Classifications :");
  writeFileLine(tradeItems(","));  // no blank before the comma in the file
  for (const std::string& line : countLines()) writeFileLine(line);
  check(writeLine(worldFile));
  check(writeLine(worldFile));
  writeFileLine("UNIVERSAL WORLD PROFILE");
  check(writeText(worldFile, composeProfileLine()));  // the last line has no line end
}
