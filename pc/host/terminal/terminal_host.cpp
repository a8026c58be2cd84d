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
#include "pc/host/terminal/system_call.hpp"

namespace pc {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
// About 60 frames a second.
constexpr std::int64_t kFrameIntervalNs = 16 * kNsPerMs;
// A wait shows the display even when no change was announced, at most this often, so a change
// made without displayChanged() is not left unseen.
constexpr std::int64_t kRefreshIntervalNs = 100 * kNsPerMs;

}  // namespace

bool TerminalHost::check() {
  const std::string problem = terminal::terminalProblem();
  if (problem.empty()) return true;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
  return false;
}

TerminalHost::TerminalHost(Machine& machine, CtrlC ctrlC)
    : session_(ctrlC),
      machine_(machine),
      writer_(terminal::colourDepthFromEnvironment(), session_.size().columns,
              session_.size().rows),
      decoder_(ctrlC),
      startNs_(terminal::monotonicNs()) {
  present();
}

TerminalHost::~TerminalHost() {
  try {
    present();
  } catch (...) {
    // Out of memory at the very end: the terminal is handed back all the same.
  }
}

bool TerminalHost::frameDue(std::int64_t nowNs) const {
  return nowNs - lastFrameNs_ >= kFrameIntervalNs;
}

void TerminalHost::present() {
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

void TerminalHost::takeNotes() {
  const terminal::TerminalSession::Notes notes = session_.takeNotes();
  if (notes.ctrlBreak) ctrlBreak_ = true;
  if (notes.redraw) {
    const terminal::TerminalSize size = session_.size();
    writer_.invalidate(size.columns, size.rows);
    changed_ = true;
  }
}

bool TerminalHost::readInput() {
  std::vector<terminal::PcKey> keys;
  std::array<char, 256> bytes;
  while (!inputGone_) {
    const ssize_t count = terminal::retryOnInterrupt(
        [&] { return ::read(terminal::TerminalSession::kInputFd, bytes.data(), bytes.size()); });
    if (count <= 0) break;
    decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)), nowMs(), keys);
  }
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

void TerminalHost::waitUntil(std::int64_t deadlineNs, bool untilKey) {
  for (;;) {
    std::int64_t nowNs = terminal::monotonicNs();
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
    const nfds_t count = inputGone_ ? 1 : 2;
    const int ready = ::ppoll(watched.data(), count, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return;

    if (watched[0].revents & POLLIN) {
      takeNotes();
      if (changed_) present();
    }
    if (count == 2 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL))) inputGone_ = true;
    // Also after a time-out: a lone Esc may be due.
    const bool arrived = readInput();
    if (untilKey && (arrived || ctrlBreak_)) return;
  }
}

void TerminalHost::displayChanged() {
  changed_ = true;
  if (frameDue(terminal::monotonicNs())) present();
}

void TerminalHost::presentFrame() {
  takeNotes();
  waitUntil(lastFrameNs_ + kFrameIntervalNs, false);
  present();
}

void TerminalHost::pollInput(int waitMs) {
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

void TerminalHost::delayMs(unsigned milliseconds) {
  if (milliseconds == 0) {
    if (changed_ && frameDue(terminal::monotonicNs())) present();
    return;
  }
  if (changed_) present();
  const std::int64_t deadlineNs = pace_.nextDeadline(
      terminal::monotonicNs(), static_cast<std::int64_t>(milliseconds) * kNsPerMs);
  waitUntil(deadlineNs, false);
}

std::uint64_t TerminalHost::nowMs() {
  return static_cast<std::uint64_t>((terminal::monotonicNs() - startNs_) / kNsPerMs);
}

void TerminalHost::toneOn(unsigned frequencyHz) {
  if (toneSounding_) toneOff();
  toneOutput_.prepare();
  toneSounding_ = true;
  toneFrequencyHz_ = frequencyHz;
  toneStartNs_ = terminal::monotonicNs();
}

void TerminalHost::toneOff() {
  if (!toneSounding_) return;
  toneSounding_ = false;
  const std::int64_t nowNs = terminal::monotonicNs();
  const auto lengthUs = static_cast<std::uint64_t>((nowNs - toneStartNs_) / 1000);
  const auto gapUs =
      static_cast<std::uint64_t>(std::max<std::int64_t>(toneStartNs_ - toneEndNs_, 0) / 1000);
  toneOutput_.play(toneFrequencyHz_, lengthUs, gapUs);
  toneEndNs_ = nowNs;
}

void TerminalHost::bell() {
  session_.write("\a");
}

bool TerminalHost::takeBreak() {
  takeNotes();
  return std::exchange(ctrlBreak_, false);
}

}  // namespace pc
