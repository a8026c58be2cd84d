/*
 * Runs command lines through the DOS command interpreter, puts their output on the screen, and
 * asks a preview what such commands would do. Most functions here pass straight into the dos and
 * pc layers. One preview object and one flag are shared: startPreview comes before the other
 * preview calls, and testDescription clears the flag that takeRunSummary reads and resets.
 */
#include "renamer/platform/commands.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dos/command/command_interpreter.hpp"
#include "dos/command/command_preview.hpp"
#include "dos/messages.hpp"
#include "pc/pc.hpp"
#include "renamer/platform/screen.hpp"

namespace renamer {

namespace {

void sendLogNow() {
  pc::host().sendLog();
}

}  // namespace

void sendLogWhenCommandsWait() {
  dos::setLongCommandWaitNotice(sendLogNow);
}

void runCommand(std::string_view commandLine) {
  const std::string output = dos::interpretCommand(commandLine);
  // The output's lines get the screen's own line ends, with its scrolling.
  std::string_view rest = output;
  // Complete lines go through printLine and an unfinished tail through printText, so "a\r\nb" ends
  // the line a and leaves the cursor after b. Output that ends in a line feed leaves nothing over
  // and adds no blank line.
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) {
      printText(rest);
      break;
    }
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    printLine(line);
    rest.remove_prefix(end + 1);
  }
}

void endCommandsNow() {
  dos::endCommandsNow();
}

namespace {

// The summary's reason for an archive the archiver printed nothing about.
constexpr std::string_view kNoReasonPrinted = "no description";

// A host name may hold any byte; on the user's terminal only printable ASCII is sure to be seen
// as itself and not as a control.
std::string printable(std::string_view text) {
  // Works byte by byte: a line feed is replaced too, and a two-byte UTF-8 letter becomes two
  // question marks.
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte > '~') c = '?';
  }
  return shown;
}

// True when the archive was read: described, or holding no such member.
bool wasRead(const dos::ArchiveOutcome& outcome) {
  if (outcome.described) return true;
  const std::string notInArchive = dos::notInArchiveProblem("");
  // The emptiness check is needed because all_of accepts an empty list. A single reason of another
  // kind makes the archive count as unread.
  return !outcome.reasons.empty() &&
         std::all_of(outcome.reasons.begin(), outcome.reasons.end(),
                     [&](const std::string& reason) { return reason.ends_with(notInArchive); });
}

dos::CommandPreview preview;
bool everyTestedArchiveRead = true;

std::string joined(const std::vector<std::string>& reasons) {
  std::string text;
  for (const std::string& reason : reasons) text += (text.empty() ? "" : "; ") + reason;
  return text;
}

}  // namespace

RunSummary takeRunSummary() {
  const std::vector<dos::ArchiveOutcome> outcomes = dos::takeArchiveOutcomes();
  RunSummary result;
  // Taking the flag also sets it back to true, so tests made before one summary do not count in
  // the next.
  result.everyArchiveRead = std::exchange(everyTestedArchiveRead, true);
  std::string& summary = result.text;
  std::size_t described = 0;
  for (const dos::ArchiveOutcome& outcome : outcomes) {
    if (!wasRead(outcome)) result.everyArchiveRead = false;
    if (outcome.described) {
      ++described;
      continue;
    }
    std::string reasons = joined(outcome.reasons);
    if (reasons.empty()) reasons = kNoReasonPrinted;
    // The line feed is added after printable, which would turn it into a question mark.
    summary += printable(outcome.archiveName + ": " + reasons) + "\n";
  }
  if (summary.empty()) return result;
  summary += "tovake: " + std::to_string(described) + " of " + std::to_string(outcomes.size()) +
             " archives described\n";
  return result;
}

bool startPreview() {
  return preview.start();
}

std::vector<std::string> previewDeletions(std::string_view pattern) {
  return preview.deletions(pattern);
}

std::vector<Renaming> previewRenames(std::string_view source, std::string_view target) {
  std::vector<Renaming> renamings;
  for (dos::PreviewRename& rename : preview.renames(source, target)) {
    renamings.push_back({std::move(rename.from), std::move(rename.to)});
  }
  return renamings;
}

std::vector<std::string> previewListing(std::string_view pattern) {
  return preview.listing(pattern);
}

std::string testDescription(const std::string& archive, const std::string& member) {
  const dos::PreviewExtraction tested = preview.testExtraction(archive, member);
  if (tested.whole) return {};
  // Passing false for described leaves the verdict to the reasons alone. The flag is only ever
  // lowered here, so one unread archive counts until the next summary.
  if (!wasRead({tested.archiveName, false, tested.reasons})) everyTestedArchiveRead = false;
  return tested.reasons.empty() ? std::string(kNoReasonPrinted) : joined(tested.reasons);
}

}  // namespace renamer
