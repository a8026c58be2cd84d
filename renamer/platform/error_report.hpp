#pragma once
// The platform's error report: the message on the screen, a key wait, then the program ends with
// its files closed and the display back in its starting mode. A failure ends with status 1.

#include <string_view>

namespace renamer {

inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInputPastEnd = "Input past end";
inline constexpr std::string_view kPathFileAccessError = "Path/File access error";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";

[[noreturn]] void reportError(std::string_view message);

// Closes every open file; switches a display no longer in its starting mode back to it (which
// clears it); ends the program with exit status 0, or reports the error when buffered output
// cannot be written out.
[[noreturn]] void endProgram();

// The user's interrupt: ends the program at once, as endProgram does, with exit status 130
// (128 + SIGINT), the status a shell expects of a program stopped by Ctrl+C.
[[noreturn]] void stopOnInterrupt();

}  // namespace renamer
