/*
 * Tracks the tone in force and whether its end was already sent, so that each call outputs only
 * the changes still needed.
 */
#include "pc/host/speaker_switch.hpp"

namespace pc {

void SpeakerSwitch::toneOn(unsigned frequencyHz, std::int64_t atNs) {
  output_(frequencyHz, atNs);
  frequencyHz_ = frequencyHz;
  endGiven_ = false;
}

void SpeakerSwitch::toneOff(std::int64_t atNs) {
  if (frequencyHz_ == 0) return;
  if (!endGiven_) output_(0, atNs);
  frequencyHz_ = 0;
  endGiven_ = false;
}

void SpeakerSwitch::delaying(std::int64_t startNs, std::int64_t endNs) {
  if (frequencyHz_ == 0) return;
  // Consecutive delays rejoin the tone here before a new end is given, otherwise it would stay
  // silent through the second delay.
  carryOn(startNs);
  output_(0, endNs);
  endGiven_ = true;
}

void SpeakerSwitch::waitingOpenEnded(std::int64_t atNs) {
  if (frequencyHz_ != 0) carryOn(atNs);
}

void SpeakerSwitch::carryOn(std::int64_t atNs) {
  if (!endGiven_) return;
  output_(frequencyHz_, atNs);
  endGiven_ = false;
}

}  // namespace pc
