/*
 * Keeps one helper process across requests and drives a request from sending to its last event.
 * runHelperRequest sends to the running helper or starts one, then waits in a loop for messages,
 * decodes them, feeds progress and decoding events to a Deadline and passes the events on to the
 * caller. An end other than answered goes through endHelper, so the next request begins with a new
 * process. The helper, its program and its time limit live in state(); the process id is also kept
 * in runningPid, for use from a signal handler.
 */
#include "dos/archiver/helper_client.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "dos/archiver/helper_client_testing.hpp"
#include "dos/host/helper_process.hpp"
#include "dos/host/host_files.hpp"
#include "system/system_call.hpp"

namespace dos::archiver {
namespace {

using host::HelperProcess;

constexpr const char* kHelperName = "tovake-archiver";

struct TimeLimit {
  std::int64_t baseNs = 10 * sys::kNsPerSecond;
  std::int64_t perMiBNs = 1 * sys::kNsPerSecond;
};

struct HelperState {
  std::optional<HelperProcess> process;
  std::string program;  // empty: the installed helper
  TimeLimit limit;
  int lastEnd = 0;  // wait status
};

HelperState& state() {
  static HelperState helper;
  return helper;
}

// Kept apart from state(), whose first call builds a static object, so that endHelperNow needs no
// more than an atomic read to learn the process id.
std::atomic<pid_t> runningPid{-1};

void (*longWaitNotice)() = nullptr;

// Beside the running program in the build tree; under libexec once installed.
std::vector<std::string> helperPlaces() {
  std::string self;
  host::runningProgramPath(self);  // none: the helper is looked for as a bare name
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the folder is empty;
  // "/a/bin/prog" gives "/a/bin/".
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  return {folder + kHelperName, folder + "../libexec/tovake/" + kHelperName};
}

std::string installedHelper() {
  const std::vector<std::string> places = helperPlaces();
  for (const std::string& place : places) {
    if (host::isExecutable(place)) return place;
  }
  return places.back();
}

bool startHelper(HelperState& helper) {
  const std::string program = helper.program.empty() ? installedHelper() : helper.program;
  helper.process.reset();
  HelperProcess::start(program, {std::to_string(HelperProcess::ownId())}, helper.process);
  runningPid = helper.process ? helper.process->pid() : -1;
  return helper.process.has_value();
}

void endHelper(HelperState& helper) {
  // Cleared before the process is ended: once it has been waited for, its id may go to another
  // process, which endHelperNow must not kill.
  runningPid = -1;
  if (helper.process) {
    helper.process->end();
    helper.lastEnd = helper.process->endStatus();
  }
  helper.process.reset();
}

constexpr std::uint64_t kMiB = 1024 * 1024;

// Rounds up to whole MiB: 0 bytes add nothing, 1 byte counts as 1 MiB, and 2.5 MiB count as 3.
std::int64_t perMiBTimeNs(const TimeLimit& limit, std::uint64_t bytes) {
  return limit.perMiBNs * static_cast<std::int64_t>((bytes + kMiB - 1) / kMiB);
}

// When the helper is given up on: a base time after each sign of work, within a bound that only
// the archive's size and the members' stated lengths set, however often the helper reports.
class Deadline {
 public:
  Deadline(const TimeLimit& limit, std::uint64_t archiveBytes, std::int64_t nowNs)
      : limit_(limit),
        quietUntilNs_(nowNs + limit.baseNs),
        boundNs_(nowNs + limit.baseNs + perMiBTimeNs(limit, archiveBytes)) {}

  void progressed(std::int64_t nowNs) { quietUntilNs_ = nowNs + limit_.baseNs; }

  // A member's decoding counts once, and for no more than a member may state.
  void decoding(std::uint16_t member, std::uint64_t statedBytes, std::int64_t nowNs) {
    // The cap also keeps a huge stated length from overflowing the sum. By the default limit 3 MiB
    // give 10 + 3 = 13 seconds.
    const std::int64_t extraNs =
        limit_.baseNs + perMiBTimeNs(limit_, std::min(statedBytes, protocol::kMaxMemberBytes));
    quietUntilNs_ = nowNs + extraNs;
    if (member < counted_.size() && !counted_[member]) {
      counted_[member] = true;
      boundNs_ += extraNs;
    }
  }

