// The cells of the 80 x 25 screen, shared by the console model and the
// terminal that shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// A cell shows one character: its byte, or the first byte of its UTF-8
// sequence with the rest in `trailing` (0 past its end; all 0 for a byte).
struct ConsoleCell {
  char character = ' ';
  std::uint8_t textColour = 7;        // 0 to 15
  std::uint8_t backgroundColour = 0;  // 0 to 7
  std::array<char, 3> trailing{};
  bool operator==(const ConsoleCell&) const = default;
};

using ScreenCells = std::array<std::array<ConsoleCell, kScreenColumns>, kScreenRows>;

// What a key source is handed to show before it waits: the cells and the
// cursor, 0-based on the screen.
struct ScreenView {
  const ScreenCells& cells;
  int cursorRow = 0;
  int cursorColumn = 0;
};
