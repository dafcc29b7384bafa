// A world's name as the map sets it within its hex: on one line at the
// usual size where it fits; a longer one on two lines, broken at a blank or
// after a hyphen, or, one word too long to fit even smaller, within the word
// with a hyphen; never below 70 % of the usual size.
#pragma once

#include <string>
#include <string_view>

inline constexpr double kLeastNameShare = 0.7;

struct NameLines {
  std::string first;
  std::string second;  // empty for a name on one line
  double size = 0;
};

// The lines of the name and their size, for a line `width` wide at most at
// the `usual` size (and at most `twoLineSize` for two lines), by the
// average advance of DejaVu Sans.
NameLines nameLines(std::string_view name, double width, double usual, double twoLineSize);
