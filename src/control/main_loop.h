// The program's spine: one pass per world until the user declines another.
#pragma once

#include <string>

// Holds "Y" before the first pass; one character after each prompt.
extern std::string anotherAnswer;

[[noreturn]] void runMainLoop();

// "Do you wish to create another world ?" once; the outcome in anotherAnswer.
void askAnotherWorld();
