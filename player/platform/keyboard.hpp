#pragma once
// The keyboard: PC key codes from the type-ahead buffer. An extended key comes as two codes,
// 0 and then its scan code.

#include <cstdint>

namespace player {

// True when a key code waits, the pending scan code of an extended key included, or a noted
// Ctrl+Break (which readKey then acts on). Takes nothing.
bool keyAvailable();
// Waits for a key code and takes it. A noted Ctrl+Break is acted on first (the Ctrl+Break stop).
std::uint8_t readKey();

}  // namespace player
