// The screen report: three pages in the panel, with the name and hex
// location questions between the second and the third.
#pragma once

// Page 1, page 2 with the two questions, page 3; returns after Enter on page 3.
void showWorldReport();

// The pages one by one, in the order showWorldReport calls them. Each
// clears the window first and ends with its wait, leaving the page shown.
void showCharacteristicsPage();  // page 1, "Press Enter"
void showTradeAndCountsPage();   // page 2, fills nameCells and hexLocation
void showProfilePage();          // page 3, "UNIVERSAL WORLD PROFILE"
