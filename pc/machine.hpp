#pragma once
// The emulated PC's state: the display in its current mode, the keyboard buffer, the text
// font and the cursor shape. Pure state; the host shows it and feeds it input. Every operation
// on the display records its damage (pc/damage.hpp), and the host draws from that record.

#include <cstdint>

#include "pc/damage.hpp"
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

class Machine {
 public:
  TextScreen text;
  GraphicScreen graphic;
  Keyboard keyboard;

  VideoMode mode() const { return mode_; }
  // The text mode as a mode switch leaves it: cleared, built-in font, default cursor.
  void setTextMode();
  // The graphic mode as a mode switch leaves it: all attribute 0, standard palette.
  void setGraphicMode();

  // Font block 0 of the text screen.
  const Font& textFont() const { return textFont_; }
  void setTextFont(const Font& font);
  CursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape shape);

  // What changed since the record was last taken; taking it starts a fresh one.
  Damage damage() const;
  Damage takeDamage();
  // The listener hears of every operation on either screen and on the machine.
  void setDamageListener(DamageListener* listener);

 private:
  // Runs the steps of an operation that wipes the current screen.
  template <typename Steps>
  void wipe(Steps steps);

  VideoMode mode_ = VideoMode::text;
  Font textFont_ = builtinFont8x16();
  CursorShape cursorShape_ = kDefaultCursor;
  bool modeSet_ = false, fontChanged_ = false, cursorShapeChanged_ = false;
  ListenerLink listener_;
};

}  // namespace pc
