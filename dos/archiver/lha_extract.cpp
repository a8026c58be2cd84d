// The built-in LZH archiver. This side opens the archive and one output file per member, hands
// both to the helper process, and names an output only when the helper reports the member whole
// and the file is the length the helper said it would decode, within the member bound; the
// named file gets the member's stored time. The helper only reads and writes the descriptors it
// is given, so a hostile archive can cost no more than the helper and that archive.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dos/archive_extraction.hpp"
#include "dos/archiver/helper_client.hpp"
#include "dos/archiver/helper_protocol.hpp"
#include "dos/dos_names.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"
#include "system/system_call.hpp"

namespace dos::archiver {
namespace {

using protocol::Event;
using protocol::EventKind;
using protocol::Outcome;

std::string_view resultText(Outcome outcome) {
  switch (outcome) {
    case Outcome::ok:
      return kMemberOk;
    case Outcome::crcError:
      return kCrcError;
    case Outcome::unknownMethod:
      return kUnknownMethod;
    case Outcome::writeError:
      break;
  }
  return kWriteError;
}

struct Pending {
  const MemberRequest* member;
  std::size_t memberIndex;  // its place among the members asked for
  host::Output output;
  std::optional<std::uint64_t> statedBytes;  // from the member's first decoding event
  std::optional<std::int64_t> storedTime;    // Unix seconds
};

// What becomes of a member the helper reports whole: it gets its name, or (a test) is discarded.
enum class WholeMember { named, discarded };

// The helper's "whole" is believed only of a file of the length it said it would decode, within
// the member bound: a helper that is wrong or subverted costs its archive, never names more.
// Returns the line's result when the file is refused.
std::optional<std::string> refusalOf(const Pending& pending, const host::EntryStatus& status) {
  if (pending.statedBytes == status.sizeBytes && status.sizeBytes <= protocol::kMaxMemberBytes) {
    return std::nullopt;
  }
  return outputRefusedResult(status.sizeBytes, pending.statedBytes, protocol::kMaxMemberBytes);
}

// Gives the member its stored time, then reads the output's status once: it serves the check of
// the length and, for a member that is kept, goes with the output. A refused output is discarded,
// time and all. Without a stored time the file keeps the time it was written at.
int statWholeOutput(const Pending& pending, WholeMember whole, host::EntryStatus& status) {
  if (whole == WholeMember::named && pending.storedTime) {
    host::setModifiedTime(pending.output.fd, *pending.storedTime);
  }
  return host::statOpenFile(pending.output.fd, status);
}

// Names the whole member or, for a caller that names it itself, hands its output over with its
// status, so that the file is never looked up by name; the printed result.
std::string keepWholeMember(Pending& pending, const host::EntryStatus& status,
                            std::vector<WrittenMember>* written) {
  if (written == nullptr) {
    return host::nameOutput(pending.output, pending.member->targetName) == 0
               ? std::string(kMemberOk)
               : std::string(kWriteError);
  }
  written->push_back(
      {pending.memberIndex, pending.member->targetName, status, std::exchange(pending.output, {})});
  return std::string(kMemberOk);
}

// The archive's line when the helper did not answer to the end.
std::string unansweredProblem(const RequestResult& result) {
  if (result.end == RequestEnd::stopped) {
    const std::int64_t seconds = (result.elapsedNs + sys::kNsPerSecond / 2) / sys::kNsPerSecond;
    return extractionStoppedProblem(std::max<std::int64_t>(seconds, 1));
  }
  return std::string(kArchiverHelperEnded);
}

// One request to the helper for up to kMaxMembers members; adds what it printed.
void extractBatch(const host::OpenedArchive& archive, const std::string& archiveName,
                  std::vector<Pending>& batch, std::string& printed,
                  std::vector<WrittenMember>* written, WholeMember whole) {
  protocol::Request request{archive.size, {}};
  std::vector<int> fds{archive.fd};
  for (const Pending& pending : batch) {
    request.askedNames.push_back(pending.member->asked);
    fds.push_back(pending.output.fd);
  }
  bool damaged = false;
  bool distrusted = false;
  const RequestResult result = runHelperRequest(request, fds, [&](const Event& event) {
    if (event.member >= batch.size()) return;
    Pending& pending = batch[event.member];
    const std::string& asked = pending.member->asked;
    switch (event.kind) {
      case EventKind::decoding:
        if (!pending.statedBytes) pending.statedBytes = event.value;
        break;
      case EventKind::storedTime:
        pending.storedTime = static_cast<std::int64_t>(event.value);
        break;
      case EventKind::result: {
        const auto outcome = static_cast<Outcome>(event.value);
        std::string result(resultText(outcome));
        if (outcome == Outcome::ok) {
          host::EntryStatus status;
          const std::optional<std::string> refusal = statWholeOutput(pending, whole, status) != 0
                                                         ? std::string(kWriteError)
                                                         : refusalOf(pending, status);
          distrusted = distrusted || refusal.has_value();
          if (refusal) {
            result = *refusal;
          } else if (whole == WholeMember::named) {
            result = keepWholeMember(pending, status, written);
          }
        }
        addLine(printed, memberLine(asked, archiveName, result));
        break;
      }
      case EventKind::tooLarge:
        addLine(printed, memberTooLargeLine(asked, archiveName));
        break;
      case EventKind::notInArchive:
        addLine(printed, archiveLine(archiveName, notInArchiveProblem(asked)));
        break;
      case EventKind::damaged:
        damaged = true;
        addLine(printed, archiveLine(archiveName, kDamagedArchive));
        break;
      case EventKind::progress:
      case EventKind::done:
        break;
    }
  });
  if (result.end == RequestEnd::noHelper) {
    addLine(printed, archiveLine(archiveName, kNoArchiverHelper));
  } else if (result.end != RequestEnd::answered && !damaged) {
    addLine(printed, archiveLine(archiveName, unansweredProblem(result)));
  }
  // A helper that called a wrong file whole serves no other archive.
  if (distrusted) endHelper();
  for (Pending& pending : batch) host::discardOutput(pending.output);
}

std::string extractOrTest(const std::string& archiveFileName,
                          const std::vector<MemberRequest>& members,
                          std::vector<WrittenMember>* written, WholeMember whole) {
  std::string printed;
  host::OpenedArchive archive;
  if (const int error = host::openArchive(archiveFileName, archive); error != 0) {
    addLine(printed,
            archiveLine(archiveFileName, error == ENOENT ? kArchiveNotFound : kArchiveUnreadable));
    return printed;
  }

  std::vector<Pending> batch;
  for (std::size_t index = 0; index < members.size(); ++index) {
    const MemberRequest& member = members[index];
    if (!isPlainFileName(member.targetName)) {
      addLine(printed, memberLine(member.asked, archiveFileName, kInvalidTargetName));
      continue;
    }
    host::Output output;
    if (host::createOutput(output) != 0) {
      addLine(printed, memberLine(member.asked, archiveFileName, kWriteError));
      continue;
    }
    batch.push_back({&member, index, output, std::nullopt, std::nullopt});
    if (batch.size() == protocol::kMaxMembers) {
      extractBatch(archive, archiveFileName, batch, printed, written, whole);
      batch.clear();
    }
  }
  if (!batch.empty()) extractBatch(archive, archiveFileName, batch, printed, written, whole);
  host::closeFile(archive.fd);
  return printed;
}

}  // namespace
}  // namespace dos::archiver

namespace dos {

std::string extractMembers(const std::string& archiveFileName,
                           const std::vector<MemberRequest>& members,
                           std::vector<WrittenMember>* written) {
  return archiver::extractOrTest(archiveFileName, members, written, archiver::WholeMember::named);
}

std::string testMembers(const std::string& archiveFileName,
                        const std::vector<MemberRequest>& members) {
  return archiver::extractOrTest(archiveFileName, members, nullptr,
                                 archiver::WholeMember::discarded);
}

void endArchiverNow() {
  archiver::endHelperNow();
  host::removeOutputsNow();
}

}  // namespace dos
