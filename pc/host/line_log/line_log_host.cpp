#include "pc/host/line_log/line_log_host.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "system/system_call.hpp"

namespace pc {
namespace {

constexpr std::array<int, 5> kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE};

void (*abruptEndWork)() = nullptr;

// The lines completed since the log was last sent: whole lines only, for the signal handler as
// much as for the program, since the count grows only once a line is in. Each send is a write,
// which to a file costs as much as a small archive's rename, so lines wait until they fill the
// room, or the first of them is kSendAfterNs old at the next line, or the program waits (for a
// key, a delay, or a command that takes long), or the run ends.
constexpr std::size_t kHeldBytes = 4096;  // PIPE_BUF: a pipe takes them in one piece
constexpr std::int64_t kSendAfterNs = 100 * sys::kNsPerMs;
char heldLines[kHeldBytes];
std::atomic<std::size_t> heldBytes = 0;

// A log that cannot be written (a full disk, a closed pipe) does not stop the run: its work in
// the directory matters more than its account of it. The program's side calls this with the
// ending signals blocked, so that the handler never sends the same lines twice.
void sendHeldLines() {
  const std::size_t bytes = heldBytes.load();
  if (bytes == 0) return;
  sys::writeAll(STDOUT_FILENO, std::string_view(heldLines, bytes));
  heldBytes.store(0);
}

void endWithSignalStatus(int signalNumber) {
  if (abruptEndWork != nullptr) abruptEndWork();
  sendHeldLines();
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
    endingSignals_ = action.sa_mask;
    startNs_ = sys::monotonicNs();
  }
  ~LineLogHost() override {
    sendLog();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    abruptEndWork = nullptr;
  }
  LineLogHost(const LineLogHost&) = delete;
  LineLogHost& operator=(const LineLogHost&) = delete;

  void presentFrame() override {}
  void pollInput(int waitMs) override {
    (void)waitMs;
    sendLog();
  }
  void delayMs(unsigned milliseconds) override {
    sendLog();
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
    const std::string line = plainLine(text);
    if (heldBytes.load() + line.size() > kHeldBytes) sendLog();
    if (line.size() > kHeldBytes) {
      const SignalsHeld held(endingSignals_);
      sys::writeAll(STDOUT_FILENO, line);
      return;
    }
    const std::size_t bytes = heldBytes.load();
    const std::int64_t nowNs = sys::monotonicNs();
    if (bytes == 0) firstHeldNs_ = nowNs;
    std::memcpy(heldLines + bytes, line.data(), line.size());
    heldBytes.store(bytes + line.size());
    if (nowNs - firstHeldNs_ >= kSendAfterNs) sendLog();
  }
  void sendLog() override {
    if (heldBytes.load() == 0) return;
    const SignalsHeld held(endingSignals_);
    sendHeldLines();
  }

 private:
  // The ending signals wait while this lives.
  class SignalsHeld {
   public:
    explicit SignalsHeld(const sigset_t& signals) {
      pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

   private:
    sigset_t previous_{};
  };

  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  sigset_t endingSignals_{};
  std::int64_t startNs_ = 0;
  std::int64_t firstHeldNs_ = 0;  // when the first line held now came
};

}  // namespace

std::unique_ptr<Host> makeLineLogHost(void (*abruptEnd)()) {
  return std::make_unique<LineLogHost>(abruptEnd);
}

}  // namespace pc
