#pragma once
// The program's switching of the speaker as timed tone changes for a sound output. A tone
// sounding through a delay is given its end at the delay's end, ahead of time: the program
// switches it off right after the delay, and a program slow to come back from it (a busy
// machine) would otherwise stretch a click by the time it was kept waiting. A tone the program
// carries on past the delay is switched on again where it was due to end: the output joins it on
// unbroken if that point is still to be written, else after a short break (about a millisecond:
// the program comes back just after the delay's end).

#include <cstdint>
#include <functional>

namespace pc {

class SpeakerSwitch {
 public:
  // A tone change for the output: frequencyHz from atNs on, 0 for silence.
  using Output = std::function<void(unsigned frequencyHz, std::int64_t atNs)>;

  explicit SpeakerSwitch(Output output) : output_(std::move(output)) {}

  void toneOn(unsigned frequencyHz, std::int64_t atNs);
  void toneOff(std::int64_t atNs);
  // The program waits from startNs to endNs.
  void delaying(std::int64_t startNs, std::int64_t endNs);
  // The program waits from atNs for as long as it takes (for a key).
  void waitingOpenEnded(std::int64_t atNs);

 private:
  // A tone given its end ahead that the program still has on sounds on from atNs.
  void carryOn(std::int64_t atNs);

  Output output_;
  unsigned frequencyHz_ = 0;  // of the tone the program has on; 0 when it has none
  bool endGiven_ = false;     // that tone's end is already with the output
};

}  // namespace pc
