// The short usage that --help prints: the dialogue, its options, worlds in
// bulk and sectors read back, the files, line mode and the exit statuses.
#pragma once

#include <string_view>

std::string_view usageText();
