#pragma once

#include <string>
#include <string_view>

namespace renamer {

// Returns at once: the empty text when no key waits, else the next key as one character, or two
// (code 0, then the scan code) for an extended key. Ctrl+C gives the character with code 3.
std::string pollKey();

inline constexpr std::string_view kCtrlC = "\x03";

}  // namespace renamer
