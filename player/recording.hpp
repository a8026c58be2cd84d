#pragma once
// Reading the recording at the end of the program file (its format: player/record_format.hpp).

#include <cstdint>

#include "player/platform/program_file.hpp"
#include "player/record_format.hpp"

namespace player {

// Where a program-file operation failed, shown as SSSS:OOOO in the failure message: the
// segment names the operation, the offset the place in the player that asked for it.
struct FileOperationSite {
  std::uint16_t segment;
  std::uint16_t offset;
};
inline constexpr FileOperationSite kOpenSite{0x0001, 0x0000};
inline constexpr FileOperationSite kSizeSite{0x0002, 0x0000};
inline constexpr FileOperationSite kTrailerSeekSite{0x0003, 0x0001};
inline constexpr FileOperationSite kRecordingSeekSite{0x0003, 0x0002};
inline constexpr FileOperationSite kTrailerReadSite{0x0004, 0x0001};
inline constexpr FileOperationSite kRecordReadSite{0x0004, 0x0002};
inline constexpr FileOperationSite kCloseSite{0x0005, 0x0000};

// Opens the program file and positions it at the first record.
void openRecording();
// Reads the next record: sets the record colours from its attribute byte and returns its code.
std::uint8_t readRecord();
// Sets the record colours from a record's attribute byte, as reading the record does.
void takeRecordColours(std::uint8_t attribute);

// The file-failure stop when the operation failed: "Runtime error NNN at SSSS:OOOO." and a line
// end at the cursor, then the program ends with the error number as its status. Nothing on the
// display is restored.
void checkFileOperation(ErrorNumber result, FileOperationSite site);

}  // namespace player
