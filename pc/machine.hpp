#pragma once
// The emulated PC's state: the display in its current mode, the keyboard buffer, the text
// font and the cursor shape. Pure state; the host shows it and feeds it input.

#include <cstdint>

#include "pc/font.hpp"
#include "pc/graphic_screen.hpp"
#include "pc/keyboard.hpp"
#include "pc/text_screen.hpp"

namespace pc {

enum class VideoMode { text, graphic };

// Cursor scan lines of an 8x16 cell; a start line with bit 5 set hides the cursor.
struct CursorShape {
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;
  bool hidden() const { return (startLine & 0x20) != 0; }
  bool operator==(const CursorShape&) const = default;
};
constexpr CursorShape kDefaultCursor{6, 7};

struct Machine {
  VideoMode mode = VideoMode::text;
  TextScreen text;
  GraphicScreen graphic;
  Keyboard keyboard;
  Font textFont = builtinFont8x16();  // font block 0 of the text screen
  CursorShape cursorShape = kDefaultCursor;

  // The text mode as a mode switch leaves it: cleared, built-in font, default cursor.
  void setTextMode();
  // The graphic mode as a mode switch leaves it: all attribute 0, standard palette.
  void setGraphicMode();
};

}  // namespace pc
