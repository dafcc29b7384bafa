// Population multiplier, gas giants, planetoid belts and travel zone.
#pragma once

// A coin then a value below 5; the coin adds 5. Both are always drawn.
void generatePopulationMultiplier();

// A presence roll, then a count roll only on 5 or more.
void generateGasGiants();

// A presence roll, then a count roll only on 8 or more.
void generatePlanetoidBelts();

// A or R for the listed government and law level pairs; otherwise the
// zone is left as it is (G after resetWorld).
void determineTravelZone();
