#include "dos/archiver/helper_client.hpp"

#include <atomic>
#include <cstdint>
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

std::atomic<pid_t> runningPid{-1};

// Beside the running program in the build tree; under libexec once installed.
std::vector<std::string> helperPlaces() {
  std::string self;
  host::runningProgramPath(self);  // none: the helper is looked for as a bare name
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
  runningPid = -1;
  if (helper.process) {
    helper.process->end();
    helper.lastEnd = helper.process->endStatus();
  }
  helper.process.reset();
}

std::int64_t timeForNs(const TimeLimit& limit, std::uint64_t statedBytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  return limit.baseNs + limit.perMiBNs * static_cast<std::int64_t>((statedBytes + kMiB - 1) / kMiB);
}

}  // namespace

RequestEnd runHelperRequest(const protocol::Request& request, const std::vector<int>& fds,
                            const std::function<void(const protocol::Event&)>& onEvent) {
  HelperState& helper = state();
  const std::string bytes = protocol::encodeRequest(request);
  // A helper that ended between two archives is started afresh, once.
  bool sent = helper.process && helper.process->send(bytes, fds) == 0;
  if (!sent) {
    endHelper(helper);
    if (!startHelper(helper)) return RequestEnd::noHelper;
    sent = helper.process->send(bytes, fds) == 0;
  }
  if (!sent) {
    endHelper(helper);
    return RequestEnd::noHelper;
  }

  std::int64_t deadlineNs = sys::monotonicNs() + timeForNs(helper.limit, 0);
  std::string message;
  while (helper.process->receive(message, deadlineNs) == 0) {
    const auto events = protocol::decodeEvents(message.data(), message.size());
    if (!events) break;
    for (const protocol::Event& event : *events) {
      if (event.kind == protocol::EventKind::decoding) {
        deadlineNs = sys::monotonicNs() + timeForNs(helper.limit, event.value);
      }
      onEvent(event);
      if (event.kind == protocol::EventKind::done) return RequestEnd::answered;
    }
  }
  endHelper(helper);
  return RequestEnd::failed;
}

void endHelperNow() {
  const pid_t pid = runningPid;
  HelperProcess::killNow(pid);
}

void useHelperProgramForTesting(const std::string& program) {
  endHelper(state());
  state().program = program;
}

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
  lookedAt = chosen.empty() ? archiver::helperPlaces() : std::vector<std::string>{chosen};
  for (const std::string& place : lookedAt) {
    if (dos::host::isExecutable(place)) return true;
  }
  return false;
}
