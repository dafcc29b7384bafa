// The coloured frame drawn before every world, and the title screen.
#pragma once

#include "console/text_console.h"

// The panel, the console window of all dialogue: screen columns 4 to 74,
// rows 1 to 19, light grey (only the low three bits of 15 count, giving 7).
inline constexpr ConsoleWindow kPanelWindow{4, 1, 74, 19};
inline constexpr int kPanelBackground = 15;

// Makes the panel the window, with its background colour.
void selectPanel();

// Blue desktop, black shadow, light-grey panel; the panel becomes the window
// with black text on light grey and the cursor in its top-left cell.
void drawScreenFrame();

// The title in the panel; returns once Return is pressed.
void showTitleScreen();
