#pragma once
// The speaker's square wave through the default audio device. One stream stays open for the
// host's life: a feeder thread opens it at the start, so the first tone finds it ready, and from
// the first tone on keeps it fed with silence a few milliseconds ahead of what is heard. Each
// tone is placed in the stream at the sample its time on the monotonic clock maps to, so tones
// keep the program's rhythm and their lengths to the sample, however the feeder's wake-ups fall.
// Silent when there is no device or on any error; never makes the program wait, but at the end,
// where it lets the last tones play out (a fraction of a second at most).

#include <cstdint>
#include <memory>
#include <thread>

namespace pc::terminal {

// The tone changes on their way from the program to the feeder.
struct ToneQueue;

class ToneOutput {
 public:
  ToneOutput();
  ~ToneOutput();
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;

  // The speaker sounds frequencyHz from atNs (the monotonic clock, at most now) until the next
  // change. Frequencies of 18 Hz or less are no sound.
  void toneOn(unsigned frequencyHz, std::int64_t atNs);
  // The tone ends at atNs, which may lie ahead: a tone's end given before it is due is kept to
  // the sample however late the program comes back, and a later end of the same tone is no
  // change. A tone switched on again at that very moment follows on without a break.
  void toneOff(std::int64_t atNs);

 private:
  void post(unsigned frequencyHz, std::int64_t atNs);

  std::unique_ptr<ToneQueue> queue_;
  std::thread feeder_;
};

}  // namespace pc::terminal
