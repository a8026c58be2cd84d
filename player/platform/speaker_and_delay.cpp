/*
 * Hands tones and delays to the host, leaving out frequencies up to 18 Hz and waits of 0 ms, which
 * never reach it.
 */
#include "player/platform/speaker_and_delay.hpp"

#include "pc/pc.hpp"

namespace player {
namespace {

constexpr std::uint16_t kHighestIgnoredFrequencyHz = 18;

}  // namespace

void toneOn(std::uint16_t frequencyHz) {
  if (frequencyHz <= kHighestIgnoredFrequencyHz) return;
  pc::host().toneOn(frequencyHz);
}

void toneOff() {
  pc::host().toneOff();
}

void delayMs(std::uint16_t milliseconds) {
  if (milliseconds == 0) return;
  pc::host().delayMs(milliseconds);
}

}  // namespace player
