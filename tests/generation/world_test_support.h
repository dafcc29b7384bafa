// Helpers for rule tests: scripted dice and the world as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/random_script.h"
#include "console/random_source.h"
#include "generation/world_record.h"

// The draw that makes a die show face f.
inline std::uint16_t face(int f) { return static_cast<std::uint16_t>(f - 1); }

// Draws for two-dice rolls with the given totals (2 to 12), each total
// split into a first and a second die.
inline std::vector<std::uint16_t> rolls(std::initializer_list<int> totals) {
  std::vector<std::uint16_t> draws;
  for (int total : totals) {
    const int first = total > 7 ? 6 : total - 1;
    draws.push_back(face(first));
    draws.push_back(face(total - first));
  }
  return draws;
}

// Draw lists one after the other.
inline std::vector<std::uint16_t> join(std::initializer_list<std::vector<std::uint16_t>> parts) {
  std::vector<std::uint16_t> draws;
  for (const auto& part : parts) draws.insert(draws.end(), part.begin(), part.end());
  return draws;
}

// Bounds logged for `count` draws of one die each.
inline std::vector<std::uint16_t> dieBounds(std::size_t count) {
  return std::vector<std::uint16_t>(count, 6);
}

// Every script used exactly: nothing left over, nothing drawn past the end.
inline void expectScriptUsedUp() {
  EXPECT_TRUE(randomScript.values.empty()) << randomScript.values.size() << " draws left over";
  EXPECT_FALSE(randomScript.overrun) << "more draws than scripted";
}

// The trade codes set, in order, e.g. "As Ba Lo".
inline std::string tradeCodesSet() {
  std::string text;
  for (TradeCode code : kAllTradeCodes) {
    if (world.trade(code) != 1) continue;
    if (!text.empty()) text += ' ';
    text += tradeCodeText(code);
  }
  return text;
}

// The seven profile digits, size to tech level.
inline std::string profileDigits() {
  return {world.sizeDigit,       world.atmosphereDigit, world.hydrographicsDigit,
          world.populationDigit, world.governmentDigit, world.lawDigit,
          world.techDigit};
}

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override { resetWorld(); }
  void TearDown() override { stopScriptedDraws(); }
};
