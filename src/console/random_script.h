// Test seam: scripted draws for the random source.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// While scripted, randomBelow gives the queued values in turn and logs the
// bound of every call. An exhausted script gives 0 and marks overrun.
struct RandomScript {
  bool active = false;
  bool overrun = false;
  std::deque<std::uint16_t> values;
  std::vector<std::uint16_t> bounds;
};
extern RandomScript randomScript;
void scriptDraws(std::vector<std::uint16_t> values);
void stopScriptedDraws();
