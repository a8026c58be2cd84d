#pragma once
// The speaker's square wave as samples at a fixed rate: tones switched on and off at sample
// positions, rendered in order. A tone that should have started at a position already rendered
// starts at the first one not yet rendered and keeps its length, so a click comes late but whole.

#include <cstdint>
#include <deque>
#include <span>

namespace pc::terminal {

class ToneSchedule {
 public:
  static constexpr std::int16_t kAmplitude = 6000;
  // Lower frequencies are below what the speaker's timer divides down to: silence.
  static constexpr unsigned kLowestFrequencyHz = 19;

  explicit ToneSchedule(unsigned sampleRate) : sampleRate_(sampleRate) {}

  // From `frame` on the speaker sounds frequencyHz; 0 is silence. Changes come in time order; one
  // at the sample of a change not yet rendered replaces it.
  void change(std::int64_t frame, unsigned frequencyHz);
  // The next samples from position() on.
  void render(std::span<std::int16_t> samples);
  // The first sample not yet rendered.
  std::int64_t position() const { return position_; }
  // Where the last change takes effect: once it is rendered and heard, all has sounded.
  std::int64_t lastChange() const { return lastChange_; }
  // True when the last change switched a tone on.
  bool sounding() const { return lastFrequencyHz_ != 0; }

 private:
  struct Change {
    std::int64_t frame;
    unsigned frequencyHz;
  };

  unsigned sampleRate_;
  std::deque<Change> pending_;
  std::int64_t position_ = 0;
  std::int64_t lastChange_ = 0;
  std::int64_t lateness_ = 0;  // of the tone last switched on, in samples
  unsigned lastFrequencyHz_ = 0;
  unsigned frequencyHz_ = 0;  // at position_
  double phase_ = 0;          // within the square wave's period, 0 to 1
};

}  // namespace pc::terminal
