#include "player/platform/keyboard.hpp"

#include "pc/pc.hpp"
#include "player/platform/console.hpp"

namespace player {
namespace {

// How long one wait for input lasts before the Ctrl+Break check comes round again.
constexpr int kKeyWaitMs = 50;

}  // namespace

bool keyAvailable() {
  pc::host().pollInput(0);
  return !pc::machine().keyboard.empty();
}

std::uint8_t readKey() {
  pc::Keyboard& keyboard = pc::machine().keyboard;
  for (;;) {
    actOnCtrlBreak();
    if (!keyboard.empty()) return keyboard.take();
    pc::host().pollInput(kKeyWaitMs);
  }
}

}  // namespace player
