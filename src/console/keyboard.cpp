/*
 * Chooses the key source afresh on each call, so scripting may start or stop between keys.
 */
#include "console/keyboard.h"

#include "console/key_script.h"
#include "console/line_mode.h"
#include "console/terminal.h"

int readKey(const ScreenView& screen, Key& key) {
  if (int result = 0; takeScriptedKey(key, result)) return result;
  if (terminalActive()) return terminalReadKey(screen, key);
  return lineModeReadKey(key);
}
