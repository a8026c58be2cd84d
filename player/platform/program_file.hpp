#pragma once
// Byte access to the player's own program file. Every operation returns kNoError or the PC's
// error number: for an open the system refuses 2 (file not found), 3 (path not found),
// 4 (too many open files) or 5 (access denied); for size and positioning the system's own
// number; 100 for a read that yields fewer bytes than asked.

#include <cstddef>
#include <cstdint>
#include <string>

namespace player {

using ErrorNumber = int;
inline constexpr ErrorNumber kNoError = 0;
inline constexpr ErrorNumber kShortRead = 100;

// The running program's own file. Tests may point it at another file (an empty path returns to
// the program's own).
std::string programPath();
void setProgramPathForTesting(std::string path);

// Opens the file for reading bytes; it becomes the one program file the operations below use.
ErrorNumber openProgramFile(const std::string& path);
ErrorNumber fileSize(std::uint32_t& sizeBytes);
ErrorNumber seekTo(std::uint32_t offset);
ErrorNumber readExact(std::uint8_t* destination, std::size_t count);
ErrorNumber closeFile();

// What the system does at a program end: closes the program file if it is still open.
void closeFilesAtExit();

}  // namespace player
