/*
 * Joins fixed words with the caller's text and keeps no state. Lines that come in two stages are
 * built on their own prefix function, so the prefix followed by a result gives the same text as
 * the whole line.
 */
#include "dos/messages.hpp"

#include <cerrno>
#include <cstring>

namespace dos {

std::string commandFailedLine(std::string_view what) {
  return std::string(kCommandFailed) + ": " + std::string(what);
}

std::string hostErrorLine(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return "Access denied";
    case ENOENT:
    case ENOTDIR:
      return "Path not found";
    case ENOSPC:
    case EDQUOT:
      return "Insufficient disk space";
    case ENAMETOOLONG:
      return "File name too long";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      // A later strerror call may overwrite its text, so it is copied into the returned string at
      // once.
      return std::string("Host error: ") + std::strerror(errorNumber);
  }
}

// The archiver fuzz target searches for this text word for word, so a change of wording or spacing
// must be made there too.
std::string memberLinePrefix(std::string_view asked, std::string_view archive) {
  return "Extracting " + std::string(asked) + " from " + std::string(archive) + " ... ";
}

std::string memberLine(std::string_view asked, std::string_view archive, std::string_view result) {
  return memberLinePrefix(asked, archive) + std::string(result);
}

std::string archiveLinePrefix(std::string_view archive) {
  return std::string(archive) + ": ";
}

std::string archiveLine(std::string_view archive, std::string_view problem) {
  return archiveLinePrefix(archive) + std::string(problem);
}

std::string notInArchiveProblem(std::string_view asked) {
  return std::string(asked) + " not in archive";
}

std::string memberTooLargeLine(std::string_view asked, std::string_view archive) {
  return std::string(asked) + " in " + std::string(archive) + ": member too large";
}

std::string extractionStoppedProblem(std::int64_t seconds) {
  return "extraction stopped after " + std::to_string(seconds) + " s";
}

std::string outputRefusedResult(std::uint64_t writtenBytes,
                                std::optional<std::uint64_t> statedBytes,
                                std::uint64_t boundBytes) {
  const std::string written = "output refused: " + std::to_string(writtenBytes) + " bytes, ";
  // The bound is tested first: with a bound of 100, 120 bytes read as over it whether or not a
  // length was stated, while exactly 100 go on to the next test.
  if (writtenBytes > boundBytes) {
    return written + "over the " + std::to_string(boundBytes) + "-byte bound";
  }
  if (!statedBytes) return written + "no length stated";
  // The two counts are not compared here, so the caller must already know that they differ: 5
  // written and 5 stated would still read "not the 5 stated".
  return written + "not the " + std::to_string(*statedBytes) + " stated";
}

std::string memberReason(std::string_view member, std::string_view what) {
  return std::string(member) + ": " + std::string(what);
}

std::string notRenamedReason(std::string_view member, std::string_view why) {
  return std::string(member) + " not renamed: " + std::string(why);
}

std::string changedByOtherReason(std::string_view member) {
  return std::string(member) + " changed or removed by another program";
}

}  // namespace dos
