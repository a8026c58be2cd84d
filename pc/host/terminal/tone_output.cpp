#include "pc/host/terminal/tone_output.hpp"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "pc/host/terminal/tone_schedule.hpp"
#include "system/system_call.hpp"

namespace pc::terminal {
namespace {

constexpr unsigned kSampleRate = 48000;
// The device's buffer has room for the longest lead; its small periods keep a sound server
// taking the stream's samples in small pieces, which a short lead needs.
constexpr unsigned kBufferUs = 60'000;
constexpr unsigned kPeriodUs = 1'000;
constexpr std::int64_t kTickNs = 1 * sys::kNsPerMs;
// The lead: how far ahead of what is heard the stream is fed, and so how late a tone is heard.
// It follows how late the feeder gets to run: it grows at once to the longest pause between two
// feeds (plus a spare) or after the device ran dry, and shrinks again once the system is calm.
constexpr std::int64_t kShortestLeadNs = 2 * sys::kNsPerMs;
constexpr std::int64_t kLongestLeadNs = 50 * sys::kNsPerMs;
constexpr std::int64_t kSpareLeadNs = 3 * sys::kNsPerMs / 2;
constexpr std::int64_t kLeadAfterUnderrunNs = 10 * sys::kNsPerMs;
constexpr std::int64_t kLeadWindowNs = 1000 * sys::kNsPerMs;
constexpr std::int64_t kLeadShrinkNs = 2 * sys::kNsPerMs;  // a window, so tones keep their rhythm
// At the end: the last tone plays out (as the device tells, where it can), but the wait is never
// longer than the limit.
constexpr std::int64_t kDrainMarginNs = 5 * sys::kNsPerMs;
constexpr std::int64_t kLongestDrainNs = 150 * sys::kNsPerMs;

constexpr int kFeederPriority = 5;

// The library would print its complaints on the terminal, over the program's screen.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::chrono::steady_clock::time_point steadyAt(std::int64_t ns) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

struct TimedChange {
  std::int64_t atNs;
  unsigned frequencyHz;
  std::int64_t postedNs;  // later than atNs by how late the program came to it
};

}  // namespace

struct ToneQueue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<TimedChange> changes;
  bool finishing = false;    // the host ends: play out and close
  bool unavailable = false;  // no device, or it failed: changes are dropped
};

namespace {

// The feeder thread's own state: the stream, the schedule of tones in its samples, the map from
// the monotonic clock to the stream's samples, and the lead.
class Feeder {
 public:
  explicit Feeder(ToneQueue& queue) : queue_(queue) {}
  ~Feeder() { close(); }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  void run();

 private:
  bool open();
  void close();
  // Writes up to the sample heard a lead after nowNs; false when the device failed for good.
  bool feed(std::int64_t nowNs, bool mayRecover = true);
  bool recover(long error, std::int64_t nowNs);
  void followPause(std::int64_t nowNs);
  // Puts a change into the schedule: a tone at the sample heard a lead after its time (or at the
  // end of the tone before, where it follows on), its end exactly its length after its start.
  void place(const TimedChange& change);
  // True once the device says the last change has been played, or cannot say.
  bool heard() const;

  // The sample heard at ns, and the moment a sample is heard.
  std::int64_t frameHeardAt(std::int64_t ns) const {
    return originFrame_ + (ns - originNs_) * kSampleRate / sys::kNsPerSecond;
  }
  std::int64_t heardAtNs(std::int64_t frame) const {
    return originNs_ + (frame - originFrame_) * sys::kNsPerSecond / kSampleRate;
  }
  // The next sample the device gets.
  std::int64_t deviceFrame() const {
    return schedule_.position() - static_cast<std::int64_t>(unwritten_.size());
  }

