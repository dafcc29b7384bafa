// The sixteen colours of the text console by name. Text takes all sixteen; a
// background keeps only the low three bits, so 8 to 15 give 0 to 7.
#pragma once

#include <array>

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// The sixteen colours as a VGA text screen shows them, as RGB: what the
// atlas's report pages are drawn in.
inline constexpr std::array<const char*, 16> kColourRgb{
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// A terminal numbers the eight low colours in another order (black, red,
// green, yellow, blue, magenta, cyan, white): its palette index of each
// console colour 0 to 7. Blue and red trade places, as do cyan and brown, so
// the order is its own inverse.
inline constexpr std::array<int, 8> kTerminalColourIndex{0, 4, 2, 6, 1, 5, 3, 7};

// A terminal without colours shows the light-grey background in reverse
// video and every other background plain.
inline constexpr bool showsInReverse(int background) { return (background & 7) == kLightGrey; }
