#include "console/keyboard.h"

#include <deque>

#include "console/line_mode.h"
#include "console/runtime_error.h"
#include "console/terminal.h"

namespace {

bool scripted = false;
std::deque<char> scriptedKeys;

}  // namespace

Key keyForByte(unsigned char byte) {
  if (byte >= 32 && byte <= 126) return Key{KeyKind::Character, static_cast<char>(byte)};
  if (byte == '\r' || byte == '\n') return Key{KeyKind::Enter, 0};
  if (byte == 8 || byte == 127) return Key{KeyKind::Backspace, 0};
  if (byte == 27) return Key{KeyKind::Escape, 0};
  return Key{};
}

int readKey(Key& key) {
  if (scripted) {
    if (scriptedKeys.empty()) return kEndOfConsoleInput;
    key = keyForByte(static_cast<unsigned char>(scriptedKeys.front()));
    scriptedKeys.pop_front();
    return kResultOk;
  }
  if (terminalActive()) return terminalReadKey(key);
  return lineModeReadKey(key);
}

void scriptKeys(std::string_view keys) {
  scripted = true;
  scriptedKeys.insert(scriptedKeys.end(), keys.begin(), keys.end());
}

void stopScriptedKeys() {
  scripted = false;
  scriptedKeys.clear();
}
