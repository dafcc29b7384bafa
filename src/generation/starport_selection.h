// The nature of the region and the starport class, picked or rolled.
#pragma once

#include <cstdint>

// The whole step: the nature prompt until 1 to 4, then the starport
// question until y, Y, n or N, then the picker or the roll.
void chooseStarport();

// One two-dice roll on the table of world.nature (1 to 4). Writes nothing.
void rollStarport();

// The picker screen until a valid class; then the screen frame is drawn
// again, which leaves the panel empty and current.
void pickStarportByHand();

// Letter box 1 to 6 (A, B, C, D, E, X): black on red at screen column
// 10 + 2 * box, rows 18 and 19, the letter in the upper cell.
void drawLetterBox(std::int16_t box);

// The picker screen as it stands while an answer is typed: the list, the
// message after a refused answer, the prompt on panel row 17, the six
// letter boxes and the choice box showing A with the cursor in its lower
// cell, which is left as the window.
void drawPickerScreen(bool afterRefusal);
