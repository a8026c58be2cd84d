#include "pc/host/terminal/terminal_host.hpp"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "pc/host/terminal/frame_builder.hpp"
#include "pc/host/terminal/frame_writer.hpp"
#include "pc/host/terminal/key_decoder.hpp"
#include "pc/host/terminal/pace.hpp"
#include "pc/host/terminal/startup_probe.hpp"
#include "pc/host/terminal/system_call.hpp"
#include "pc/host/terminal/terminal_profile.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/host/terminal/tone_output.hpp"

namespace pc {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
// About 60 frames a second.
constexpr std::int64_t kFrameIntervalNs = 16 * kNsPerMs;
// A wait shows the display even when no change was announced, at most this often, so a change
// made without displayChanged() is not left unseen.
constexpr std::int64_t kRefreshIntervalNs = 100 * kNsPerMs;

}  // namespace

class TerminalHost::Parts {
 public:
  Parts(Machine& machine, CtrlC ctrlC)
      : session_(ctrlC),
        machine_(machine),
        features_(terminal::probeTerminal(session_, typedDuringProbe_)),
        profile_(terminal::profileNow(features_)),
        writer_(profile_.colourDepth, session_.size().columns, session_.size().rows,
                profile_.characters),
        decoder_(ctrlC, profile_.characters),
        startNs_(terminal::monotonicNs()) {
    takeKeys(typedDuringProbe_);
    present();
  }

  ~Parts() {
    try {
      present();
    } catch (...) {
      // Out of memory at the very end: the terminal is handed back all the same.
    }
  }

  void displayChanged() {
    changed_ = true;
    if (frameDue(terminal::monotonicNs())) present();
  }

  void presentFrame() {
    takeNotes();
    waitUntil(lastFrameNs_ + kFrameIntervalNs, false);
    present();
  }

  void pollInput(int waitMs) {
    takeNotes();
    readInput();
    const std::int64_t nowNs = terminal::monotonicNs();
    if (!machine_.keyboard.empty() || ctrlBreak_) {
      if (changed_ && frameDue(nowNs)) present();
      return;
    }
    if (changed_ || nowNs - lastFrameNs_ >= kRefreshIntervalNs) present();
    if (waitMs > 0) waitUntil(nowNs + waitMs * kNsPerMs, true);
  }

  void delayMs(unsigned milliseconds) {
    if (milliseconds == 0) {
      if (changed_ && frameDue(terminal::monotonicNs())) present();
      return;
    }
    if (changed_) present();
    const std::int64_t delayNs = static_cast<std::int64_t>(milliseconds) * kNsPerMs;
    waitUntil(pace_.nextDeadline(terminal::monotonicNs(), delayNs), false);
  }

  std::uint64_t nowMs() const {
    return static_cast<std::uint64_t>((terminal::monotonicNs() - startNs_) / kNsPerMs);
  }

  void toneOn(unsigned frequencyHz) {
    if (toneSounding_) toneOff();
    toneOutput_.prepare();
    toneSounding_ = true;
    toneFrequencyHz_ = frequencyHz;
    toneStartNs_ = terminal::monotonicNs();
  }

  void toneOff() {
    if (!toneSounding_) return;
    toneSounding_ = false;
    const std::int64_t nowNs = terminal::monotonicNs();
    const auto lengthUs = static_cast<std::uint64_t>((nowNs - toneStartNs_) / 1000);
    const auto gapUs =
        static_cast<std::uint64_t>(std::max<std::int64_t>(toneStartNs_ - toneEndNs_, 0) / 1000);
    toneOutput_.play(toneFrequencyHz_, lengthUs, gapUs);
    toneEndNs_ = nowNs;
  }

  void bell() { session_.write("\a"); }

  bool takeBreak() {
    takeNotes();
    return std::exchange(ctrlBreak_, false);
  }

 private:
  bool frameDue(std::int64_t nowNs) const { return nowNs - lastFrameNs_ >= kFrameIntervalNs; }

  void present() {
    takeNotes();
    const terminal::TerminalFrame frame = terminal::buildFrame(machine_);
    const std::string bytes = writer_.update(frame);
    if (!bytes.empty()) {
      session_.write(bytes);
      session_.setLastUsedRow(frame.lastUsedRow());
    }
    lastFrameNs_ = terminal::monotonicNs();
    changed_ = false;
  }

  // Acts on what the signal handlers noted: a resize or a resume means a full redraw.
  void takeNotes() {
    const terminal::TerminalSession::Notes notes = session_.takeNotes();
    if (notes.ctrlBreak) ctrlBreak_ = true;
    if (notes.redraw) {
      const terminal::TerminalSize size = session_.size();
      writer_.invalidate(size.columns, size.rows);
      changed_ = true;
    }
  }

