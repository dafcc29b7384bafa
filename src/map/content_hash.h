// SHA-256 of a text, in base64 as a Content-Security-Policy names an inline
// script or style by its hash ('sha256-...').
#pragma once

#include <string>
#include <string_view>

std::string sha256Base64(std::string_view text);
