#include "pc/host/terminal/tone_output.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <vector>

namespace pc::terminal {
namespace {

constexpr unsigned kSampleRate = 48000;
constexpr unsigned kLatencyUs = 200'000;
constexpr std::int16_t kAmplitude = 6000;
constexpr std::uint64_t kLongestToneUs = 2'000'000;
constexpr std::uint64_t kLongestGapUs = 200'000;
constexpr unsigned kLowestFrequencyHz = 19;
constexpr std::uint64_t kUsPerSecond = 1'000'000;

// The library would print its complaints on the terminal, over the program's screen.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

ToneOutput::~ToneOutput() {
  if (pcm_ != nullptr) snd_pcm_close(pcm_);
}

void ToneOutput::prepare() {
  if (pcm_ != nullptr || unavailable_) return;
  unavailable_ = true;
  snd_lib_error_set_handler(ignoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         kLatencyUs) < 0) {
    snd_pcm_close(pcm);
    return;
  }
  pcm_ = pcm;
  unavailable_ = false;
}

void ToneOutput::play(unsigned frequencyHz, std::uint64_t lengthUs, std::uint64_t gapUs) {
  prepare();
  if (pcm_ == nullptr || frequencyHz < kLowestFrequencyHz) return;
  const snd_pcm_state_t state = snd_pcm_state(pcm_);
  if (state == SND_PCM_STATE_RUNNING) {
    // Still playing the previous tone: the silence between keeps the tones' rhythm.
    if (gapUs <= kLongestGapUs) writeSamples(0, gapUs * kSampleRate / kUsPerSecond);
  } else if (state != SND_PCM_STATE_PREPARED && snd_pcm_prepare(pcm_) < 0) {
    return;  // after an underrun, or broken
  }
  writeSamples(frequencyHz, std::min(lengthUs, kLongestToneUs) * kSampleRate / kUsPerSecond);
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
}

void ToneOutput::writeSamples(unsigned frequencyHz, std::uint64_t count) {
  snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
  if (room < 0) return;
  count = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(room));
  if (count == 0) return;
  std::vector<std::int16_t> samples(count);
  const double step = static_cast<double>(frequencyHz) / kSampleRate;
  for (std::int16_t& sample : samples) {
    sample = frequencyHz == 0 ? 0 : (phase_ < 0.5 ? kAmplitude : -kAmplitude);
    phase_ += step;
    if (phase_ >= 1) phase_ -= 1;
  }
  snd_pcm_writei(pcm_, samples.data(), samples.size());
}

}  // namespace pc::terminal
