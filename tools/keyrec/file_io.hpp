#pragma once
// Whole-file reads and writes for the command line tool; failures become RecordingError with
// the path and the system's reason.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace keyrec {

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// Writes a new file beside it and renames it into place, so that the file always holds either
// the old or the new bytes whenever the program is cut off.
void replaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A copy of the player with the recording and its trailer appended; it gets the player's mode.
void writePlayerCopy(const std::filesystem::path& playerPath,
                     std::span<const std::uint8_t> recording,
                     const std::filesystem::path& outputPath);

}  // namespace keyrec
