#include "report/output_path.h"

#include "console/runtime_error.h"
#include "console/text_console.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0401; }
namespace {
constexpr const char* kConfigFileName = "corvande.dat";
constexpr std::size_t kPathCapacity = 255;
// The words after a missing corvande.dat tell how to make one.
constexpr std::string_view kAdviceWhenMissing =
    "make one that names the world file, for example with "
    "printf 'world.txt\\r\\n' > corvande.dat";

// "PATH - " and the path, then "Do you wish to change path ?" until the
// whole answer is one of Y, y, N or n. On Y or y the new path is read and
// stored at once.
void holdPathDialogue() {
  std::string answer;
  for (;;) {
    check(writeText("PATH - "));
    check(writeText(outputPath));
    check(writeLine());
    check(writeText("Do you wish to change path ?"));
    check(readLine(kPathCapacity, answer));
    if (answer == "Y" || answer == "y") {
      check(writeText("Old path - "));
      check(writeText(outputPath));
      check(writeLine());
      check(writeText("Enter new path...>"));
      check(readLine(kPathCapacity, outputPath));
      check(createReplacement(configFile, kConfigFileName));
      check(writeText(configFile, outputPath));
      check(writeLine(configFile));
      check(closeFile(configFile));
      return;
    }
    if (answer == "N" || answer == "n") return;
    // Anything else repeats the dialogue below the answer, without clearing.
  }
}

}  // namespace

void configureOutputPath() {
  check(clearWindow());
  check(openForReading(configFile, kConfigFileName));
  check(readLine(configFile, kPathCapacity, outputPath));
  check(closeFile(configFile));
  holdPathDialogue();
  check(createForWriting(worldFile, outputPath));
}

void closeWorldFile() { check(closeFile(worldFile)); }

// Defined last, after the names they are made with.
std::string outputPath;
TextFile worldFile = describedFile("the world file", {});
TextFile configFile = describedFile({}, kAdviceWhenMissing);
