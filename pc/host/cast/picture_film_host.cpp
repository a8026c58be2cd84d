/*
 * Runs a program on a virtual clock and reports what it does to a FilmWatcher, which also supplies
 * the keys. The pacer groups screen changes into frames and hands them to drawFrame, which passes
 * them on with the clock's time. Delays and input waits go through waitPresenting, which moves the
 * clock on rather than sleeping.
 */
#include "pc/host/cast/picture_film_host.hpp"

namespace pc {

PictureFilmHost::PictureFilmHost(Machine& machine, FilmWatcher& watcher)
    : machine_(machine),
      watcher_(watcher),
      pacer_(machine, clock_, *this, BlinkDrawing::inPicture) {
  machine_.setDamageListener(&pacer_);
}

PictureFilmHost::~PictureFilmHost() {
  machine_.setDamageListener(nullptr);
}

void PictureFilmHost::pollInput(int waitMs) {
  // The stored key goes in once, ahead of the branches below, so the first poll of whatever kind
  // already finds it.
  if (typeAhead_) {
    machine_.keyboard.pushKey(*typeAhead_);
    typeAhead_.reset();
  }
  const std::int64_t nowNs = clock_.nowNs();
  if (waitMs == 0) {
    waitPresenting(nowNs);
    watcher_.keyCheck(clock_.msSinceStart(), machine_);
    return;
  }
  // A key already in the buffer ends the wait at once, without moving the clock or asking the
  // watcher.
  if (!machine_.keyboard.empty()) return;
  if (waitMs != kUntilInput) {
    waitPresenting(nowNs + waitMs * sys::kNsPerMs);
    return;
  }
  // Presents what is due at this moment before the watcher is asked for a key; the clock gets no
  // new deadline.
  waitPresenting(nowNs);
  if (const std::optional<std::uint8_t> key = watcher_.keyWanted(clock_.msSinceStart(), machine_)) {
    machine_.keyboard.pushKey(*key);
    return;
  }
  throw WaitingForKey();
}

void PictureFilmHost::delayMs(unsigned milliseconds) {
  // The watcher hears of a zero delay too, and before the clock moves.
  watcher_.delay(milliseconds, toneSounding_);
  if (milliseconds == 0) {
    pacer_.presentIfDue();
    return;
  }
  const std::int64_t delayNs = static_cast<std::int64_t>(milliseconds) * sys::kNsPerMs;
  waitPresenting(pace_.nextDeadline(clock_.nowNs(), delayNs));
}

void PictureFilmHost::toneOn(unsigned frequencyHz) {
  toneSounding_ = true;
  watcher_.toneOn(frequencyHz);
  pacer_.presentIfDue();
}

void PictureFilmHost::toneOff() {
  toneSounding_ = false;
  pacer_.presentIfDue();
}

bool PictureFilmHost::takeBreak() {
  pacer_.presentIfDue();
  return false;
}

void PictureFilmHost::drawFrame(BlinkPhase blink) {
  machine_.takeDamage();
  watcher_.frame(clock_.msSinceStart(), machine_, blink);
}

void PictureFilmHost::waitPresenting(std::int64_t deadlineNs) {
  waitPresentingOnVirtualClock(pacer_, clock_, deadlineNs);
}

}  // namespace pc
