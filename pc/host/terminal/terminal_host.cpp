/*
 * Runs a PC program's display, keys, clock and sound on one terminal behind the Host interface.
 * Frames go round in a circle: the machine reports damage to the pacer, the pacer calls back
 * drawFrame() and waitUntil() through FrameSink, and drawFrame() sends the display and then the
 * status line. pollInput() and delayMs() sleep in the wait loop until a deadline in nanoseconds.
 * The parts hold references to one another, so the order in which the members are declared matters
 * for building and for tearing down.
 */
#include "pc/host/terminal/terminal_host.hpp"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "pc/host/frame_pacer.hpp"
#include "pc/host/pace.hpp"
#include "pc/host/probe/view_choice.hpp"
#include "pc/host/speaker_switch.hpp"
#include "pc/host/terminal/input_pump.hpp"
#include "pc/host/terminal/monotonic_clock.hpp"
#include "pc/host/terminal/startup_probe.hpp"
#include "pc/host/terminal/status_line.hpp"
#include "pc/host/terminal/terminal_display.hpp"
#include "pc/host/terminal/terminal_profile.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/host/terminal/tone_output.hpp"
#include "pc/host/terminal/wait_loop.hpp"
#include "system/system_call.hpp"

namespace pc {
namespace {

using terminal::Waiting;

// Wires the terminal's parts to the Host calls: the session, the display, the input pump, the
// tones, the status line, and the frame pacer with the wait loop that serves it.
class TerminalHost final : public Host, private FrameSink {
 public:
  TerminalHost(Machine& machine, CtrlC ctrlC, Sound sound)
      : session_(ctrlC),
        machine_(machine),
        features_(terminal::probeTerminal(session_, typedDuringProbe_)),
        profile_(terminal::profileNow(features_)),
        display_(session_, machine, profile_,
                 terminal::chooseView(std::getenv(terminal::kViewVariable), features_,
                                      session_.size().rows)),
        input_(session_, machine, clock_, ctrlC, profile_.characters),
        pacer_(machine, clock_, *this, display_.blinkDrawing()),
        wait_(session_, clock_, input_, pacer_, [this] { takeNotes(); }) {
    if (sound == Sound::speaker) {
      tone_.emplace();
      // A frequency of 0 means silence. The switch calls into tone_, which is declared before it
      // and so outlives it.
      speaker_.emplace([this](unsigned frequencyHz, std::int64_t atNs) {
        if (frequencyHz == 0) {
          tone_->toneOff(atNs);
        } else {
          tone_->toneOn(frequencyHz, atNs);
        }
      });
    }
    input_.takeKeys(typedDuringProbe_);
    // display_ built its frame from the whole machine, so damage recorded up to now is already in
    // it and is dropped.
    machine_.takeDamage();
    machine_.setDamageListener(&pacer_);
    pacer_.presentNow();
  }

  ~TerminalHost() override {
    // Cut off first, so that the machine keeps no pointer to a pacer about to go. The session's
    // destructor runs after all the other members' and hands the terminal back behind these final
    // writes.
    machine_.setDamageListener(nullptr);
    try {
      if (!status_.empty()) status_.show("");
      pacer_.presentLastFrame();
      display_.finish();
    } catch (...) {
      // Out of memory at the very end: the terminal is handed back all the same.
    }
  }

  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void presentFrame() override {
    takeNotes();
    pacer_.presentFrame();
  }

  void pollInput(int waitMs) override {
    takeNotes();
    input_.readInput();
    const std::int64_t nowNs = clock_.nowNs();
    // A noted break stays until takeBreak(), so until then each poll returns here without
    // sleeping.
    if (!machine_.keyboard.empty() || input_.breakNoted()) {
      pacer_.presentIfDue();
      return;
    }
    if (speaker_) speaker_->waitingOpenEnded(pace_.pacedNow(nowNs));
    wait_.wait(waitMs == kUntilInput ? kNeverNs : nowNs + waitMs * sys::kNsPerMs, Waiting::forKey);
  }

