#pragma once
// The speaker and the millisecond delay.

#include <cstdint>

namespace player {

// Sounds a square wave until toneOff; 18 Hz or less is below what the speaker's timer can
// divide down to and is ignored.
void toneOn(std::uint16_t frequencyHz);
void toneOff();
// Returns after that many milliseconds on the host's monotonic clock; 0 returns at once.
void delayMs(std::uint16_t milliseconds);

}  // namespace player
