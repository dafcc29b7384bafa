#include "generation/trade_classification.h"

#include <bit>

#include "generation/world_record.h"

namespace {

bool between(int value, int low, int high) { return value >= low && value <= high; }

// The code's bit among the classifications that hold.
unsigned bitOf(TradeCode code, bool holds) { return unsigned{holds} << static_cast<int>(code); }

}  // namespace

void classifyTrade() {
  const int siz = world.size;
  const int atm = world.atmosphere;
  const int hyd = world.hydrographics;
  const int pop = world.population;
  const int gov = world.government;
  const int law = world.lawLevel;
  // Every classification in the fixed order, worked out in one go as a bit
  // each, and only the codes that hold are set: no call per code, and no
  // pass over all fifteen flags.
  using enum TradeCode;
  unsigned held = 0;
  held |= bitOf(Ag, between(atm, 4, 8) && between(hyd, 4, 8) && between(pop, 5, 7));
  held |= bitOf(As, siz == 0 && atm == 0 && hyd == 0);
  held |= bitOf(Ba, pop == 0 && gov == 0 && law == 0);
  held |= bitOf(De, atm >= 2 && hyd == 0);
  held |= bitOf(Fl, siz >= 10 && atm >= 1);
  held |= bitOf(Hi, pop >= 8);
  held |= bitOf(Ic, atm <= 1 && hyd >= 1);
  held |= bitOf(In, pop >= 9 && (between(atm, 2, 4) || atm == 7 || atm == 9));
  held |= bitOf(Lo, pop <= 3);
  held |= bitOf(Na, atm <= 3 && hyd <= 3 && pop >= 6);
  held |= bitOf(Ni, pop <= 6);
  held |= bitOf(Po, between(atm, 2, 5) && hyd <= 3);
  held |= bitOf(Ri, (atm == 6 || atm == 8) && between(pop, 6, 8) && between(gov, 4, 9));
  held |= bitOf(Va, atm == 0);
  held |= bitOf(Wa, hyd == 10);
  for (; held != 0; held &= held - 1) {
    world.tradeCodes[static_cast<std::size_t>(std::countr_zero(held))] = 1;
  }
}
