// The one-line "UNIVERSAL WORLD PROFILE". The screen report (page 3) and the
// world file (line 22) write it for the current world; a batch writes it for
// each of its worlds.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "report/world_words.h"

// The fields of the line, in order.
struct ProfileParts {
  std::string_view nameCells;          // the name, blank-padded to 15 characters
  std::string_view hexLocation;        // right-aligned in 6
  std::array<char, kUwpLength> uwp{};  // in the profile line's own digits
  std::string_view baseLetters;        // each between blanks; three blanks for none
  std::string_view remarks;            // the trade codes one blank apart, each then followed by one
  char zone = 'G';
  std::array<char, 3> pbg{};
};

// Name cells, blank, hex location right-aligned in 6, blank, starport and
// the digits size..law, "-", tech digit, bases field, profile items of the set
// trade codes, three blanks, travel zone, population multiplier, planetoid
// belts, gas giants. 42 characters plus 3 per trade code plus 3 when the
// non-military base comes with a naval or scout base.
void appendProfileLine(std::string& out, const ProfileParts& parts);

// The line of the current world.
std::string composeProfileLine();
