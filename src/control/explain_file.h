// The dialogue's --explain FILE: the dice behind each world, appended to
// FILE as the table of --record is appended to, each world's lines whole
// under the file's lock.
#pragma once

#include <cstdint>
#include <string_view>

// Opens FILE for appending before the first world, so that a wrong path
// stops the program at once with the run-time error.
void openExplainFile(std::string_view path);
bool explainFileOpen();

// Attaches the world's journal before its first roll, when FILE is open.
void startNotingDice();
// Takes the journal off after the rules; then appends the world's lines
// (heading and a line a rule) for the world drawn from `seed`, with its name
// and hex location as typed.
void stopNotingDice();
void appendWorldDice(std::uint64_t seed);
