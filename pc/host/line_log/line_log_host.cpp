#include "pc/host/line_log/line_log_host.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <string>

#include "system/system_call.hpp"

namespace pc {
namespace {

constexpr std::array<int, 5> kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE};

void (*abruptEndWork)() = nullptr;

void endWithSignalStatus(int signalNumber) {
  if (abruptEndWork != nullptr) abruptEndWork();
  _exit(128 + signalNumber);
}

// A host name may hold any byte; only printable ASCII is sure to be read as itself in a log.
std::string plainLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte > '~') c = '?';
  }
  line += '\n';
  return line;
}

class LineLogHost final : public Host {
 public:
  explicit LineLogHost(void (*abruptEnd)()) {
    abruptEndWork = abruptEnd;
    struct sigaction action {};
    action.sa_handler = endWithSignalStatus;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kEndingSignals) sigaddset(&action.sa_mask, signalNumber);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
    startNs_ = sys::monotonicNs();
  }
  ~LineLogHost() override {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    abruptEndWork = nullptr;
  }
  LineLogHost(const LineLogHost&) = delete;
  LineLogHost& operator=(const LineLogHost&) = delete;

  void presentFrame() override {}
  void pollInput(int waitMs) override { (void)waitMs; }
  void delayMs(unsigned milliseconds) override {
    const timespec wait = sys::toTimespec(static_cast<std::int64_t>(milliseconds) * sys::kNsPerMs);
    timespec left = wait;
    // An interrupted sleep goes on for what is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
  }
  std::uint64_t nowMs() override {
    return static_cast<std::uint64_t>((sys::monotonicNs() - startNs_) / sys::kNsPerMs);
  }
  void toneOn(unsigned frequencyHz) override { (void)frequencyHz; }
  void toneOff() override {}
  void bell() override {}
  bool takeBreak() override { return false; }
  void logLine(std::string_view text) override {
    // A log that cannot be written (a full disk, a closed pipe) does not stop the run: its work
    // in the directory matters more than its account of it.
    sys::writeAll(STDOUT_FILENO, plainLine(text));
  }

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  std::int64_t startNs_ = 0;
};

}  // namespace

std::unique_ptr<Host> makeLineLogHost(void (*abruptEnd)()) {
  return std::make_unique<LineLogHost>(abruptEnd);
}

}  // namespace pc
