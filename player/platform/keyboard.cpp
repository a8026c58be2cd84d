#include "player/platform/keyboard.hpp"

#include "pc/pc.hpp"
#include "player/platform/console.hpp"

namespace player {

bool keyAvailable() {
  pc::host().pollInput(0);
  // A Ctrl+Break counts as a key, so the next key read acts on it whatever the records do.
  return !pc::machine().keyboard.empty() || pc::host().breakPending();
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
