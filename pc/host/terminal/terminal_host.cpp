#include "pc/host/terminal/terminal_host.hpp"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/host/terminal/frame_builder.hpp"
#include "pc/host/terminal/frame_writer.hpp"
#include "pc/host/terminal/key_decoder.hpp"
#include "pc/host/terminal/pace.hpp"
#include "pc/host/terminal/pixel_writer.hpp"
#include "pc/host/terminal/probe_replies.hpp"
#include "pc/host/terminal/startup_probe.hpp"
#include "pc/host/terminal/system_call.hpp"
#include "pc/host/terminal/terminal_profile.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/host/terminal/tone_output.hpp"
#include "pc/host/terminal/view_choice.hpp"
#include "pc/screen_picture.hpp"

namespace pc {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
// About 60 frames a second.
constexpr std::int64_t kFrameIntervalNs = 16 * kNsPerMs;
constexpr int kDamagedPerClockRead = 32;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The cell size the kernel knows from the terminal's size in pixels, if it does: what the probe
// finds when the terminal does not answer.
std::optional<terminal::CellSizePx> kernelCellSize(const terminal::TerminalSize& size) {
  return terminal::ProbeReplies()
      .features(size.columns, size.rows, size.pixelWidth, size.pixelHeight)
      .cellSize;
}

}  // namespace

// Frames: a wait (a poll that finds no key, a delay, the end) presents what the damage record
// holds at once. Otherwise a frame goes out at most once a frame interval: when the program
// calls the host between its operations (a Ctrl+Break check, a key check, a tone), or, in a
// long run of operations without such a call, once the oldest damage not yet shown is a frame
// interval old; so one step of the program (a character and the cursor moved past it) is
// rarely split over two frames. A screen about to be wiped is presented first as it stands,
// and that frame then stays for a frame interval at least.
class TerminalHost::Parts final : private DamageListener {
 public:
  Parts(Machine& machine, CtrlC ctrlC)
      : session_(ctrlC),
        machine_(machine),
        features_(terminal::probeTerminal(session_, typedDuringProbe_)),
        profile_(terminal::profileNow(features_)),
        view_(terminal::chooseView(std::getenv(terminal::kViewVariable), features_,
                                   session_.size().rows)),
        writer_(profile_.colourDepth, session_.size().columns, session_.size().rows,
                profile_.characters),
        decoder_(ctrlC, profile_.characters),
        startNs_(terminal::monotonicNs()),
        frame_(terminal::buildFrame(machine)) {
    takeKeys(typedDuringProbe_);
    if (view_.view == terminal::View::pixels) {
      pixelWriter_.emplace(view_.cellSize, session_.size().columns, session_.size().rows);
      session_.willSendPictures();
    }
    machine_.takeDamage();
    machine_.setDamageListener(this);
    presentNow();
  }

  ~Parts() {
    machine_.setDamageListener(nullptr);
    handingBack_ = true;
    try {
      if (!statusLine_.empty()) showStatusLine("");
      if (pending()) presentWhenAllowed();
    } catch (...) {
      // Out of memory at the very end: the terminal is handed back all the same.
    }
  }

  void presentFrame() {
    takeNotes();
    wait(std::max(lastFrameNs_ + kFrameIntervalNs, holdUntilNs_), false, false);
    presentNow();
  }

  void pollInput(int waitMs) {
    takeNotes();
    readInput();
    const std::int64_t nowNs = terminal::monotonicNs();
    if (!machine_.keyboard.empty() || ctrlBreak_) {
      presentIfDue();
      return;
    }
    const std::int64_t deadlineNs = waitMs == kUntilInput ? kNever : nowNs + waitMs * kNsPerMs;
    wait(deadlineNs, true, true);
  }

  void delayMs(unsigned milliseconds) {
    takeNotes();
    const std::int64_t nowNs = terminal::monotonicNs();
    if (milliseconds == 0) {
      presentIfDue();
      return;
    }
    const std::int64_t delayNs = static_cast<std::int64_t>(milliseconds) * kNsPerMs;
    wait(pace_.nextDeadline(nowNs, delayNs), false, true);
  }

  std::uint64_t nowMs() const {
    return static_cast<std::uint64_t>((terminal::monotonicNs() - startNs_) / kNsPerMs);
  }

  void toneOn(unsigned frequencyHz) {
    presentIfDue();
    if (toneSounding_) toneOff();
    toneOutput_.prepare();
    toneSounding_ = true;
    toneFrequencyHz_ = frequencyHz;
    toneStartNs_ = terminal::monotonicNs();
  }

