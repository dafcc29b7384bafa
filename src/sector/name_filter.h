// Which names may be given: none that is, compared without case, a word of
// the list in data/naughty-words, and none that holds one of a few offensive
// stems anywhere.
#pragma once

#include <string_view>

bool nameIsFit(std::string_view name);
