#pragma once
// A host that answers every key wait at once: the wrapped host's pending input is taken first
// (a Ctrl+C the user typed still counts), and when none came the keyboard gets the answer key.
// Everything else is the wrapped host's, so a terminal still shows each screen.

#include <cstdint>

#include "pc/host/host.hpp"
#include "pc/machine.hpp"

namespace pc {

class AnsweringHost final : public Host {
 public:
  AnsweringHost(Machine& machine, Host& shown, std::uint8_t answerKey)
      : machine_(machine), shown_(shown), answerKey_(answerKey) {}

  void presentFrame() override { shown_.presentFrame(); }
  // Never waits for input: pending input, or else the answer.
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override { shown_.delayMs(milliseconds); }
  std::uint64_t nowMs() override { return shown_.nowMs(); }
  void toneOn(unsigned frequencyHz) override { shown_.toneOn(frequencyHz); }
  void toneOff() override { shown_.toneOff(); }
  void bell() override { shown_.bell(); }
  bool takeBreak() override { return shown_.takeBreak(); }
  bool showStatusLine(std::string_view text) override { return shown_.showStatusLine(text); }
  void logLine(std::string_view text) override { shown_.logLine(text); }
  void sendLog() override { shown_.sendLog(); }

 private:
  Machine& machine_;
  Host& shown_;
  std::uint8_t answerKey_;
};

}  // namespace pc
