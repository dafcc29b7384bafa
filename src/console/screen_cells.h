// The cells of the 80 x 25 screen, shared by the console model and the
// terminal that shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// A cell shows one character: its byte, or the first byte of its UTF-8
// sequence with the rest in `trailing` (0 past its end; all 0 for a byte).
struct ConsoleCell {
  char character = ' ';
  std::uint8_t textColour = 7;        // 0 to 15
  std::uint8_t backgroundColour = 0;  // 0 to 7
  std::array<char, 3> trailing{};
  // Compared as bytes, in one go rather than member by member.
  bool operator==(const ConsoleCell& other) const {
    return std::memcmp(this, &other, sizeof other) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<ConsoleCell>, "cells compare as bytes");

using ScreenCells = std::array<std::array<ConsoleCell, kScreenColumns>, kScreenRows>;

// For each row, a number that changes whenever its cells may have: a row
// whose number is as before holds the cells it held then.
using RowRevisions = std::array<std::uint32_t, kScreenRows>;

// What a key source is handed to show before it waits: the cells and the
// cursor, 0-based on the screen, and the rows' revisions where known.
struct ScreenView {
  const ScreenCells& cells;
  int cursorRow = 0;
  int cursorColumn = 0;
  const RowRevisions* revisions = nullptr;
};