  void toneOff() {
    presentIfDue();
    if (!toneSounding_) return;
    toneSounding_ = false;
    const std::int64_t nowNs = terminal::monotonicNs();
    const auto lengthUs = static_cast<std::uint64_t>((nowNs - toneStartNs_) / 1000);
    const auto gapUs =
        static_cast<std::uint64_t>(std::max<std::int64_t>(toneStartNs_ - toneEndNs_, 0) / 1000);
    toneOutput_.play(toneFrequencyHz_, lengthUs, gapUs);
    toneEndNs_ = nowNs;
  }

  void bell() {
    presentIfDue();
    session_.write("\a");
  }

  bool takeBreak() {
    takeNotes();
    presentIfDue();
    return std::exchange(ctrlBreak_, false);
  }

  bool showStatusLine(std::string_view text) {
    if (session_.size().rows <= terminal::TerminalFrame::kRows) return false;
    statusLine_ = text;
    writeStatusLine();
    return true;
  }

 private:
  void damaged() override {
    // What a wipe leaves, until something is drawn on it, need not be presented before the
    // next wipe: there is nothing on it to be seen.
    wipeOnlyPending_ = std::exchange(wiping_, false);
    if (!pendingSinceNs_) {
      pendingSinceNs_ = terminal::monotonicNs();
      damagedSinceClockRead_ = 0;
      return;
    }
    // An operation takes well under a microsecond: reading the clock after every one of them
    // would cost more than the operations, and a frame a few operations late is not seen.
    if (++damagedSinceClockRead_ < kDamagedPerClockRead) return;
    damagedSinceClockRead_ = 0;
    const std::int64_t nowNs = terminal::monotonicNs();
    if (nowNs - *pendingSinceNs_ >= kFrameIntervalNs && frameDue(nowNs)) presentNow();
  }

  void aboutToWipe() override {
    wiping_ = true;
    if (!pending() || wipeOnlyPending_) return;
    presentWhenAllowed();
    holdUntilNs_ = lastFrameNs_ + kFrameIntervalNs;
  }

  bool pending() const { return redraw_ || machine_.damage().any() || blinkChanged(); }

  // The pixel view draws the text screen's cursor and blinking text into its picture, so the
  // picture changes with the blink; the cell view leaves blinking to the terminal.
  bool blinkChanged() const { return pixelWriter_ && blinkPhaseNow() != shownBlink_; }
  // The picture left at the hand-back stays as it is: its blinking text is drawn shown, and the
  // PC's cursor is left out, as the terminal's own cursor goes to the shell's line below.
  BlinkPhase blinkPhaseNow() const {
    return handingBack_ ? BlinkPhase{true, false} : shownBlinkPhaseAt(machine_, nowMs());
  }
  std::optional<std::int64_t> nextBlinkNs() const {
    if (!pixelWriter_) return std::nullopt;
    const std::optional<std::uint64_t> ms = nextShownBlinkChangeMs(machine_, nowMs());
    if (!ms) return std::nullopt;
    return startNs_ + static_cast<std::int64_t>(*ms) * kNsPerMs;
  }
  void presentIfDue() {
    if (pending() && frameDue(terminal::monotonicNs())) presentNow();
  }
  // A frame may replace the last one: the interval has passed, and no wiped screen's last
  // frame is being held.
  bool frameDue(std::int64_t nowNs) const {
    return nowNs - lastFrameNs_ >= kFrameIntervalNs && nowNs >= holdUntilNs_;
  }

  // Brings the frame up to date from the damage record and sends what changed.
  void presentNow() {
    terminal::applyDamage(machine_, machine_.takeDamage(), frame_);
    redraw_ = false;
    wipeOnlyPending_ = false;
    pendingSinceNs_.reset();
    shownBlink_ = blinkPhaseNow();
    const std::string bytes = pixelWriter_
                                  ? pixelWriter_->update(screenPicture(machine_, shownBlink_))
                                  : writer_.update(frame_);
    if (!bytes.empty()) {
      session_.write(bytes);
      session_.setLastUsedRow(frame_.lastUsedRow());
    }
    if (statusLost_) writeStatusLine();
    lastFrameNs_ = terminal::monotonicNs();
  }

  void presentWhenAllowed() {
    wait(holdUntilNs_, false, false);
    presentNow();
  }

  // Acts on what the signal handlers noted: a resize or a resume means a full redraw.
  void takeNotes() {
    const terminal::TerminalSession::Notes notes = session_.takeNotes();
    if (notes.ctrlBreak) ctrlBreak_ = true;
    if (notes.redraw) {
      const terminal::TerminalSize size = session_.size();
      writer_.invalidate(size.columns, size.rows);
      if (pixelWriter_) {
        view_.cellSize = kernelCellSize(size).value_or(view_.cellSize);
        pixelWriter_->invalidate(view_.cellSize, size.columns, size.rows);
      }
      redraw_ = true;
      statusLost_ = !statusLine_.empty();
    }
  }

