// Every rule that follows the starport choice, in draw order.
#pragma once

// Characteristics, tech level, bases, trade codes, profile digits, counts
// and travel zone. Expects resetWorld and a starport beforehand.
void generateWorldRules();
