// The built-in LZH archiver. This side opens the archive and one output file per member, hands
// both to the helper process, and names an output only when the helper reports the member whole.
// The helper only reads and writes the descriptors it is given, so a hostile archive can cost
// no more than the helper and that archive.

#include "dos/archiver/lha_extract.hpp"

#include <cerrno>
#include <string_view>

#include "dos/archiver/helper_client.hpp"
#include "dos/archiver/helper_protocol.hpp"
#include "dos/command/dos_names.hpp"
#include "dos/command/messages.hpp"
#include "dos/host/host_files.hpp"

namespace dos::archiver {
namespace {

using command::addLine;
using protocol::Event;
using protocol::EventKind;
using protocol::Outcome;

// The lines the archiver prints, given without their line end.
std::string memberLine(const std::string& asked, const std::string& archiveName,
                       std::string_view result) {
  return "Extracting " + asked + " from " + archiveName + " ... " + std::string(result);
}

std::string archiveLine(const std::string& archiveName, std::string_view problem) {
  return archiveName + ": " + std::string(problem);
}

std::string_view resultText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "OK";
    case Outcome::kCrcError:
      return "CRC error";
    case Outcome::kUnknownMethod:
      return "unknown compression method";
    case Outcome::kWriteError:
      break;
  }
  return "write error";
}

struct Pending {
  const MemberRequest* member;
  host::Output output;
};

// One request to the helper for up to kMaxMembers members; adds what it printed.
void extractBatch(const host::OpenedArchive& archive, const std::string& archiveName,
                  std::vector<Pending>& batch, std::string& printed,
                  std::vector<WrittenMember>* written) {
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
      case EventKind::kResult: {
        auto outcome = static_cast<Outcome>(event.value);
        if (outcome == Outcome::kOk) {
          if (host::nameOutput(pending.output, pending.member->targetName) != 0) {
            outcome = Outcome::kWriteError;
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
      case EventKind::kTooLarge:
        addLine(printed, asked + " in " + archiveName + ": member too large");
        break;
      case EventKind::kNotInArchive:
        addLine(printed, archiveLine(archiveName, asked + " not in archive"));
        break;
      case EventKind::kDamaged:
        damaged = true;
        addLine(printed, archiveLine(archiveName, "damaged archive"));
        break;
      case EventKind::kDecoding:
      case EventKind::kDone:
        break;
    }
  });
  if (end == RequestEnd::kFailed && !damaged) {
    addLine(printed, archiveLine(archiveName, "damaged archive"));
  } else if (end == RequestEnd::kNoHelper) {
    addLine(printed, archiveLine(archiveName, "cannot start extraction: no archiver helper"));
  }
  for (Pending& pending : batch) host::discardOutput(pending.output);
}

}  // namespace

std::string extractMembers(const std::string& archiveFileName,
                           const std::vector<MemberRequest>& members,
                           std::vector<WrittenMember>* written) {
  std::string printed;
  const host::OpenedArchive archive = host::openArchive(archiveFileName);
  if (archive.fd < 0) {
    addLine(printed,
            archiveLine(archiveFileName,
                        archive.error == ENOENT ? "archive not found" : "archive cannot be read"));
    return printed;
  }

  std::vector<Pending> batch;
  for (const MemberRequest& member : members) {
    if (!command::isPlainFileName(member.targetName)) {
      addLine(printed, memberLine(member.asked, archiveFileName, "invalid target name"));
      continue;
    }
    const host::Output output = host::createOutput();
    if (output.fd < 0) {
      addLine(printed, memberLine(member.asked, archiveFileName, resultText(Outcome::kWriteError)));
      continue;
    }
    batch.push_back({&member, output});
    if (batch.size() == protocol::kMaxMembers) {
      extractBatch(archive, archiveFileName, batch, printed, written);
      batch.clear();
    }
  }
  if (!batch.empty()) extractBatch(archive, archiveFileName, batch, printed, written);
  host::closeFile(archive.fd);
  return printed;
}

void endArchiverNow() {
  endHelperNow();
  host::removeOutputsNow();
}

}  // namespace dos::archiver
