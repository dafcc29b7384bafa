/*
 * Hands out bytes queued by a test as keys, one per call. Scripting lasts from scriptKeys until
 * stopScriptedKeys even when the queue runs dry, which then reads as end of input instead of
 * passing to another source.
 */
#include "console/key_script.h"

#include <array>
#include <deque>

#include "console/character_set.h"
#include "console/key_decoder.h"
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

namespace {

// The next scripted key: each byte a key, but for the bytes of a UTF-8
// character, as a terminal sends them.
Key nextScriptedKey() {
  const auto first = static_cast<unsigned char>(scriptedKeys.front());
  if (first < 0x80 || !charactersAreUtf8()) {
    scriptedKeys.pop_front();
    return keyForByte(first);
  }
  std::array<unsigned char, 4> bytes{};
  std::size_t count = 0;
  for (; count < bytes.size() && count < scriptedKeys.size(); ++count) {
    bytes[count] = static_cast<unsigned char>(scriptedKeys[count]);
  }
  // The queue holds all there is, so the wait counts as over and a sequence cut short still gives
  // a key. With C3 A9 78 queued, used is 2 and 78 stays for the next call.
  const DecodedKey decoded = decodeUtf8Key({bytes.data(), count}, true);
  scriptedKeys.erase(scriptedKeys.begin(),
                     scriptedKeys.begin() + static_cast<std::ptrdiff_t>(decoded.used));
  return decoded.key;
}

}  // namespace

bool takeScriptedKey(Key& key, int& result) {
  if (!scripted) return false;
  if (scriptedKeys.empty()) {
    result = kEndOfConsoleInput;
    return true;
  }
  key = nextScriptedKey();
  result = kResultOk;
  return true;
}
