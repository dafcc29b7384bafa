// Six-sided dice over the random source.
#pragma once

#include <cstdint>

// Two dice into world.lastRoll: die1 is the first draw, die2 the second.
void rollTwoDice();

// One die, 1 to 6; world.lastRoll is left alone.
std::int16_t rollDie();