  // With the default limit, a 2 MiB archive begun at 0 s has a quiet end of 10 s and a bound of 12
  // s; progress at 5 s moves the first to 15 s, and 12 s is returned.
  std::int64_t atNs() const { return std::min(quietUntilNs_, boundNs_); }

 private:
  TimeLimit limit_;
  std::int64_t quietUntilNs_;
  std::int64_t boundNs_;
  std::array<bool, protocol::kMaxMembers> counted_{};
};

}  // namespace

RequestResult runHelperRequest(const protocol::Request& request, const std::vector<int>& fds,
                               const std::function<void(const protocol::Event&)>& onEvent) {
  HelperState& helper = state();
  const std::string bytes = protocol::encodeRequest(request);
  const std::int64_t startNs = sys::monotonicNs();
  // Ending the helper on a failed request also keeps its late messages from being read as answers
  // to the next one.
  const auto result = [&](RequestEnd end) {
    if (end != RequestEnd::answered) endHelper(helper);
    return RequestResult{end, sys::monotonicNs() - startNs};
  };
  // A helper that ended between two archives is started afresh, once.
  bool sent = helper.process && helper.process->send(bytes, fds) == 0;
  if (!sent) {
    endHelper(helper);
    if (!startHelper(helper)) return result(RequestEnd::noHelper);
    sent = helper.process->send(bytes, fds) == 0;
  }
  if (!sent) return result(RequestEnd::noHelper);

  Deadline deadline(helper.limit, request.archiveSize, startNs);
  // The first wait ends early once, for the notice of a long wait, when there is one to give.
  std::int64_t noticeAtNs = longWaitNotice != nullptr ? startNs + kLongWaitMs * sys::kNsPerMs
                                                      : std::numeric_limits<std::int64_t>::max();
  std::string message;
  int error = 0;
  while (true) {
    const std::int64_t untilNs = std::min(deadline.atNs(), noticeAtNs);
    error = helper.process->receive(message, untilNs);
    // A timeout before the deadline can only be the notice's. Its time is then set out of reach,
    // so later waits run to the deadline.
    if (error == ETIMEDOUT && untilNs < deadline.atNs()) {
      noticeAtNs = std::numeric_limits<std::int64_t>::max();
      longWaitNotice();
      continue;
    }
    if (error != 0) break;
    const auto events = protocol::decodeEvents(message.data(), message.size());
    if (!events) return result(RequestEnd::ended);
    for (const protocol::Event& event : *events) {
      if (event.kind == protocol::EventKind::progress) {
        deadline.progressed(sys::monotonicNs());
      } else if (event.kind == protocol::EventKind::decoding) {
        deadline.decoding(event.member, event.value, sys::monotonicNs());
      }
      onEvent(event);
      if (event.kind == protocol::EventKind::done) return result(RequestEnd::answered);
    }
  }
  return result(error == ETIMEDOUT ? RequestEnd::stopped : RequestEnd::ended);
}

void endHelper() {
  endHelper(state());
}

void endHelperNow() {
  const pid_t pid = runningPid;
  HelperProcess::killNow(pid);
}

void useHelperProgramForTesting(const std::string& program) {
  endHelper(state());
  state().program = program;
}

// A Deadline copies the limit when its request starts, so a new limit counts from the next
// request.
void setTimeLimitForTesting(std::int64_t baseMs, std::int64_t perMiBMs) {
  state().limit = {baseMs * sys::kNsPerMs, perMiBMs * sys::kNsPerMs};
}

int helperPidForTesting() {
  return runningPid;
}

int lastHelperEndForTesting() {
  return state().lastEnd;
}

void endHelperForTesting() {
  endHelper(state());
}

}  // namespace dos::archiver

bool dos::findArchiverHelperProgram(std::vector<std::string>& lookedAt) {
  const std::string& chosen = archiver::state().program;
  // A program set for tests is the sole place looked at, since startHelper would run no other.
  lookedAt = chosen.empty() ? archiver::helperPlaces() : std::vector<std::string>{chosen};
  for (const std::string& place : lookedAt) {
    if (dos::host::isExecutable(place)) return true;
  }
  return false;
}

void dos::setLongWaitNotice(void (*notice)()) {
  archiver::longWaitNotice = notice;
}
