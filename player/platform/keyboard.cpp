#include "player/platform/keyboard.hpp"

#include "pc/pc.hpp"
#include "player/platform/console.hpp"

namespace player {

bool keyAvailable() {
  pc::host().pollInput(0);
  return !pc::machine().keyboard.empty();
}

std::uint8_t readKey() {
  pc::Keyboard& keyboard = pc::machine().keyboard;
  for (;;) {
    actOnCtrlBreak();
    if (!keyboard.empty()) return keyboard.take();
    // Sleeps until a key or a Ctrl+Break comes.
    pc::host().pollInput(pc::kUntilInput);
  }
}

}  // namespace player
