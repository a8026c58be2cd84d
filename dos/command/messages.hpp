#pragma once
// The lines the interpreter prints, worded as a PC user knows them.

#include <string>
#include <string_view>

namespace dos::command {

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

// Appends one printed line with the PC's line end.
inline void addLine(std::string& printed, std::string_view line) {
  printed += line;
  printed += "\r\n";
}

}  // namespace dos::command
