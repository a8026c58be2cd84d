#pragma once
// UTF-8 encoding of one character.

#include <string>

namespace pc::terminal {

void appendUtf8(std::string& out, char32_t character);

}  // namespace pc::terminal
