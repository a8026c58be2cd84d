// The built-in LZH archiver. This side opens the archive and one output file per member, hands
// both to the helper process, and names an output only when the helper reports the member whole.
// The helper only reads and writes the descriptors it is given, so a hostile archive can cost
// no more than the helper and that archive.

#include <cerrno>
#include <string_view>

#include "dos/archive_extraction.hpp"
#include "dos/archiver/helper_client.hpp"
#include "dos/archiver/helper_protocol.hpp"
#include "dos/dos_names.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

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
  host::Output output;
};

// What becomes of a member the helper reports whole: it gets its name, or (a test) is discarded.
enum class WholeMember { named, discarded };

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
  const RequestEnd end = runHelperRequest(request, fds, [&](const Event& event) {
    if (event.member >= batch.size()) return;
    Pending& pending = batch[event.member];
    const std::string& asked = pending.member->asked;
    switch (event.kind) {
      case EventKind::result: {
        auto outcome = static_cast<Outcome>(event.value);
        if (outcome == Outcome::ok && whole == WholeMember::named) {
          if (host::nameOutput(pending.output, pending.member->targetName) != 0) {
            outcome = Outcome::writeError;
          } else if (written != nullptr) {
            host::EntryStatus status;
            const bool known = host::statOpenFile(pending.output.fd, status) == 0;
            written->push_back({pending.member->targetName,
                                known ? std::optional<host::EntryStatus>(status) : std::nullopt});
          }
        }
        addLine(printed, memberLine(asked, archiveName, resultText(outcome)));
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
      case EventKind::decoding:
      case EventKind::done:
        break;
    }
  });
  if (end == RequestEnd::failed && !damaged) {
    addLine(printed, archiveLine(archiveName, kDamagedArchive));
  } else if (end == RequestEnd::noHelper) {
    addLine(printed, archiveLine(archiveName, kNoArchiverHelper));
  }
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
  for (const MemberRequest& member : members) {
    if (!isPlainFileName(member.targetName)) {
      addLine(printed, memberLine(member.asked, archiveFileName, kInvalidTargetName));
      continue;
    }
    host::Output output;
    if (host::createOutput(output) != 0) {
      addLine(printed, memberLine(member.asked, archiveFileName, kWriteError));
      continue;
    }
    batch.push_back({&member, output});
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
