// Which names may be given. The words are those of the list in
// data/naughty-words and the filter's own stems in data/name-stems.txt,
// compared without case: a name holds none of four letters or more anywhere,
// and is none of three letters or fewer, alone or with s or es added.
#pragma once

#include <string_view>

bool nameIsFit(std::string_view name);
