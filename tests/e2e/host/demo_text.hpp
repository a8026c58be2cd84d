#pragma once
// The terminal demo's text screen, which its tests also draw on a model of their own to know
// the picture the demo must leave.

#include <cstdint>
#include <string_view>

#include "pc/machine.hpp"

namespace demo {

inline void print(pc::TextScreen& text, int column, int row, std::string_view characters,
                  std::uint8_t attribute) {
  for (const char character : characters) {
    text.put(column++, row, pc::Cell{static_cast<std::uint8_t>(character), attribute});
  }
}

inline void drawText(pc::Machine& machine) {
  pc::TextScreen& text = machine.text;
  print(text, 1, 1, "Hello", pc::makeAttribute(14, 1));
  print(text, 1, 2, "Blink", pc::makeAttribute(4, 0, true));
  print(text, 1, 3, "\xC9\xCD\xBB \x01 \xB0", 0x07);
  print(text, 1, 10, "keys:", 0x07);
  text.setCursor(10, 5);
}

}  // namespace demo
