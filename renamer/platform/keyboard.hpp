#pragma once

#include <string>
#include <string_view>

namespace renamer {

// The next key as one character, or two (code 0, then the scan code) for an extended key; Ctrl+C
// gives the character with code 3. When no key waits, it waits for one without spinning, and
// may still come back with the empty text (callers poll in a loop).
std::string pollKey();

inline constexpr std::string_view kCtrlC = "\x03";

}  // namespace renamer
