#include "renamer/platform/keyboard.hpp"

#include "pc/pc.hpp"

namespace renamer {
namespace {

// How long a poll that finds no key waits for one, so a polling loop does not spin.
constexpr int kPollWaitMs = 10;

}  // namespace

std::string pollKey() {
  pc::Keyboard& keyboard = pc::machine().keyboard;
  if (keyboard.empty()) pc::host().pollInput(kPollWaitMs);
  if (keyboard.empty()) return {};
  std::string key(1, static_cast<char>(keyboard.take()));
  if (key[0] == 0 && !keyboard.empty()) key += static_cast<char>(keyboard.take());
  return key;
}

}  // namespace renamer
