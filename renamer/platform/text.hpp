#pragma once
// Text handling the renamer's logic relies on: 8-bit characters, byte-wise comparison.

#include <string>
#include <string_view>

namespace renamer {

// Only the letters a to z change.
std::string upperCase(std::string_view text);
// Removes only the space character (code 32), at both ends.
std::string trimSpaces(std::string_view text);
// The first n characters; all of a shorter text.
std::string firstCharacters(std::string_view text, std::size_t n);
// The text before the first `separator`; all of a text without one.
std::string textBefore(std::string_view text, char separator);
// Byte for byte, telling upper from lower case.
bool containsText(std::string_view text, std::string_view wanted);

}  // namespace renamer
