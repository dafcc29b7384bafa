#include "generation/trade_classification.h"

#include "generation/world_record.h"

namespace {

bool between(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

void classifyTrade() {
  const int siz = world.size;
  const int atm = world.atmosphere;
  const int hyd = world.hydrographics;
  const int pop = world.population;
  const int gov = world.government;
  const int law = world.lawLevel;
  // Every classification in the fixed order, worked out in one go: a test
  // called code by code cost three times the instructions.
  const bool holds[kTradeCodeCount] = {
      between(atm, 4, 8) && between(hyd, 4, 8) && between(pop, 5, 7),      // Ag
      siz == 0 && atm == 0 && hyd == 0,                                    // As
      pop == 0 && gov == 0 && law == 0,                                    // Ba
      atm >= 2 && hyd == 0,                                                // De
      siz >= 10 && atm >= 1,                                               // Fl
      pop >= 8,                                                            // Hi
      atm <= 1 && hyd >= 1,                                                // Ic
      pop >= 9 && (between(atm, 2, 4) || atm == 7 || atm == 9),            // In
      pop <= 3,                                                            // Lo
      atm <= 3 && hyd <= 3 && pop >= 6,                                    // Na
      pop <= 6,                                                            // Ni
      between(atm, 2, 5) && hyd <= 3,                                      // Po
      (atm == 6 || atm == 8) && between(pop, 6, 8) && between(gov, 4, 9),  // Ri
      atm == 0,                                                            // Va
      hyd == 10,                                                           // Wa
  };
  for (int code = 0; code < kTradeCodeCount; ++code) {
    if (holds[code]) world.tradeCodes[static_cast<std::size_t>(code)] = 1;
  }
}
