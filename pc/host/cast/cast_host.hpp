#pragma once
// A host that films the display on a virtual clock: each frame becomes an event holding the
// bytes a terminal would be sent for it, made by the terminal host's own frame builder and
// writer and grouped by the same frame pacer, so a film shows the frames a terminal shows.
// Waiting moves the clock on at once. Nothing is shown.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host/cells/frame_writer.hpp"
#include "pc/host/frame_pacer.hpp"
#include "pc/host/host.hpp"
#include "pc/host/host_clock.hpp"
#include "pc/host/pace.hpp"
#include "pc/machine.hpp"

namespace pc {

struct CastEvent {
  std::uint64_t atMs = 0;
  std::string output;  // UTF-8 bytes for the terminal
};

// Thrown when the program waits for a key, which nobody will press: the film ends there.
struct WaitingForKey : std::runtime_error {
  WaitingForKey() : std::runtime_error("the program waits for a key") {}
};

class CastHost final : public Host, private FrameSink {
 public:
  explicit CastHost(Machine& machine);
  ~CastHost() override;
  CastHost(const CastHost&) = delete;
  CastHost& operator=(const CastHost&) = delete;

  // Frames presented at the same moment make one event.
  const std::vector<CastEvent>& events() const { return events_; }

  void presentFrame() override { pacer_.presentFrame(); }
  // The keyboard stays empty; a wait for a key ends the film with WaitingForKey.
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override;
  std::uint64_t nowMs() override { return clock_.msSinceStart(); }
  void toneOn(unsigned) override { pacer_.presentIfDue(); }
  void toneOff() override { pacer_.presentIfDue(); }
  void bell() override { pacer_.presentIfDue(); }
  bool takeBreak() override;

 private:
  void drawFrame(BlinkPhase blink) override;
  void waitUntil(std::int64_t ns) override { clock_.advanceTo(ns); }
  // A terminal's wait that presents: the clock moves on to the deadline, stopping where the
  // pacer lets a pending frame go out.
  void waitPresenting(std::int64_t deadlineNs);

  Machine& machine_;
  terminal::FrameWriter writer_;
  VirtualClock clock_;
  FramePacer pacer_;
  Pace pace_;
  std::vector<CastEvent> events_;
};

}  // namespace pc
