/*
 * Runs a program on a virtual clock that moves only in delayMs() and in the waits of pollInput().
 * Both, like the two break queries, call deliverDue(), which hands over the scripted input whose
 * time has come. Tones are timed by the same clock, and the machine's damage calls are passed on
 * to the test's callbacks.
 */
#include "pc/host/headless/headless_host.hpp"

#include <algorithm>

namespace pc {
namespace {

// How long the program may wait with nothing left to deliver before the test is told.
constexpr std::uint64_t kIdleLimitMs = 10ull * 60 * 1000;

}  // namespace

HeadlessHost::HeadlessHost(Machine& machine) : machine_(machine) {
  machine_.setDamageListener(this);
}

HeadlessHost::~HeadlessHost() {
  // The machine may live on and must not keep a pointer to a destroyed listener.
  machine_.setDamageListener(nullptr);
}

void HeadlessHost::damaged() {
  if (onDamage) onDamage();
}

void HeadlessHost::aboutToWipe() {
  if (onWipe) onWipe();
}

void HeadlessHost::scriptKey(std::uint8_t code, std::uint64_t atMs) {
  script_.push_back({atMs, Scripted::Kind::key, code});
}

void HeadlessHost::scriptExtendedKey(std::uint8_t scanCode, std::uint64_t atMs) {
  script_.push_back({atMs, Scripted::Kind::extended, scanCode});
}

void HeadlessHost::scriptBreak(std::uint64_t atMs) {
  script_.push_back({atMs, Scripted::Kind::ctrlBreak, 0});
}

void HeadlessHost::deliverDue() {
  // Only the front entry is looked at, so script order matters: a key for 50 ms queued behind one
  // for 100 ms arrives at 100.
  while (!script_.empty() && script_.front().atMs <= nowMs_) {
    const Scripted next = script_.front();
    script_.pop_front();
    idleMs_ = 0;
    switch (next.kind) {
      case Scripted::Kind::key:
        machine_.keyboard.pushKey(next.code);
        break;
      case Scripted::Kind::extended:
        machine_.keyboard.pushExtended(next.code);
        break;
      case Scripted::Kind::ctrlBreak:
        breakNoted_ = true;
        break;
    }
  }
}

void HeadlessHost::presentFrame() {
  ++frames;
  if (onFrame) onFrame();
}

void HeadlessHost::pollInput(int waitMs) {
  deliverDue();
  // Returning here keeps onWait for polls that would really wait; a negative time other than
  // kUntilInput counts as no wait.
  if (!machine_.keyboard.empty() || breakNoted_ || (waitMs <= 0 && waitMs != kUntilInput)) return;
  if (onWait) {
    onWait();
    deliverDue();
    if (!machine_.keyboard.empty() || breakNoted_) return;
  }
  if (waitMs == kUntilInput) {
    // Nothing else can happen: the clock moves on to the next scripted input.
    if (script_.empty()) throw InputExhausted();
    nowMs_ = std::max(nowMs_, script_.front().atMs);
    deliverDue();
    return;
  }
  if (script_.empty()) {
    // Idle time adds up over polls until a scripted entry is delivered: ten waits of 60000 ms just
    // reach the limit, and the next one throws.
    idleMs_ += static_cast<std::uint64_t>(waitMs);
    if (idleMs_ > kIdleLimitMs) throw InputExhausted();
    nowMs_ += static_cast<std::uint64_t>(waitMs);
    return;
  }
  // The wait ends early at the next entry: at 100 ms, a wait of 50 with a key due at 120 stops at
  // 120.
  nowMs_ = std::min(nowMs_ + static_cast<std::uint64_t>(waitMs), script_.front().atMs);
  deliverDue();
}

void HeadlessHost::delayMs(unsigned milliseconds) {
  nowMs_ += milliseconds;
  deliverDue();
}

void HeadlessHost::toneOn(unsigned frequencyHz) {
  // The sounding tone is closed first, while it is still the last record, which is the one
  // toneOff() gives its length.
  if (toneSounding_) toneOff();
  tones.push_back({frequencyHz, nowMs_, 0});
  toneSounding_ = true;
}

void HeadlessHost::toneOff() {
  if (!toneSounding_) return;
  tones.back().lengthMs = nowMs_ - tones.back().startMs;
  toneSounding_ = false;
}

bool HeadlessHost::takeBreak() {
  deliverDue();
  const bool noted = breakNoted_;
  breakNoted_ = false;
  return noted;
}

bool HeadlessHost::breakPending() {
  deliverDue();
  return breakNoted_;
}

bool HeadlessHost::showStatusLine(std::string_view text) {
  if (!hasStatusRow) return false;
  statusLine = text;
  return true;
}

}  // namespace pc
