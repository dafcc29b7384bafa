// The one record of the world being generated.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class TradeCode : int { Ag, As, Ba, De, Fl, Hi, Ic, In, Lo, Na, Ni, Po, Ri, Va, Wa };
constexpr int kTradeCodeCount = 15;
constexpr std::array<TradeCode, kTradeCodeCount> kAllTradeCodes = {
    TradeCode::Ag, TradeCode::As, TradeCode::Ba, TradeCode::De, TradeCode::Fl,
    TradeCode::Hi, TradeCode::Ic, TradeCode::In, TradeCode::Lo, TradeCode::Na,
    TradeCode::Ni, TradeCode::Po, TradeCode::Ri, TradeCode::Va, TradeCode::Wa};

// The two letters of a trade classification, e.g. "Ag". The table stands
// outside the function, made once rather than at each call.
inline constexpr std::array<std::string_view, kTradeCodeCount> kTradeCodeTexts = {
    "Ag", "As", "Ba", "De", "Fl", "Hi", "Ic", "In", "Lo", "Na", "Ni", "Po", "Ri", "Va", "Wa"};
constexpr std::string_view tradeCodeText(TradeCode code) {
  return kTradeCodeTexts[static_cast<std::size_t>(code)];
}

// Region natures held in WorldRecord::nature; 0 until asked.
enum RegionNature : std::int16_t { Backwater = 1, Standard = 2, Mature = 3, Cluster = 4 };

// A profile digit is one character: 0-9, A-J, or L for 20.
using ProfileDigit = char;

// One character of the name, a text of its own: its byte, or the two to
// four bytes of a UTF-8 character.
struct NameCell {
  std::array<char, 4> bytes{' '};
  std::uint8_t length = 1;
  std::string_view text() const { return {bytes.data(), length}; }
  bool operator==(const NameCell&) const = default;
};
constexpr std::size_t kNameCellCount = 15;

struct LastRoll {
  std::int16_t die1 = 0;
  std::int16_t die2 = 0;
  std::int16_t rollTotal = 0;
};

// Flags hold 0 (absent) or 1 (present).
struct WorldRecord {
  std::int16_t nature = 0;
  char starport = 'A';
  std::int16_t size = 0;
  std::int16_t atmosphere = 0;
  std::int16_t hydrographics = 0;
  std::int16_t population = 0;
  std::int16_t government = 0;
  std::int16_t lawLevel = 0;
  std::int16_t techLevel = 0;
  std::int16_t navalBase = 0;
  std::int16_t scoutBase = 0;
  std::int16_t nonMilitaryBase = 0;
  std::array<std::int16_t, kTradeCodeCount> tradeCodes{};
  ProfileDigit sizeDigit = '0';
  ProfileDigit atmosphereDigit = '0';
  ProfileDigit hydrographicsDigit = '0';
  ProfileDigit populationDigit = '0';
  ProfileDigit governmentDigit = '0';
  ProfileDigit lawDigit = '0';
  ProfileDigit techDigit = '0';
  std::int16_t populationMultiplier = 0;
  std::int16_t gasGiants = 0;
  std::int16_t planetoidBelts = 0;
  char travelZone = 'G';
  std::array<NameCell, kNameCellCount> nameCells{};
  std::string hexLocation;  // at most 5 characters
  LastRoll lastRoll;

  std::int16_t& trade(TradeCode code) { return tradeCodes[static_cast<int>(code)]; }
  std::int16_t trade(TradeCode code) const { return tradeCodes[static_cast<int>(code)]; }
};

// The program-wide record, owned by the main loop for the whole run.
extern WorldRecord world;

// The name cells as one text: the name, then its blanks.
std::string nameCellsText(const WorldRecord& record);
// Fills the name cells from a name of ASCII and UTF-8 characters: a
// character a cell from the first, blanks in the rest; characters past the
// cells are dropped.
void setNameCells(WorldRecord& record, std::string_view name);

// Clears nature, the bases, the trade classifications, the counts and the
// last roll, and sets the travel zone to G. Every other field is kept.
void resetWorld();
