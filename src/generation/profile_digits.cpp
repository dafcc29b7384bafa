/*
 * Turns the numeric characteristics in the shared record into one display character each.
 */
#include "generation/profile_digits.h"

ProfileDigit profileDigit(int value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  // 10 gives A and 19 gives J, so the letters stop short of K and 20 needs its own line.
  if (value >= 10 && value <= 19) return static_cast<char>('A' + (value - 10));
  if (value == 20) return 'L';
  return '?';
}

void encodeProfileDigits() {
  world.sizeDigit = profileDigit(world.size);
  world.atmosphereDigit = profileDigit(world.atmosphere);
  world.hydrographicsDigit = profileDigit(world.hydrographics);
  world.populationDigit = profileDigit(world.population);
  world.governmentDigit = profileDigit(world.government);
  world.lawDigit = profileDigit(world.lawLevel);
  world.techDigit = profileDigit(world.techLevel);
}