  // Moves what the terminal has sent into the keyboard buffer; true when a key or a
  // Ctrl+Break came.
  bool readInput() {
    std::array<char, 256> bytes;
    bool arrived = false;
    for (;;) {
      const ssize_t count = terminal::retryOnInterrupt(
          [&] { return ::read(terminal::TerminalSession::kInputFd, bytes.data(), bytes.size()); });
      if (count < 0 && errno == EIO) session_.endAfterHangUp();
      if (count <= 0) break;
      arrived |= takeKeys(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
    }
    return takeKeys({}) || arrived;
  }

  // Decodes the bytes (none: only settles what waits past its time-out) into the keyboard
  // buffer; true when a key or a Ctrl+Break came.
  bool takeKeys(std::string_view bytes) {
    std::vector<terminal::PcKey> keys;
    if (!bytes.empty()) decoder_.feed(bytes, nowMs(), keys);
    decoder_.expire(nowMs(), keys);
    for (const terminal::PcKey& key : keys) {
      switch (key.kind) {
        case terminal::PcKey::Kind::character:
          machine_.keyboard.pushKey(key.code);
          break;
        case terminal::PcKey::Kind::extended:
          machine_.keyboard.pushExtended(key.code);
          break;
        case terminal::PcKey::Kind::ctrlBreak:
          ctrlBreak_ = true;
          break;
      }
    }
    return !keys.empty();
  }

  // Waits until the deadline without spinning, reading input and acting on signal notes
  // meanwhile; with untilKey, returns early once a key or a Ctrl+Break has come.
  void waitUntil(std::int64_t deadlineNs, bool untilKey) {
    for (;;) {
      const std::int64_t nowNs = terminal::monotonicNs();
      if (nowNs >= deadlineNs) return;
      std::int64_t wakeNs = deadlineNs;
      if (const auto expiryMs = decoder_.expiryMs()) {
        wakeNs = std::min(wakeNs, startNs_ + static_cast<std::int64_t>(*expiryMs) * kNsPerMs);
      }
      const std::int64_t timeoutNs = std::max<std::int64_t>(wakeNs - nowNs, 0);
      const timespec timeout{static_cast<time_t>(timeoutNs / 1'000'000'000),
                             static_cast<long>(timeoutNs % 1'000'000'000)};
      std::array<pollfd, 2> watched{
          {{session_.noteFd(), POLLIN, 0}, {terminal::TerminalSession::kInputFd, POLLIN, 0}}};
      if (::ppoll(watched.data(), watched.size(), &timeout, nullptr) < 0 && errno != EINTR) return;

      if (watched[0].revents & POLLIN) {
        takeNotes();
        if (changed_) present();
      }
      if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) session_.endAfterHangUp();
      // Also after a time-out: a lone Esc may be due.
      const bool arrived = readInput();
      if (untilKey && (arrived || ctrlBreak_)) return;
    }
  }

  terminal::TerminalSession session_;  // first in, last out: it hands the terminal back
  Machine& machine_;
  std::string typedDuringProbe_;
  terminal::TerminalFeatures features_;
  terminal::TerminalProfile profile_;
  terminal::FrameWriter writer_;
  terminal::KeyDecoder decoder_;
  terminal::ToneOutput toneOutput_;
  terminal::Pace pace_;
  std::int64_t startNs_;
  std::int64_t lastFrameNs_ = 0;
  bool changed_ = true;
  bool ctrlBreak_ = false;
  bool toneSounding_ = false;
  unsigned toneFrequencyHz_ = 0;
  std::int64_t toneStartNs_ = 0;
  std::int64_t toneEndNs_ = 0;
};

bool TerminalHost::check() {
  const std::string problem = terminal::terminalProblem();
  if (problem.empty()) return true;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
  return false;
}

TerminalHost::TerminalHost(Machine& machine, CtrlC ctrlC)
    : parts_(std::make_unique<Parts>(machine, ctrlC)) {}
TerminalHost::~TerminalHost() = default;

void TerminalHost::onAbruptEnd(void (*hook)()) {
  terminal::TerminalSession::setAbruptEndHook(hook);
}

void TerminalHost::displayChanged() {
  parts_->displayChanged();
}
void TerminalHost::presentFrame() {
  parts_->presentFrame();
}
void TerminalHost::pollInput(int waitMs) {
  parts_->pollInput(waitMs);
}
void TerminalHost::delayMs(unsigned milliseconds) {
  parts_->delayMs(milliseconds);
}
std::uint64_t TerminalHost::nowMs() {
  return parts_->nowMs();
}
void TerminalHost::toneOn(unsigned frequencyHz) {
  parts_->toneOn(frequencyHz);
}
void TerminalHost::toneOff() {
  parts_->toneOff();
}
void TerminalHost::bell() {
  parts_->bell();
}
bool TerminalHost::takeBreak() {
  return parts_->takeBreak();
}

}  // namespace pc
