/*
 * Runs the world rules in a fixed sequence over the shared record, where later steps read what
 * earlier ones stored.
 */
#include "generation/generate_world.h"

#include "generation/characteristics.h"
#include "generation/counts_and_zone.h"
#include "generation/profile_digits.h"
#include "generation/tech_and_bases.h"
#include "generation/trade_classification.h"

void generateWorldRules() {
  generateSize();
  generateAtmosphere();
  generateHydrographics();
  generatePopulation();
  generateGovernment();
  generateLawLevel();
  generateTechLevel();
  generateBases();
  classifyTrade();
  // Must follow the tech level, since the digits are copies of finished numbers.
  encodeProfileDigits();
  generatePopulationMultiplier();
  generateGasGiants();
  generatePlanetoidBelts();
  determineTravelZone();
}
