#include "e2e/world_pass.h"

namespace e2e {

bool promptAtCursor(const TerminalSession& session, std::string_view prompt) {
  const Position at = session.cursor();
  const int start = at.column - static_cast<int>(prompt.size());
  return start >= 1 && session.text(start, at.row, static_cast<int>(prompt.size())) == prompt;
}

testing::AssertionResult waitForPrompt(TerminalSession& session, std::string_view prompt) {
  return session.waitUntil([&] { return promptAtCursor(session, prompt); },
                           "\"" + std::string(prompt) + "\" before the cursor");
}

testing::AssertionResult answerPrompt(TerminalSession& session, std::string_view prompt, std::string_view typed) {
  if (auto ready = waitForPrompt(session, prompt); !ready) return ready;
  session.send(typed);
  session.send(keys::kReturn);
  return testing::AssertionSuccess();
}

testing::AssertionResult waitForTitle(TerminalSession& session) {
  // Panel row 17 is screen row 17; the panel starts at screen column 4.
  if (auto shown = session.waitForTextAt(4, 17, kPressReturn); !shown) return shown;
  return session.waitForCursor(Position{4 + static_cast<int>(kPressReturn.size()), 17});
}

testing::AssertionResult answerTitle(TerminalSession& session, std::string_view typed) {
  if (auto shown = waitForTitle(session); !shown) return shown;
  session.send(typed);
  session.send(keys::kReturn);
  return testing::AssertionSuccess();
}

testing::AssertionResult answerAnotherWorld(TerminalSession& session, std::string_view typed) {
  return answerPrompt(session, kAnotherWorld, typed);
}

testing::AssertionResult runPassToAnotherWorld(TerminalSession& session, const PassAnswers& answers) {
  if (auto step = answerTitle(session, answers.title); !step) return step;
  return waitForPrompt(session, kAnotherWorld);
}

std::string passInput(const PassAnswers& answers) { return answers.title + "\n"; }

testing::AssertionResult endedWithTerminalRestored(TerminalSession& session, int& status) {
  if (auto ended = session.waitForExit(status); !ended) return ended;
  if (session.altScreen()) {
    return testing::AssertionFailure() << "the alternate screen is still shown\n" << session.dump();
  }
  if (!session.cursorVisible()) return testing::AssertionFailure() << "the cursor is left hidden";
  termios modes{};
  return session.modesNow(modes);
}

}  // namespace e2e
