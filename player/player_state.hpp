#pragma once
// The player's state, one instance of each item for the whole run. The main sequence owns it;
// the recording reader sets the record colours and the keystroke interpreter reads them.

#include <cstdint>

namespace player {

inline constexpr std::uint16_t kSlowestStepDelayMs = 108;
// The key code that stands for "no key this cycle": neither a speed key nor Esc.
inline constexpr std::uint8_t kNoKey = '~';

// Milliseconds waited before each record is acted on; changed only by the speed keys.
extern std::uint16_t stepDelay;
// Insert mode of the keystroke interpreter; toggled only by the recorded Ins key.
extern bool insertMode;
// The key code taken from the keyboard in the current playback cycle, kNoKey when none.
extern std::uint8_t userKey;

// Colours of the last record read: foreground 0-15, background 0-7, blink 0 or 128.
extern std::uint8_t recordForeground;
extern std::uint8_t recordBackground;
extern std::uint8_t recordBlink;

}  // namespace player
