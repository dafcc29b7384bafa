// The program's spine: one pass per world until the user declines another.
#pragma once

#include <string>

#include "control/explain_file.h"
#include "survey/record_file.h"

// Holds "Y" before the first pass; one character after each prompt.
extern std::string anotherAnswer;

// The files the dialogue appends each world to, each where it is open.
struct DialogueFiles {
  RecordFile record;
  ExplainFile dice;
};

[[noreturn]] void runMainLoop(DialogueFiles& files);

// "Do you wish to create another world ?" once; the outcome in anotherAnswer.
void askAnotherWorld();
