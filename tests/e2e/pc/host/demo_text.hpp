#pragma once
// The terminal demo's text screens, which its tests also draw on a model of their own to know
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

// The "wipes" demo's two text screens: a line, then a clear to blue and another line.
inline void drawBeforeClear(pc::Machine& machine) {
  print(machine.text, 1, 3, "line before the clear", 0x07);
}
inline void clearAndDrawBeforeSwitch(pc::Machine& machine) {
  machine.text.fill(0x1F);
  print(machine.text, 1, 4, "line before the switch", 0x1F);
}

}  // namespace demo
