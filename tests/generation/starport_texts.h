// The picker screen's texts as the user must see them.
#pragma once

#include <string_view>

// Expected text is held character for character: it ends at the colon, with no trailing space or
// line break.
inline constexpr std::string_view kPickerPrompt = "Choose type..: [ DEFAULT = A ] Current choice :";
inline constexpr std::string_view kPickerMessage = "An A,B,C,D,E or X please.";

// One element per screen row, without line breaks. Leading spaces, uneven punctuation and mixed
// spellings belong to the expected text, so tidying a string changes what the screen has to show.
// Being inline, the array can be included by several test files without duplicate definitions.
inline constexpr std::string_view kPortList[] = {
    "PORT TYPES :-",
    " A.-Largest ,usually includes StarShip building yards.",
    "    All repairs possible + Engine Overhaul.",
    "    Chance of all types of bases [ie military etc.]",
    " B. 2nd largest ,SpaceShip building yards + StarShip repair dock.",
    "    All repairs possible + engine overhaul.",
    "    Good chance of naval,scout +non-military bases.",
    " C. Medium sized.Maybe SpaceShip construction.Minor-Major StS repairs.",
    "    Engine overhaul not possible.Chance of scout+ non military bases.",
    " D. Small. Minor repairs.Possibly refueling.",
    "    Engine overhaul not possible.Chance of scout base.",
    " E. Tiny.Usually just a landing strip.Maybe refuelling.",
    "    No engine overhaul possible.No bases.",
    " X. None.Crash landings !!!.",
    "    Nothing present.",
};
