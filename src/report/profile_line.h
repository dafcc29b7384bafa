// The one-line "UNIVERSAL WORLD PROFILE" of the current world. The screen
// report (page 3) and the world file (line 22) both write it as one text.
#pragma once

#include <string>

// Name cells, blank, hex location right-aligned in 6, blank, starport and
// the digits size..law, "-", tech digit, bases field, profile items of the set
// trade codes, three blanks, travel zone, population multiplier, planetoid
// belts, gas giants. 42 characters plus 3 per trade code plus 3 when the
// non-military base comes with a naval or scout base.
std::string composeProfileLine();

// The letters of the bases field: A for naval and scout, else N or S, then
// M for the non-military base; empty with no base.
std::string baseLetters();
