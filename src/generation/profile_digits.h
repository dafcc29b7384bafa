// One-character profile digits for the numeric characteristics.
#pragma once

#include "generation/world_record.h"

// 0-9 as digits, 10-19 as A-J, 20 as L (never K); '?' outside 0 to 20.
ProfileDigit profileDigit(int value);

// Writes the seven digit fields from size, atmosphere, hydrographics,
// population, government, law level and tech level; the numbers are kept.
void encodeProfileDigits();