  ToneQueue& queue_;
  snd_pcm_t* pcm_ = nullptr;
  ToneSchedule schedule_{kSampleRate};
  std::int64_t originNs_ = 0;
  std::int64_t originFrame_ = 0;
  std::int64_t leadNs_ = kShortestLeadNs;
  std::int64_t lastFeedNs_ = 0;
  std::int64_t longestPauseNs_ = 0;  // between two feeds, in the current window
  std::int64_t earlierPauseNs_ = 0;  // the same in the window before
  TimedChange toneStart_{0, 0, 0};
  std::int64_t toneStartFrame_ = 0;
  struct ToneEnd {
    std::int64_t atNs;
    std::int64_t frame;
  };
  std::optional<ToneEnd> toneEnd_;  // of the last tone placed
  std::int64_t windowEndNs_ = 0;
  std::vector<std::int16_t> unwritten_;  // rendered, not yet taken by the device
};

bool Feeder::open() {
  snd_lib_error_set_handler(ignoreAlsaError);
  if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    return false;
  }
  snd_pcm_hw_params_t* hardware = nullptr;
  snd_pcm_hw_params_alloca(&hardware);
  unsigned rate = kSampleRate;
  unsigned bufferUs = kBufferUs;
  unsigned periodUs = kPeriodUs;
  const bool set =
      snd_pcm_hw_params_any(pcm_, hardware) >= 0 &&
      snd_pcm_hw_params_set_rate_resample(pcm_, hardware, 1) >= 0 &&
      snd_pcm_hw_params_set_access(pcm_, hardware, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
      snd_pcm_hw_params_set_format(pcm_, hardware, SND_PCM_FORMAT_S16) >= 0 &&
      snd_pcm_hw_params_set_channels(pcm_, hardware, 1) >= 0 &&
      snd_pcm_hw_params_set_rate(pcm_, hardware, rate, 0) >= 0 &&
      snd_pcm_hw_params_set_buffer_time_near(pcm_, hardware, &bufferUs, nullptr) >= 0 &&
      snd_pcm_hw_params_set_period_time_near(pcm_, hardware, &periodUs, nullptr) >= 0 &&
      snd_pcm_hw_params(pcm_, hardware) >= 0 && snd_pcm_prepare(pcm_) >= 0;
  if (!set) close();
  return set;
}

void Feeder::close() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

void Feeder::run() {
  const bool opened = open();
  if (opened) {
    originNs_ = sys::monotonicNs();
    lastFeedNs_ = originNs_;
    windowEndNs_ = originNs_ + kLeadWindowNs;
  }
  std::vector<TimedChange> taken;
  std::optional<std::int64_t> drainEndNs;
  std::int64_t drainLimitNs = 0;
  while (opened) {
    bool finishing = false;
    {
      std::unique_lock lock(queue_.mutex);
      queue_.wake.wait_until(lock, steadyAt(lastFeedNs_ + kTickNs),
                             [&] { return queue_.finishing; });
      taken.assign(queue_.changes.begin(), queue_.changes.end());
      queue_.changes.clear();
      finishing = queue_.finishing;
    }
    const std::int64_t nowNs = sys::monotonicNs();
    for (const TimedChange& change : taken) {
      longestPauseNs_ = std::max(longestPauseNs_, change.postedNs - change.atNs);
    }
    followPause(nowNs);
    for (const TimedChange& change : taken) place(change);
    if (finishing && !drainEndNs) {
      // A tone still sounding ends with the program.
      if (schedule_.sounding()) place({nowNs, 0, nowNs});
      drainEndNs = heardAtNs(schedule_.lastChange()) + kDrainMarginNs;
      drainLimitNs = nowNs + kLongestDrainNs;
    }
    if (!feed(nowNs)) break;
    lastFeedNs_ = nowNs;
    if (drainEndNs && (nowNs >= drainLimitNs || (nowNs >= *drainEndNs && heard()))) break;
  }
  close();
  const std::lock_guard lock(queue_.mutex);
  queue_.unavailable = true;
  queue_.changes.clear();
}

bool Feeder::feed(std::int64_t nowNs, bool mayRecover) {
  const snd_pcm_sframes_t avail = snd_pcm_avail(pcm_);
  if (avail < 0) return mayRecover && recover(avail, nowNs) && feed(nowNs, false);
  std::int64_t end = frameHeardAt(nowNs + leadNs_);
  // A tone's end is still to come and may be due a little before it is told (the program wakes
  // up late): the stream holds at the tone's start while the device has more than the spare.
  if (schedule_.sounding()) {
    end = std::min(end, std::max(toneStartFrame_, frameHeardAt(nowNs + kSpareLeadNs)));
  }
  const std::int64_t wanted = end - schedule_.position();
  if (wanted > 0) {
    const std::size_t before = unwritten_.size();
    unwritten_.resize(before + static_cast<std::size_t>(wanted));
    schedule_.render(std::span(unwritten_).subspan(before));
  }
  const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(unwritten_.size()), avail);
  if (count > 0) {
    const snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_, unwritten_.data(), static_cast<snd_pcm_uframes_t>(count));
    if (written < 0 && written != -EAGAIN) {
      return mayRecover && recover(written, nowNs) && feed(nowNs, false);
    }
    if (written > 0) unwritten_.erase(unwritten_.begin(), unwritten_.begin() + written);
  }
  // A device slower than the clock is full: what it could not take is heard that much later.
  if (!unwritten_.empty()) {
    originFrame_ -= std::max<std::int64_t>(frameHeardAt(nowNs + leadNs_) - deviceFrame(), 0);
  }
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0) return false;
  return true;
}

