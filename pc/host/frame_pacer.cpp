/*
 * Decides when changes become frames by weighing the time of the last frame, the age of the oldest
 * damage and the end of a hold. Every frame goes out through presentNow(), which clears the
 * pending state before calling the sink. aboutToWipe() must come before the damaged() call of the
 * same wipe, as that order tells a blank screen from one worth showing.
 */
#include "pc/host/frame_pacer.hpp"

#include <algorithm>
#include <utility>

namespace pc {

FramePacer::FramePacer(const Machine& machine, HostClock& clock, FrameSink& sink,
                       BlinkDrawing blink)
    : machine_(machine),
      clock_(clock),
      sink_(sink),
      drawsBlink_(blink == BlinkDrawing::inPicture),
      lastFrameNs_(clock.atMs(0)),
      holdUntilNs_(lastFrameNs_) {}

void FramePacer::damaged() {
  // What a wipe leaves, until something is drawn on it, need not be presented before the next
  // wipe: there is nothing on it to be seen.
  wipeOnlyPending_ = std::exchange(wiping_, false);
  // The first damage after a frame only notes the time. The clock is next read at the 32nd damage
  // after it, so a long run presents at the 33rd at the earliest.
  if (!pendingSinceNs_) {
    pendingSinceNs_ = clock_.nowNs();
    damagedSinceClockRead_ = 0;
    return;
  }
  if (++damagedSinceClockRead_ < kDamagedPerClockRead) return;
  damagedSinceClockRead_ = 0;
  const std::int64_t nowNs = clock_.nowNs();
  if (nowNs - *pendingSinceNs_ >= kFrameIntervalNs && frameDue(nowNs)) presentNow();
}

void FramePacer::aboutToWipe() {
  wiping_ = true;
  // Two wipes in a row cost neither a frame nor a wait.
  if (!pending() || wipeOnlyPending_) return;
  presentWhenAllowed();
  // Set after presenting, because presentNow() moves lastFrameNs_ to the frame that is to be held.
  holdUntilNs_ = lastFrameNs_ + kFrameIntervalNs;
}

bool FramePacer::pending() const {
  // The picture changes with the blink only where the host draws it.
  return redraw_ || machine_.damage().any() || (drawsBlink_ && blinkPhaseNow() != shownBlink_);
}

void FramePacer::presentNow() {
  redraw_ = false;
  wipeOnlyPending_ = false;
  pendingSinceNs_.reset();
  // Kept as drawn, so that pending() compares later phases with what the frame really shows.
  shownBlink_ = blinkPhaseNow();
  sink_.drawFrame(shownBlink_);
  lastFrameNs_ = clock_.nowNs();
}

void FramePacer::presentFrame() {
  sink_.waitUntil(std::max(lastFrameNs_ + kFrameIntervalNs, holdUntilNs_));
  presentNow();
}

void FramePacer::presentIfDue() {
  if (pending() && frameDue(clock_.nowNs())) presentNow();
}

bool FramePacer::presentUnlessHeld(std::int64_t nowNs) {
  if (!pending() || nowNs < holdUntilNs_) return false;
  presentNow();
  return true;
}

std::optional<std::int64_t> FramePacer::wakeNs() const {
  std::optional<std::int64_t> wake;
  if (pending()) wake = holdUntilNs_;
  if (const std::optional<std::int64_t> blinkNs = nextBlinkNs()) {
    wake = std::min(wake.value_or(*blinkNs), *blinkNs);
  }
  return wake;
}

void FramePacer::presentLastFrame() {
  // Set before pending() is asked: it fixes the blink phase, which can itself make a last frame
  // necessary.
  handingBack_ = true;
  if (pending()) presentWhenAllowed();
}

bool FramePacer::frameDue(std::int64_t nowNs) const {
  return nowNs - lastFrameNs_ >= kFrameIntervalNs && nowNs >= holdUntilNs_;
}

void FramePacer::presentWhenAllowed() {
  sink_.waitUntil(holdUntilNs_);
  presentNow();
}

BlinkPhase FramePacer::blinkPhaseNow() const {
  return handingBack_ ? BlinkPhase{true, false}
                      : shownBlinkPhaseAt(machine_, clock_.msSinceStart());
}

std::optional<std::int64_t> FramePacer::nextBlinkNs() const {
  if (!drawsBlink_) return std::nullopt;
  const std::optional<std::uint64_t> ms = nextShownBlinkChangeMs(machine_, clock_.msSinceStart());
  if (!ms) return std::nullopt;
  return clock_.atMs(*ms);
}

void waitPresentingOnVirtualClock(FramePacer& pacer, VirtualClock& clock, std::int64_t deadlineNs) {
  for (;;) {
    // Presenting comes before the deadline check, so a frame whose hold ends exactly at the
    // deadline still goes out.
    pacer.presentUnlessHeld(clock.nowNs());
    if (clock.nowNs() >= deadlineNs) return;
    const std::int64_t wakeNs = std::min(deadlineNs, pacer.wakeNs().value_or(kNeverNs));
    if (wakeNs == kNeverNs) return;  // a wait for a key that nothing ends
    clock.advanceTo(wakeNs);
  }
}

}  // namespace pc
