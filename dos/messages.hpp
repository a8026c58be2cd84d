#pragma once
// The lines the DOS layer prints, worded as a PC user knows them: the interpreter's, the
// archiver's and a host error's, each given without its line end. The run's summary reads some
// of them back, so each is made here and nowhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// ---- The interpreter ----

inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kDuplicateOrNotFound = "Duplicate file name or file not found";
inline constexpr std::string_view kInvalidPath =
    "Invalid path: only names in the current directory";
inline constexpr std::string_view kRequiredParameterMissing = "Required parameter missing";
inline constexpr std::string_view kTooManyParameters = "Too many parameters";
inline constexpr std::string_view kInvalidNumberOfParameters = "Invalid number of parameters";
inline constexpr std::string_view kInvalidFileName = "Invalid file name";
inline constexpr std::string_view kOutputIsDirectory =
    "File creation error: a directory has that name";
inline constexpr std::string_view kLhaUsage = "Usage: lha x ARCHIVE MEMBER...";
inline constexpr std::string_view kSyntaxError = "Syntax error";
inline constexpr std::string_view kNoInputRedirectionOrPipes =
    "Input redirection and pipes are not supported";
inline constexpr std::string_view kCommandFailed = "Command failed";

// "Command failed: WHAT", for a failure the interpreter did not expect.
std::string commandFailedLine(std::string_view what);

// One clear line for a host error number, such as "Access denied".
std::string hostErrorLine(int errorNumber);

// ---- The archiver ----

// What became of a member: the end of its "Extracting" line.
inline constexpr std::string_view kMemberOk = "OK";
inline constexpr std::string_view kCrcError = "CRC error";
inline constexpr std::string_view kUnknownMethod = "unknown compression method";
inline constexpr std::string_view kWriteError = "write error";
inline constexpr std::string_view kInvalidTargetName = "invalid target name";

// What kept an archive from being read: the end of its "ARCHIVE: " line.
inline constexpr std::string_view kArchiveNotFound = "archive not found";
inline constexpr std::string_view kArchiveUnreadable = "archive cannot be read";
inline constexpr std::string_view kDamagedArchive = "damaged archive";
inline constexpr std::string_view kNoArchiverHelper = "cannot start extraction: no archiver helper";
inline constexpr std::string_view kArchiverHelperEnded = "archiver helper ended";
// "extraction stopped after N s": the helper overran the archive's time or stopped answering.
std::string extractionStoppedProblem(std::int64_t seconds);

// "Extracting MEMBER from ARCHIVE ... RESULT", and the part before RESULT.
std::string memberLine(std::string_view asked, std::string_view archive, std::string_view result);
std::string memberLinePrefix(std::string_view asked, std::string_view archive);

// "ARCHIVE: PROBLEM", and the part before PROBLEM.
std::string archiveLine(std::string_view archive, std::string_view problem);
std::string archiveLinePrefix(std::string_view archive);

// The problems of one member that its archive's line names: "MEMBER not in archive".
std::string notInArchiveProblem(std::string_view asked);
// "MEMBER in ARCHIVE: member too large".
std::string memberTooLargeLine(std::string_view asked, std::string_view archive);
// The end of a member's line when the helper called it whole but its file is not what it said:
// "output refused: N bytes, over the B-byte bound", "output refused: N bytes, not the M stated"
// or "output refused: N bytes, no length stated".
std::string outputRefusedResult(std::uint64_t writtenBytes,
                                std::optional<std::uint64_t> statedBytes, std::uint64_t boundBytes);

// ---- Why an archive was not described, for the run's summary ----

// "MEMBER: WHAT", what the archiver said of that member.
std::string memberReason(std::string_view member, std::string_view what);
// "MEMBER not renamed: WHY".
std::string notRenamedReason(std::string_view member, std::string_view why);
// "MEMBER changed or removed by another program".
std::string changedByOtherReason(std::string_view member);

// Appends one printed line with the PC's line end.
inline void addLine(std::string& printed, std::string_view line) {
  printed += line;
  printed += "\r\n";
}

}  // namespace dos