  // The status line on the row below the display, in the terminal's own colours. The cursor and
  // the pen are saved and restored around it, so the frame writer's idea of them still holds.
  void writeStatusLine() {
    statusLost_ = false;
    if (session_.size().rows <= terminal::TerminalFrame::kRows) return;
    session_.write(
        "\x1b"
        "7\x1b[" +
        std::to_string(terminal::TerminalFrame::kRows + 1) + "H\x1b[0m" + statusLine_ +
        "\x1b[K\x1b"
        "8");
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

  // Sleeps until the deadline (kNever: no limit), reading input and acting on signal notes
  // meanwhile. It wakes before the deadline only where something must happen: input, a note,
  // a lone Esc's time-out, and (with presenting) the moment a pending frame may go out or the
  // pixel view's blink changes. With
  // untilKey, returns once a key or a Ctrl+Break has come.
  void wait(std::int64_t deadlineNs, bool untilKey, bool presenting) {
    for (;;) {
      std::int64_t nowNs = terminal::monotonicNs();
      if (presenting && pending() && nowNs >= holdUntilNs_) {
        presentNow();
        nowNs = terminal::monotonicNs();
      }
      if (nowNs >= deadlineNs) return;
      std::int64_t wakeNs = deadlineNs;
      if (const auto expiryMs = decoder_.expiryMs()) {
        wakeNs = std::min(wakeNs, startNs_ + static_cast<std::int64_t>(*expiryMs) * kNsPerMs);
      }
      if (presenting && pending()) wakeNs = std::min(wakeNs, holdUntilNs_);
      if (const auto blinkNs = nextBlinkNs(); presenting && blinkNs) {
        wakeNs = std::min(wakeNs, *blinkNs);
      }
      const std::int64_t timeoutNs = std::max<std::int64_t>(wakeNs - nowNs, 0);
      const timespec timeout{static_cast<time_t>(timeoutNs / 1'000'000'000),
                             static_cast<long>(timeoutNs % 1'000'000'000)};
      std::array<pollfd, 2> watched{
          {{session_.noteFd(), POLLIN, 0}, {terminal::TerminalSession::kInputFd, POLLIN, 0}}};
      const timespec* limit = wakeNs == kNever ? nullptr : &timeout;
      if (::ppoll(watched.data(), watched.size(), limit, nullptr) < 0 && errno != EINTR) return;

      if (watched[0].revents & POLLIN) takeNotes();
      if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) session_.endAfterHangUp();
      // Also after a time-out: a lone Esc may be due.
      const bool arrived = readInput();
      if (untilKey && (arrived || ctrlBreak_)) {
        if (presenting) presentIfDue();
        return;
      }
    }
  }

  terminal::TerminalSession session_;  // first in, last out: it hands the terminal back
  Machine& machine_;
  std::string typedDuringProbe_;
  terminal::TerminalFeatures features_;
  terminal::TerminalProfile profile_;
  terminal::ViewChoice view_;
  terminal::FrameWriter writer_;
  std::optional<terminal::PixelWriter> pixelWriter_;  // in the pixel view
  terminal::KeyDecoder decoder_;
  terminal::ToneOutput toneOutput_;
  terminal::Pace pace_;
  std::int64_t startNs_;
  terminal::TerminalFrame frame_;  // what the terminal is to show, kept up to date
  std::int64_t lastFrameNs_ = 0;
  int damagedSinceClockRead_ = 0;  // operations that recorded damage since the clock was read
  std::int64_t holdUntilNs_ = 0;   // the frame of a screen about to be wiped stays until then
  std::optional<std::int64_t> pendingSinceNs_;  // the oldest damage not yet presented
  bool wiping_ = false;                         // between aboutToWipe() and the wipe's damaged()
  bool wipeOnlyPending_ = false;                // all that is pending is what a wipe left
  bool redraw_ = false;                         // the terminal must be drawn afresh
  bool handingBack_ = false;                    // the last frame, which the terminal keeps
  BlinkPhase shownBlink_;                       // in the pixel view's last picture
  bool ctrlBreak_ = false;
  std::string statusLine_;
  bool statusLost_ = false;  // the screen was drawn afresh and the status line must follow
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
bool TerminalHost::showStatusLine(std::string_view text) {
  return parts_->showStatusLine(text);
}

}  // namespace pc