  void delayMs(unsigned milliseconds) override {
    takeNotes();
    const std::int64_t nowNs = clock_.nowNs();
    if (milliseconds == 0) {
      pacer_.presentIfDue();
      return;
    }
    // Widened before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits hold.
    const std::int64_t delayNs = static_cast<std::int64_t>(milliseconds) * sys::kNsPerMs;
    const std::int64_t startNs = pace_.pacedNow(nowNs);
    // The deadline comes from the pace, not from nowNs + delayNs, and the speaker is told the same
    // one the wait then uses.
    const std::int64_t deadlineNs = pace_.nextDeadline(nowNs, delayNs);
    if (speaker_) speaker_->delaying(startNs, deadlineNs);
    wait_.wait(deadlineNs, Waiting::presenting);
  }

  std::uint64_t nowMs() override { return clock_.msSinceStart(); }

  // A tone's times are those of the pace, so a tone between two delays lasts exactly the delay
  // and tones keep the delays' rhythm to the sample.
  void toneOn(unsigned frequencyHz) override {
    pacer_.presentIfDue();
    if (speaker_) speaker_->toneOn(frequencyHz, pace_.pacedNow(clock_.nowNs()));
  }

  void toneOff() override {
    pacer_.presentIfDue();
    if (speaker_) speaker_->toneOff(pace_.pacedNow(clock_.nowNs()));
  }

  void bell() override {
    pacer_.presentIfDue();
    session_.write("\a");
  }

  bool takeBreak() override {
    // Fetches a SIGINT the handler has noted but nobody has collected yet; without this the call
    // would miss it.
    takeNotes();
    pacer_.presentIfDue();
    return input_.takeBreak();
  }

  bool breakPending() override {
    takeNotes();
    return input_.breakNoted();
  }

  bool showStatusLine(std::string_view text) override { return status_.show(text); }

 private:
  void drawFrame(BlinkPhase blink) override {
    display_.draw(blink);
    // Runs after the display's bytes, so a line lost to a full redraw comes back once the new
    // frame is out.
    status_.rewriteIfLost();
  }

  void waitUntil(std::int64_t ns) override { wait_.wait(ns, Waiting::silent); }

  // Acts on what the signal handlers noted: a resize or a resume means a full redraw.
  void takeNotes() {
    // Taking the notes clears them, so whatever they ask for has to be done here; a note dropped
    // would not come again.
    const terminal::TerminalSession::Notes notes = session_.takeNotes();
    if (notes.ctrlBreak) input_.noteBreak();
    if (notes.redraw) {
      display_.invalidate();
      pacer_.redrawNeeded();
      status_.lost();
    }
  }

  terminal::TerminalSession session_;  // first in, last out: it hands the terminal back
  Machine& machine_;
  // Declared before features_, whose initializer appends to it; the constructor hands the bytes to
  // input_ once that exists.
  std::string typedDuringProbe_;
  terminal::TerminalFeatures features_;
  terminal::TerminalProfile profile_;
  terminal::TerminalDisplay display_;
  terminal::MonotonicClock clock_;  // counts from the end of the probe
  terminal::InputPump input_;
  terminal::StatusLine status_{session_};
  std::optional<terminal::ToneOutput> tone_;
  std::optional<SpeakerSwitch> speaker_;
  Pace pace_;
  FramePacer pacer_;
  terminal::WaitLoop wait_;
};

}  // namespace

bool hasTerminal() {
  return isatty(terminal::TerminalSession::kInputFd) == 1 &&
         isatty(terminal::TerminalSession::kOutputFd) == 1;
}

bool checkTerminal(std::string_view withoutOne) {
  std::string problem = terminal::terminalProblem();
  if (problem.empty()) return true;
  // A terminal that is merely too small or of an unsuitable type gets no such addition.
  if (!withoutOne.empty() && !hasTerminal()) problem += "; " + std::string(withoutOne);
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
  return false;
}

void onAbruptEnd(void (*hook)()) {
  terminal::TerminalSession::setAbruptEndHook(hook);
}

// The host keeps a reference to the machine and uses it in its destructor, so the machine must
// outlive the host.
std::unique_ptr<Host> makeTerminalHost(Machine& machine, CtrlC ctrlC, Sound sound) {
  return std::make_unique<TerminalHost>(machine, ctrlC, sound);
}

}  // namespace pc
