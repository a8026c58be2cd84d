#pragma once
// Code page 437: the PC's character set, as Unicode.

#include <cstdint>
#include <optional>

namespace pc {

// The Unicode character a code stands for on screen; 0, 32 and 255 show as a space.
char32_t cp437ToUnicode(std::uint8_t code);
// The code for a Unicode character, if code page 437 has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

}  // namespace pc
