// doc/dialogue.md and the manual page show the run-time error line, and
// doc/dialogue.md the words after it, that the program really prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

TEST(Documentation, ShowsTheLineForAMissingConfigurationFile) {
  WorkDir dir;  // no corvande.dat
  const LineModeResult result = runLineMode(dir.path(), "\n");
  ASSERT_TRUE(exitedWith(result.status, 2)) << describeStatus(result.status);
  ASSERT_TRUE(isRunTimeErrorReport(result.standardOutput, 2));
  const std::string line = result.standardOutput.substr(0, result.standardOutput.size() - 2);
  EXPECT_NE(sourceFile("doc/dialogue.md").find("    " + line + "\n"), std::string::npos)
      << "doc/dialogue.md should show " << line;
  EXPECT_NE(sourceFile("doc/corvander.1").find("\"" + line + "\""), std::string::npos)
      << "doc/corvander.1 should show " << line;

  // The words after it, with the documentation's own folder.
  std::string words = result.standardError.substr(result.standardError.rfind("corvander: "));
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  if (const auto at = words.find(folder); at != std::string::npos) {
    words.replace(at, folder.size(), "/home/ann");
  }
  EXPECT_NE(sourceFile("doc/dialogue.md").find("    " + words), std::string::npos)
      << "doc/dialogue.md should show " << words;
}

}  // namespace
}  // namespace e2e
