#pragma once
// A host that films the display: on a virtual clock, what the model's damage record says changed
// before each delay becomes an event holding the bytes a terminal would be sent for it, made by
// the terminal host's own frame builder and writer. Nothing is shown and nothing is waited for.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host/host.hpp"
#include "pc/host/terminal/frame_writer.hpp"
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

class CastHost : public Host {
 public:
  explicit CastHost(Machine& machine);

  // Adds an event for what changed since the last one, if anything did.
  void film();
  const std::vector<CastEvent>& events() const { return events_; }

  void presentFrame() override { film(); }
  // The keyboard stays empty; a wait for a key ends the film with WaitingForKey.
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override;
  std::uint64_t nowMs() override { return nowMs_; }
  void toneOn(unsigned) override {}
  void toneOff() override {}
  void bell() override {}
  bool takeBreak() override { return false; }

 private:
  Machine& machine_;
  terminal::FrameWriter writer_;
  std::vector<CastEvent> events_;
  std::uint64_t nowMs_ = 0;
};

}  // namespace pc
