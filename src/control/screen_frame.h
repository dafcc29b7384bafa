// The coloured frame drawn before every world, and the title screen.
#pragma once

// Blue desktop, black shadow, light-grey panel; the panel becomes the window
// with black text on light grey and the cursor in its top-left cell.
void drawScreenFrame();

// The title in the panel; returns once Return is pressed.
void showTitleScreen();
