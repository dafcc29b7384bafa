// Helpers for the report tests: a temporary working directory per test (for
// corvande.dat and the world file), the panel rows and the worked example.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "console/key_script.h"
#include "console/text_console.h"
#include "console/text_file.h"
#include "control/screen_frame.h"
#include "generation/world_record.h"
#include "report/output_path.h"
#include "report/world_file.h"
#include "temp_folder.h"

// A file of the working directory, written and read byte for byte.
inline void putFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string fileContents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

inline bool fileExists(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0;
}

// The names in the working directory, without "." and "..".
inline std::set<std::string> directoryNames() {
  std::set<std::string> names;
  if (DIR* directory = opendir(".")) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(directory);
  }
  return names;
}

// The 71 cells of a panel row (the panel spans screen columns 4 to 74 and
// rows 1 to 19), and the same without the blanks at its right end.
inline std::string panelRow(int row) { return screenRowText(row).substr(3, 71); }
inline std::string panelText(int row) {
  std::string text = panelRow(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The 15 name cells as one text.
inline std::string nameCellsText() { return nameCellsText(world); }

// Fills nameCells the way the screen report does, for records filled by hand.
inline void setName(const std::string& name) { setNameCells(world, name); }

// The worked example of the report and the world file, filled by hand: Okoro, 0304,
// B684977-8, naval and non-military base, Hi, G, multiplier 5, one belt,
// three gas giants.
inline void fillOkoro() {
  world = WorldRecord{};
  world.nature = Standard;
  world.starport = 'B';
  world.size = 6;
  world.atmosphere = 8;
  world.hydrographics = 4;
  world.population = 9;
  world.government = 7;
  world.lawLevel = 7;
  world.techLevel = 8;
  world.sizeDigit = '6';
  world.atmosphereDigit = '8';
  world.hydrographicsDigit = '4';
  world.populationDigit = '9';
  world.governmentDigit = '7';
  world.lawDigit = '7';
  world.techDigit = '8';
  world.navalBase = 1;
  world.scoutBase = 0;
  world.nonMilitaryBase = 1;
  world.tradeCodes.fill(0);
  world.trade(TradeCode::Hi) = 1;
  world.travelZone = 'G';
  world.populationMultiplier = 5;
  world.planetoidBelts = 1;
  world.gasGiants = 3;
  setName("Okoro");
  world.hexLocation = "0304";
}

// Its 48-character profile line, column by column.
inline std::string okoroProfileLine() {
  return std::string("Okoro") + std::string(10, ' ') + " " + "  0304" + " " + "B684977-8" + " N " +
         " M " + "Hi " + "   " + "G513";
}

// Its world file, all 22 lines.
inline std::string okoroWorldFile() {
  return "StarPort -B\r\n"
         "World Size -6\r\n"
         "Atmosphere -8\r\n"
         "Hydrographics -4\r\n"
         "Population -9\r\n"
         "Government -7\r\n"
         "Law Level -7\r\n"
         "Technology Level -8\r\n"
         "Naval Base present.\r\n"
         "No Scout base present.\r\n"
         "Non military base present.\r\n"
         "\r\n"
         "Trade Classifications :\r\n"
         "Hi,\r\n"
         "Population Multiplier -5\r\n"
         "Gas Giants -3\r\n"
         "Planetoid Belts -1\r\n"
         "Travel Zone -G\r\n"
         "\r\n"
         "\r\n"
         "UNIVERSAL WORLD PROFILE\r\n" +
         okoroProfileLine();
}

// Each test runs in a fresh temporary directory, with a fresh console
// showing the screen frame (the panel is the window), and no keys queued.
class ReportDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory.path().empty());
    std::error_code error;
    previousDirectory = std::filesystem::current_path(error);
    ASSERT_FALSE(error) << error.message();
    std::filesystem::current_path(directory.path(), error);
    ASSERT_FALSE(error) << error.message();
    resetConsole();
    drawScreenFrame();
    stopScriptedKeys();
    standardOutputHoldsWorld = false;  // as at the start of a run
  }

  void TearDown() override {
    stopScriptedKeys();
    if (worldFile.mode != FileMode::Closed) (void)closeFile(worldFile);
    if (configFile.mode != FileMode::Closed) (void)closeFile(configFile);
    std::error_code error;
    std::filesystem::current_path(previousDirectory, error);
    EXPECT_FALSE(error) << error.message();
  }

  TempFolder directory{"corvander-report-"};  // removed after TearDown has left it
  std::filesystem::path previousDirectory;
};
