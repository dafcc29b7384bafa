// Physical and social characteristics: size to law level.
#pragma once

// Each makes one two-dice roll and writes its field of world.
void generateSize();
void generateAtmosphere();     // needs size
void generateHydrographics();  // needs size and atmosphere
void generatePopulation();
void generateGovernment();  // needs population
void generateLawLevel();    // needs government
