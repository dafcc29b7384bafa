// Technology level and bases.
#pragma once

// One die plus the modifiers of starport, size, atmosphere, hydrographics,
// population and government; never below 0.
void generateTechLevel();

// Zero to three two-dice rolls by starport; only ever sets base flags.
void generateBases();
