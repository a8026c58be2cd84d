#include "pc/machine.hpp"

namespace pc {

void Machine::setTextMode() {
  mode = VideoMode::text;
  text.fill(0x07);
  text.cursorColumn = 1;
  text.cursorRow = 1;
  text.currentAttribute = 0x07;
  textFont = builtinFont8x16();
  cursorShape = kDefaultCursor;
}

void Machine::setGraphicMode() {
  mode = VideoMode::graphic;
  graphic.reset();
}

}  // namespace pc
