#pragma once
// What the interpreter's "lha x ARCHIVE MEMBER..." asks of the built-in LZH archiver, and what it
// hears back. The archiver (dos/archiver/) implements it; the interpreter knows only this.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dos/host/host_files.hpp"

namespace dos {

struct MemberRequest {
  std::string asked;  // member name as typed; matched without regard to case at the archive root
  std::string targetName;  // file name to write in the current directory
};

// A member found whole, its output handed over still without a name of the directory's (unnamed,
// or under the output's own hidden name where the file system has no unnamed files), with its
// stored time, and the status of the file as written. The caller owns the output: it names it
// (host::nameOutputWithoutReplacing) or discards it.
struct WrittenMember {
  std::size_t memberIndex = 0;  // its place among the members asked for
  std::string targetName;
  host::EntryStatus status;
  host::Output output;
};

// Extracts the requested members of the archive (a file name in the current directory). The
// helper process decodes each member into an output file that has no name yet; only a member
// whose length and CRC hold, and whose file is the length the helper stated, gets its stored
// time and is kept. Returns the text the archiver printed, each line ended by "\r\n": one line
// per member extracted and one clear line for a missing archive, a damaged archive, a helper
// stopped or ended, a member too large or a missing member. Without `written`, each member kept
// is given its target name (replacing what had it); with it, the members kept are handed over
// in `written` instead, unnamed, so that the caller gives each its name when it knows which.
std::string extractMembers(const std::string& archiveFileName,
                           const std::vector<MemberRequest>& members,
                           std::vector<WrittenMember>* written = nullptr);

// Whether the helper program is there and can be run, before the first extraction needs it;
// `lookedAt` gets every place it was looked for, in order.
bool findArchiverHelperProgram(std::vector<std::string>& lookedAt);

// Tests the requested members as extractMembers extracts them, lengths and CRCs checked, and
// prints the same lines, but changes nothing: every output, whole or not, is discarded unnamed.
std::string testMembers(const std::string& archiveFileName,
                        const std::vector<MemberRequest>& members);

// From now on `notice` is called when an extraction or test has waited a while (kLongWaitMs) for
// the helper's answer, once per request, before it waits on; none: nothing is called.
inline constexpr int kLongWaitMs = 100;
void setLongWaitNotice(void (*notice)());

// Ends the helper process and removes every output file that has a name of its own but is not
// yet in place; safe in a signal handler, for a program that ends abruptly.
void endArchiverNow();

}  // namespace dos