// After the device ran dry (or the system was suspended) the stream starts afresh from the next
// sample, with a longer lead; what was scheduled but not yet heard comes late but whole.
bool Feeder::recover(long error, std::int64_t nowNs) {
  if (error != -EPIPE && error != -ESTRPIPE) return false;
  if (snd_pcm_prepare(pcm_) < 0) return false;
  originNs_ = nowNs;
  originFrame_ = deviceFrame();
  leadNs_ = std::min(std::max(leadNs_, kLeadAfterUnderrunNs) + kSpareLeadNs, kLongestLeadNs);
  return true;
}

bool Feeder::heard() const {
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) return true;
  return deviceFrame() - delay >= schedule_.lastChange();
}

void Feeder::place(const TimedChange& change) {
  if (change.frequencyHz == 0) {
    // A tone given its end ahead has it already: the program's own switching off comes after.
    if (!schedule_.sounding()) return;
    const std::int64_t lengthNs = change.atNs - toneStart_.atNs;
    toneEnd_ = {change.atNs, toneStartFrame_ + lengthNs * kSampleRate / sys::kNsPerSecond};
    schedule_.change(toneEnd_->frame, 0);
    return;
  }
  // A tone switched on just where the last one ended follows on at its sample, whatever the lead
  // has become since.
  const bool followsOn = !schedule_.sounding() && toneEnd_ && toneEnd_->atNs == change.atNs;
  toneStart_ = change;
  toneStartFrame_ = followsOn ? toneEnd_->frame : frameHeardAt(change.atNs + leadNs_);
  schedule_.change(toneStartFrame_, change.frequencyHz);
}

// The lead covers the longest pause between two feeds in this window and the one before, so the
// device never runs dry while the feeder waits for the processor (or for a sound server's lock),
// and the longest the program came late to a tone change, so a tone is placed before the stream
// is written there.
// It grows at once and shrinks by a little each window, so the tones' spacing hardly changes.
void Feeder::followPause(std::int64_t nowNs) {
  // A pause longer than any lead (the program stopped, the system suspended) is no measure.
  const std::int64_t pauseNs = nowNs - lastFeedNs_;
  if (pauseNs <= kLongestLeadNs) longestPauseNs_ = std::max(longestPauseNs_, pauseNs);
  // Not while a tone sounds: its end, still to come, must not fall where the stream is written.
  if (schedule_.sounding()) return;
  leadNs_ = std::clamp(longestPauseNs_ + kSpareLeadNs, leadNs_, kLongestLeadNs);
  if (nowNs < windowEndNs_) return;
  const std::int64_t neededNs = std::max(longestPauseNs_, earlierPauseNs_) + kSpareLeadNs;
  leadNs_ = std::clamp(neededNs, std::max(leadNs_ - kLeadShrinkNs, kShortestLeadNs), leadNs_);
  earlierPauseNs_ = longestPauseNs_;
  longestPauseNs_ = 0;
  windowEndNs_ = nowNs + kLeadWindowNs;
}

}  // namespace

ToneOutput::ToneOutput() : queue_(std::make_unique<ToneQueue>()) {
  // The feeder takes no signal: the program's handlers and waits stay on the program's thread.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    feeder_ = std::thread([queue = queue_.get()] {
      // Where the system allows it, the feeder runs before ordinary work, as sound servers do, so
      // its lead can stay short; otherwise it runs as it is.
      const sched_param priority{kFeederPriority};
      pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
      Feeder(*queue).run();
    });
  } catch (const std::system_error&) {
    queue_->unavailable = true;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ToneOutput::~ToneOutput() {
  {
    const std::lock_guard lock(queue_->mutex);
    queue_->finishing = true;
  }
  queue_->wake.notify_one();
  if (feeder_.joinable()) feeder_.join();
}

void ToneOutput::toneOn(unsigned frequencyHz, std::int64_t atNs) {
  post(frequencyHz, atNs);
}

void ToneOutput::toneOff(std::int64_t atNs) {
  post(0, atNs);
}

void ToneOutput::post(unsigned frequencyHz, std::int64_t atNs) {
  {
    const std::lock_guard lock(queue_->mutex);
    if (queue_->unavailable) return;
    queue_->changes.push_back({atNs, frequencyHz, sys::monotonicNs()});
  }
  // No wake-up: the feeder takes the change at its next tick, well before it is heard.
}

}  // namespace pc::terminal
