#include "pc/host/terminal/tone_schedule.hpp"

#include <algorithm>

namespace pc::terminal {

void ToneSchedule::change(std::int64_t frame, unsigned frequencyHz) {
  if (frequencyHz < kLowestFrequencyHz) frequencyHz = 0;
  const std::int64_t earliest = std::max(position_, lastChange_);
  if (frequencyHz != 0) {
    lateness_ = std::max<std::int64_t>(earliest - frame, 0);
  }
  frame = std::max(frame + lateness_, earliest);
  // A change at the sample of one not yet rendered takes its place: a tone switched on again
  // where it was due to end sounds on without a break.
  if (!pending_.empty() && pending_.back().frame == frame) pending_.pop_back();
  pending_.push_back({frame, frequencyHz});
  lastChange_ = frame;
  lastFrequencyHz_ = frequencyHz;
}

void ToneSchedule::render(std::span<std::int16_t> samples) {
  const double step = 1.0 / sampleRate_;
  for (std::int16_t& sample : samples) {
    while (!pending_.empty() && pending_.front().frame <= position_) {
      if (frequencyHz_ == 0 || pending_.front().frequencyHz == 0) phase_ = 0;
      frequencyHz_ = pending_.front().frequencyHz;
      pending_.pop_front();
    }
    if (frequencyHz_ == 0) {
      sample = 0;
    } else {
      sample = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase_ += frequencyHz_ * step;
      if (phase_ >= 1) phase_ -= 1;
    }
    ++position_;
  }
}

}  // namespace pc::terminal
