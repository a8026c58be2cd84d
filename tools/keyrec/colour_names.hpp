#pragma once
// The 16 text colours by name, and attribute bytes written as "FOREGROUND [on BACKGROUND] [blink]".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyrec {

// Colour 0-15 for a name such as "lightcyan" or "light-cyan" (any case); nothing if unknown.
std::optional<int> colourOfName(std::string_view name);

std::string_view nameOfColour(int colour);

// "yellow", "magenta on lightgrey", "white on blue blink": the background is left out when black.
std::string describeAttribute(std::uint8_t attribute);

}  // namespace keyrec
