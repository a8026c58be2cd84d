#pragma once
// Byte access to the program file the player plays. Every operation returns kNoError or the
// PC's error number: for an open the system refuses 2 (file not found), 3 (path not found),
// 4 (too many open files) or 5 (access denied); for size and positioning the system's own
// number; 100 for a read that yields fewer bytes than asked.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace player {

using ErrorNumber = int;
inline constexpr ErrorNumber kNoError = 0;
inline constexpr ErrorNumber kShortRead = 100;

// The program file the player plays: the running program's own, unless a ProgramFileChoice
// names another.
std::string programPath();

// For as long as it lives, the player plays the recording at the end of another program file,
// as the tools that film or picture a built player do; the file chosen before comes back when
// it ends. A relative path is taken from the directory current when the choice is made.
class ProgramFileChoice {
 public:
  explicit ProgramFileChoice(const std::filesystem::path& path);
  ~ProgramFileChoice();
  ProgramFileChoice(const ProgramFileChoice&) = delete;
  ProgramFileChoice& operator=(const ProgramFileChoice&) = delete;

 private:
  std::string previousPath_;
};

// Opens the file for reading bytes; it becomes the one program file the operations below use.
ErrorNumber openProgramFile(const std::string& path);
ErrorNumber fileSize(std::uint32_t& sizeBytes);
ErrorNumber seekTo(std::uint32_t offset);
ErrorNumber readExact(std::uint8_t* destination, std::size_t count);
ErrorNumber closeFile();

// What the system does at a program end: closes the program file if it is still open.
void closeFilesAtExit();

}  // namespace player
