/*
 * Types answers at the create-another-world prompt through scripted keys, then checks the stored
 * answer, the echoed row and the cursor.
 */
#include "control/main_loop.h"

#include <gtest/gtest.h>

#include "console/key_script.h"
#include "console/text_console.h"

namespace {

TEST(AskAnotherWorld, KeepsOneCharacterAndUpperCasesYesAndNo) {
  const struct {
    const char* typed;
    // Only the first character counts: " y" gives a blank, not Y, and Enter alone is expected to
    // give x.
    const char* answer;
  } cases[] = {
      {"yes", "Y"}, {"Yellow", "Y"}, {"y", "Y"}, {"no", "N"}, {"Nope", "N"},
      {"", "x"},    {" y", " "},     {"x", "x"}, {"1", "1"},  {"q", "q"},
  };
  for (const auto& c : cases) {
    resetConsole();
    scriptKeys(std::string(c.typed) + "\r");
    askAnotherWorld();
    EXPECT_EQ(anotherAnswer, c.answer) << "typed '" << c.typed << "'";
    EXPECT_EQ(screenRowText(1).substr(0, 37 + std::string(c.typed).size()),
              std::string("Do you wish to create another world ?") + c.typed);
    EXPECT_EQ(console.cursorY, 2) << "Enter moves to the next line";
    stopScriptedKeys();
  }
}

}  // namespace
