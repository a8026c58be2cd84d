#include "renamer/platform/keyboard.hpp"

#include "pc/pc.hpp"

namespace renamer {

std::string pollKey() {
  pc::Keyboard& keyboard = pc::machine().keyboard;
  // Nothing else happens while the program polls for a key: the poll sleeps until one comes.
  if (keyboard.empty()) pc::host().pollInput(pc::kUntilInput);
  if (keyboard.empty()) return {};
  std::string key(1, static_cast<char>(keyboard.take()));
  if (key[0] == 0 && !keyboard.empty()) key += static_cast<char>(keyboard.take());
  return key;
}

}  // namespace renamer
