#include "generation/trade_classification.h"

#include "generation/world_record.h"

namespace {

bool between(int value, int low, int high) { return value >= low && value <= high; }

bool holds(TradeCode code) {
  const int siz = world.size;
  const int atm = world.atmosphere;
  const int hyd = world.hydrographics;
  const int pop = world.population;
  const int gov = world.government;
  const int law = world.lawLevel;
  switch (code) {
    case TradeCode::Ag: return between(atm, 4, 8) && between(hyd, 4, 8) && between(pop, 5, 7);
    case TradeCode::As: return siz == 0 && atm == 0 && hyd == 0;
    case TradeCode::Ba: return pop == 0 && gov == 0 && law == 0;
    case TradeCode::De: return atm >= 2 && hyd == 0;
    case TradeCode::Fl: return siz >= 10 && atm >= 1;
    case TradeCode::Hi: return pop >= 8;
    case TradeCode::Ic: return atm <= 1 && hyd >= 1;
    case TradeCode::In: return pop >= 9 && (between(atm, 2, 4) || atm == 7 || atm == 9);
    case TradeCode::Lo: return pop <= 3;
    case TradeCode::Na: return atm <= 3 && hyd <= 3 && pop >= 6;
    case TradeCode::Ni: return pop <= 6;
    case TradeCode::Po: return between(atm, 2, 5) && hyd <= 3;
    case TradeCode::Ri: return (atm == 6 || atm == 8) && between(pop, 6, 8) && between(gov, 4, 9);
    case TradeCode::Va: return atm == 0;
    case TradeCode::Wa: return hyd == 10;
  }
  return false;
}

}  // namespace

void classifyTrade() {
  for (TradeCode code : kAllTradeCodes) {
    if (holds(code)) world.trade(code) = 1;
  }
}
