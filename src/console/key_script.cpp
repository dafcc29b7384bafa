/*
 * Queues bytes and hands them out as keys one at a time, each decoded alone, so an Esc never joins
 * the bytes after it.
 */
#include "console/key_script.h"

#include <deque>

#include "console/result_codes.h"

namespace {

bool scripted = false;
std::deque<char> scriptedKeys;

}  // namespace

void scriptKeys(std::string_view keys) {
  scripted = true;
  scriptedKeys.insert(scriptedKeys.end(), keys.begin(), keys.end());
}

void stopScriptedKeys() {
  scripted = false;
  scriptedKeys.clear();
}

std::size_t scriptedKeysLeft() { return scriptedKeys.size(); }

bool takeScriptedKey(Key& key, int& result) {
  if (!scripted) return false;
  if (scriptedKeys.empty()) {
    // The key keeps its old value; true still stops the caller from turning to real input.
    result = kEndOfConsoleInput;
    return true;
  }
  key = keyForByte(static_cast<unsigned char>(scriptedKeys.front()));
  scriptedKeys.pop_front();
  result = kResultOk;
  return true;
}
