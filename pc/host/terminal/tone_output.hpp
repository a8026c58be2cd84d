#pragma once
// The speaker's square wave through the default audio device, opened without blocking on the
// first tone. Silent when there is no device or on any error; never makes the caller wait.

#include <cstdint>

typedef struct _snd_pcm snd_pcm_t;

namespace pc::terminal {

class ToneOutput {
 public:
  ToneOutput() = default;
  ~ToneOutput();
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;

  // Opens the device if it is not open yet; called when a tone starts, so the first tone's
  // samples find it ready.
  void prepare();
  // Queues a tone that has just sounded for lengthUs, after gapUs of silence since the end of
  // the previous one (kept only while the device is still playing it). What does not fit into
  // the device's buffer is dropped. Frequencies of 18 Hz or less are no sound.
  void play(unsigned frequencyHz, std::uint64_t lengthUs, std::uint64_t gapUs);

 private:
  void writeSamples(unsigned frequencyHz, std::uint64_t count);

  snd_pcm_t* pcm_ = nullptr;
  bool unavailable_ = false;
  double phase_ = 0;  // position within the square wave's period, 0 to 1
};

}  // namespace pc::terminal
