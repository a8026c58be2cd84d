#pragma once
// The speaker's tones as they are switched on and off: a tone goes to the audio output when it
// ends, with its length and the silence before it, so the output keeps the program's rhythm.

#include <cstdint>

#include "pc/host/host_clock.hpp"
#include "pc/host/terminal/tone_output.hpp"

namespace pc::terminal {

class ToneTiming {
 public:
  explicit ToneTiming(HostClock& clock) : clock_(clock) {}

  bool sounding() const { return sounding_; }
  // A tone starts. The audio output is opened first, so the tone's samples find it ready.
  void start(unsigned frequencyHz);
  // The tone sounding, if any, ends and is played.
  void stop();

 private:
  HostClock& clock_;
  ToneOutput output_;
  bool sounding_ = false;
  unsigned frequencyHz_ = 0;
  std::int64_t startNs_ = 0;
  std::int64_t endNs_ = 0;  // of the previous tone
};

}  // namespace pc::terminal
