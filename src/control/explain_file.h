// The dialogue's --explain FILE: the dice behind each world, appended to
// FILE as the table of --record is appended to, each world's lines whole
// under the file's lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text_file.h"
#include "generation/roll_journal.h"

// FILE, held by the dialogue from before the first world, and the journal
// each world's dice are noted in.
struct ExplainFile {
  TextFile file = describedFile("the dice file", {});
  RollJournal journal;
};

// Opens FILE for appending before the first world, so that a wrong path
// stops the program at once with the run-time error.
void openExplainFile(ExplainFile& dice, std::string_view path);
bool explainFileOpen(const ExplainFile& dice);

// Attaches the world's journal before its first roll, when FILE is open.
void startNotingDice(ExplainFile& dice);
// Takes the journal off after the rules; then appends the world's lines
// (heading and a line a rule) for the world drawn from `seed`, with its name
// and hex location as typed.
void stopNotingDice();
void appendWorldDice(ExplainFile& dice, std::uint64_t seed);
