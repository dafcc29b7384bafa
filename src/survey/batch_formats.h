// The lines of a batch for the current world, each with its LF: the profile
// line, or a JSON object. The tab-separated row is the world table's
// (appendWorldRow).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// composeProfileLine() and LF.
void appendProfileLine(std::string& out);

// One JSON object: hex (null when the world has none), name, starport, the
// seven characteristics and the tech level as numbers, uwp, bases (naval,
// scout, nonMilitary), tradeCodes in their fixed order, zone, the three
// counts, nature, and the seed as a decimal string.
void appendJsonLine(std::string& out, std::uint64_t seed);

// A JSON string: the text in quotes, with what JSON requires escaped.
void appendJsonString(std::string& out, std::string_view text);
