#pragma once
// A host for tests: a virtual clock, keys scripted at virtual times, a log of tones and a count
// of bells and presented frames. Nothing real is waited for.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host/host.hpp"
#include "pc/machine.hpp"

namespace pc {

struct ToneRecord {
  unsigned frequencyHz = 0;
  std::uint64_t startMs = 0;
  std::uint64_t lengthMs = 0;
  bool operator==(const ToneRecord&) const = default;
};

// Raised when the program waits for input that the test never scripted.
struct InputExhausted : std::runtime_error {
  InputExhausted() : std::runtime_error("waiting for a key, but no more keys are scripted") {}
};

class HeadlessHost : public Host, private DamageListener {
 public:
  explicit HeadlessHost(Machine& machine);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Keys reach the keyboard buffer once the virtual clock reaches atMs.
  void scriptKey(std::uint8_t code, std::uint64_t atMs = 0);
  void scriptExtendedKey(std::uint8_t scanCode, std::uint64_t atMs = 0);
  void scriptBreak(std::uint64_t atMs = 0);
  // Called after every presented frame, for tests that look at each one.
  std::function<void()> onFrame;
  // Called when the program polls for input, finds none and would wait: the screen then shows
  // what the program waits on. It may script keys or push them into the keyboard buffer; those
  // that are due are taken by the same poll.
  std::function<void()> onWait;
  // Called after every operation that changed the display, and before an operation wipes a
  // whole screen (the screen as it stood before the clear).
  std::function<void()> onDamage;
  std::function<void()> onWipe;

  void presentFrame() override;
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override;
  std::uint64_t nowMs() override { return nowMs_; }
  void toneOn(unsigned frequencyHz) override;
  void toneOff() override;
  void bell() override { ++bells; }
  bool takeBreak() override;
  bool breakPending() override;
  // A status row only when the test gives the host one.
  bool showStatusLine(std::string_view text) override;

  std::vector<ToneRecord> tones;
  int bells = 0;
  int frames = 0;
  bool hasStatusRow = false;
  std::string statusLine;

 private:
  struct Scripted {
    std::uint64_t atMs;
    enum class Kind { key, extended, ctrlBreak } kind;
    std::uint8_t code;
  };
  void deliverDue();
  void damaged() override;
  void aboutToWipe() override;

  Machine& machine_;
  std::deque<Scripted> script_;
  std::uint64_t nowMs_ = 0;
  std::uint64_t idleMs_ = 0;
  bool breakNoted_ = false;
  bool toneSounding_ = false;
};

}  // namespace pc
